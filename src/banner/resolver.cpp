/*
 * Resolves host names to address strings with the C library's asynchronous getaddrinfo_a, so that
 * a caller can stop waiting at any time. lookupHost puts the name, the hints and the request
 * together in one heap Lookup, starts it, and polls it in 20 ms steps until it finishes, the
 * timeout passes or `running` clears. A lookup given up while still running goes onto a
 * process-wide list guarded by abandonedMutex. Each later call to lookupHost frees those that have
 * finished, before it starts its own work.
 */
#include "resolver.h"

#include "hooks.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>

namespace billbrd {

namespace {

// One asynchronous lookup: the C library writes into it until the request is done, so it must
// outlive the request even when its caller has gone.
struct Lookup {
    std::string name;
    addrinfo hints = {};
    // The request points at `name` and `hints` in the same object, so a Lookup must stay at one
    // address; it is only ever handled through unique_ptr.
    gaicb request = {};
};

// Lookups abandoned while still in progress; freed once the C library has finished them.
std::mutex abandonedMutex;
std::list<std::unique_ptr<Lookup>>& abandoned() {
    // Never destroyed: a lookup may still be in progress when the library unloads.
    static auto* list = new std::list<std::unique_ptr<Lookup>>;
    return *list;
}

void freeResult(Lookup& l) {
    if (l.request.ar_result) freeaddrinfo(l.request.ar_result);
    l.request.ar_result = nullptr;
}

void reapAbandoned() {
    std::lock_guard g(abandonedMutex);
    for (auto it = abandoned().begin(); it != abandoned().end();) {
        // Any status other than EAI_INPROGRESS means the library no longer writes to the Lookup,
        // so it can be freed; lookups still running stay for a later call.
        if (gai_error(&(*it)->request) != EAI_INPROGRESS) {
            freeResult(**it);
            it = abandoned().erase(it);
        } else {
            ++it;
        }
    }
}

void abandon(std::unique_ptr<Lookup> l) {
    // If the cancel took effect, or the request finished in the meantime, the result is freed
    // here; only a request still running is parked.
    if (gai_cancel(&l->request) == EAI_CANCELED || gai_error(&l->request) != EAI_INPROGRESS) {
        freeResult(*l);
        return;
    }
    std::lock_guard g(abandonedMutex);
    abandoned().push_back(std::move(l));
}

std::vector<std::string> addressesOf(const addrinfo* list) {
    std::vector<std::string> out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (a->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
        if (raw && inet_ntop(a->ai_family, raw, text, sizeof text)) {
            std::string s(text);
            bool seen = false;
            // Later copies of an address already listed are skipped, and the first occurrences
            // keep the system's order.
            for (const std::string& o : out)
                seen = seen || o == s;
            if (!seen) out.push_back(s);
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<std::string>>
lookupHost(const std::string& host, int family, const std::atomic<bool>& running, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // An empty host, or a caller that has already stopped, starts no lookup at all.
    if (host.empty() || !running.load()) return std::nullopt;
    // Reaping first frees lookups abandoned by earlier calls that have finished since.
    reapAbandoned();

    // Numeric addresses need no name server.
    {
        in_addr v4;
        in6_addr v6;
        if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return std::vector<std::string>{host};
        // IPv6 literals are answered directly only when family is not AF_INET; with AF_INET such a
        // string goes to the name lookup.
        if (family != AF_INET && inet_pton(AF_INET6, host.c_str(), &v6) == 1)
            return std::vector<std::string>{host};
    }

    auto l = std::make_unique<Lookup>();
    l->name = host;
    l->hints.ai_family = family;
    l->hints.ai_socktype = SOCK_STREAM;
    l->request.ar_name = l->name.c_str();
    l->request.ar_request = &l->hints;
    gaicb* list[1] = {&l->request};
    sigevent none = {};
    none.sigev_notify = SIGEV_NONE;
    // When the request fails to start, `l` is destroyed at once; the library holds no pointer into
    // it.
    if (getaddrinfo_a(GAI_NOWAIT, list, 1, &none) != 0) return std::nullopt;

    // The guard counts this caller in the test hook while it polls, and its destructor undoes the
    // count on every return.
    struct Waiting {
        Waiting() { hooks::lookupWaiting(1); }
        ~Waiting() { hooks::lookupWaiting(-1); }
    } waiting;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    // A finished lookup is held back until resolverDelayMs() after the start. If that delay
    // exceeds timeoutMs, the deadline wins and the result is abandoned.
    const auto notBefore = start + std::chrono::milliseconds(hooks::resolverDelayMs());
    for (;;) {
        const auto now = Clock::now();
        const bool finished = gai_error(&l->request) != EAI_INPROGRESS;
        // This test comes before the running/deadline test, so a finished, released result is
        // returned even when running has just cleared.
        if (finished && now >= notBefore) break;
        if (!running.load() || now >= deadline) {
            abandon(std::move(l));
            return std::nullopt;
        }
        // Short steps so that release is noticed promptly.
        timespec step = {0, 20 * 1000 * 1000};
        const gaicb* waitList[1] = {&l->request};
        // Once the lookup has finished, gai_suspend would return at once, so the wait for
        // notBefore sleeps instead of spinning.
        if (finished)
            nanosleep(&step, nullptr);
        else
            gai_suspend(waitList, 1, &step);
    }
    std::optional<std::vector<std::string>> result;
    // Both a lookup error and an answer with no usable IPv4/IPv6 address yield nullopt.
    if (gai_error(&l->request) == 0) {
        std::vector<std::string> found = addressesOf(l->request.ar_result);
        if (!found.empty()) result = std::move(found);
    }
    freeResult(*l);
    return result;
}

} // namespace billbrd
