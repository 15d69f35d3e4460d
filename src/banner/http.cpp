/*
 * Fetches one HTTP or HTTPS resource into a byte vector of bounded size and follows redirects one
 * hop at a time, each hop with its own request. httpFetch holds a process-wide busy flag for its
 * kind, sets one deadline for every hop and calls fetchOnce until it gets a reply, a failure or
 * too many redirects. fetchOnce picks the proxy from the environment, looks names up through
 * lookupHost so the lookup can be abandoned, and gives the addresses to libcurl. It then drives
 * the request through a multi handle, checking the running flag, the deadline and the transfer
 * rate about every 50 ms. onData and onHeader share a Transfer with that loop: they count bytes
 * and fill the output up to its capacity.
 */
#include "http.h"

#include "hooks.h"
#include "protocol.h"
#include "resolver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <mutex>
#include <netdb.h>
#include <new>
#include <optional>
#include <thread>

namespace billbrd {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kSlowBytes = 1024;  // fewer bytes than this in one window...
constexpr int kSlowWindowMs = 10000; // ...of this length drops the transfer
constexpr int kFetchTotalMs = 30000; // one fetch, redirects and lookups included
// httpFetch makes at most kMaxRedirects + 1 requests, so six here.
constexpr int kMaxRedirects = 5;

// Only one reply-page fetch and one image fetch run at a time in the process; BusyGuard waits on
// these.
std::atomic<bool> replyBusy{false};
std::atomic<bool> imageBusy{false};

// One Transfer serves every hop of a fetch. out never grows past capacity, and moved keeps
// counting across hops.
struct Transfer {
    std::vector<uint8_t>* out;
    size_t capacity;
    bool full = false;
    size_t moved = 0; // header and body bytes, for the slow-transfer check
};

// When a chunk is larger than the room left, only the room is appended. Returning 0 makes libcurl
// end with CURLE_WRITE_ERROR, which fetchOnce accepts as a finished reply when full is set.
// Example: capacity 100, 90 held, 30 arriving: 10 are kept and full is set.
size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->moved += n;
    const size_t room = t->capacity - t->out->size();
    try {
        if (n > room) {
            t->out->insert(t->out->end(), data, data + room);
            t->full = true;
            return 0; // stop: the capacity is reached
        }
        t->out->insert(t->out->end(), data, data + n);
    } catch (const std::bad_alloc&) {
        return 0; // nothing may be thrown through libcurl
    }
    return n;
}

// Header bytes are thrown away but counted, so a reply sending only headers still counts as moving
// data.
size_t onHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->moved += size * count;
    return size * count;
}

// Holds one of the process-wide busy flags; waits in 50 ms steps while another fetch has it.
class BusyGuard {
public:
    // exchange returns the flag's previous value, so the loop ends once this guard has set it from
    // false. If running drops while waiting, the guard is left unowned and its destructor leaves
    // the other fetch's flag alone.
    BusyGuard(std::atomic<bool>& flag, const std::atomic<bool>& running) : m_flag(flag) {
        while (m_flag.exchange(true)) {
            if (!running.load()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_owned = true;
    }
    ~BusyGuard() {
        if (m_owned) m_flag.store(false);
    }
    bool owned() const { return m_owned; }

private:
    std::atomic<bool>& m_flag;
    bool m_owned = false;
};

struct UrlParts {
    std::string scheme, host;
    long port = 0;
};

// Without defaultScheme, a URL that has no scheme of its own is not accepted. port stays 0 when
// the URL gives none, and callers fill in the default.
std::optional<UrlParts> splitUrl(const std::string& url, const char* defaultScheme) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<UrlParts> parts;
    unsigned setFlags = defaultScheme ? CURLU_DEFAULT_SCHEME : 0;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), setFlags) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            UrlParts p;
            p.scheme = scheme;
            p.host = host;
            if (curl_url_get(u, CURLUPART_PORT, &port, 0) == CURLUE_OK && port)
                p.port = std::strtol(port, nullptr, 10);
            parts = p;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return parts;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// A variable that is set but empty counts as unset.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// The proxy the environment names for this address, read the way libcurl reads it, or empty.
std::string proxyFor(const UrlParts& target) {
    // For https, https_proxy comes before HTTPS_PROXY; for http only the lowercase http_proxy is
    // read. all_proxy and then ALL_PROXY serve both schemes.
    const char* proxy = target.scheme == "https" ? env("https_proxy") : env("http_proxy");
    if (!proxy && target.scheme == "https") proxy = env("HTTPS_PROXY");
    if (!proxy) proxy = env("all_proxy");
    if (!proxy) proxy = env("ALL_PROXY");
    if (!proxy) return {};
    const char* noProxy = env("no_proxy");
    if (!noProxy) noProxy = env("NO_PROXY");
    if (noProxy) {
        std::string host = lower(target.host);
        // The brackets are removed so that "[::1]" matches a no_proxy entry "::1".
        if (host.size() > 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
        std::string list = noProxy;
        size_t at = 0;
        // Entries are split at commas or spaces, and empty ones are skipped. Letting at reach
        // list.size() reads the last entry; at = end + 1 then ends the loop.
        while (at <= list.size()) {
            size_t end = list.find_first_of(", ", at);
            if (end == std::string::npos) end = list.size();
            std::string entry = lower(list.substr(at, end - at));
            at = end + 1;
            if (entry.empty()) continue;
            if (entry == "*") return {};
            // A leading dot is dropped. An entry matches the host itself or any name ending in a
            // dot and the entry: "a.test" matches "test", but "atest" does not.
            if (entry.front() == '.') entry.erase(0, 1);
            if (host == entry || (host.size() > entry.size() && host.ends_with(entry) &&
                                  host[host.size() - entry.size() - 1] == '.'))
                return {};
        }
    }
    return proxy;
}

std::string resolveEntry(const std::string& host, long port,
                         const std::vector<std::string>& addrs) {
    std::string entry = host + ":" + std::to_string(port) + ":";
    for (size_t i = 0; i < addrs.size(); ++i) {
        if (i) entry += ",";
        entry += addrs[i].find(':') != std::string::npos ? "[" + addrs[i] + "]" : addrs[i];
    }
    return entry;
}

// Bracketed IPv6 hosts and hosts made only of digits and dots need no lookup.
bool isLiteral(const std::string& host) {
    return !host.empty() &&
           (host.front() == '[' || host.find_first_not_of("0123456789.") == std::string::npos);
}

enum class Outcome { Done, Failed, Redirect };

// One request without following redirects. Names are looked up here, abortably, and handed to
// libcurl, so libcurl never starts a lookup of its own.
Outcome fetchOnce(const std::string& url, Transfer& t, const std::atomic<bool>& running,
                  Clock::time_point deadline, std::string& redirect) {
    const auto target = splitUrl(url, nullptr);
    if (!target || (target->scheme != "http" && target->scheme != "https")) return Outcome::Failed;
    const long targetPort = target->port ? target->port : (target->scheme == "https" ? 443 : 80);
    // Name lookups get whatever is left of the whole fetch's deadline, never less than 0.
    auto msLeft = [&] {
        return int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                   .count()));
    };

    curl_slist* resolve = nullptr;
    const std::string proxy = proxyFor(*target);
    // Through a proxy that is not SOCKS4 or SOCKS5, the proxy looks up the target, so only the
    // proxy's own name is looked up here.
    bool lookUpTarget = proxy.empty();
    if (!proxy.empty()) {
        const auto p = splitUrl(proxy, "http");
        if (!p) return Outcome::Failed;
        const std::string scheme = lower(p->scheme);
        // SOCKS4 and SOCKS5 (unlike socks4a and socks5h) leave the target's lookup to us.
        lookUpTarget = scheme == "socks4" || scheme == "socks5";
        // When the proxy gives no port, an https proxy uses 443 and any other uses 1080.
        const long port = p->port ? p->port : (scheme == "https" ? 443 : 1080);
        if (!isLiteral(p->host)) {
            auto addrs = lookupHost(p->host, AF_UNSPEC, running, msLeft());
            if (!addrs) return Outcome::Failed;
            resolve = curl_slist_append(resolve, resolveEntry(p->host, port, *addrs).c_str());
        }
    }
    if (lookUpTarget && !isLiteral(target->host)) {
        auto addrs = lookupHost(target->host, AF_UNSPEC, running, msLeft());
        if (!addrs) {
            curl_slist_free_all(resolve);
            return Outcome::Failed;
        }
        resolve =
            curl_slist_append(resolve, resolveEntry(target->host, targetPort, *addrs).c_str());
    }

    // A multi handle lets the loop below stop the request within about 50 ms of a release or the
    // deadline.
    CURL* curl = curl_easy_init();
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!multi) {
        if (curl) curl_easy_cleanup(curl);
        curl_slist_free_all(resolve);
        return Outcome::Failed;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Plexa");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed by httpFetch, so each hop gets its own proxy choice and its own
    // lookup.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // A status of 400 or more fails the request. A 3xx reply does not fail, and its Location is
    // read below.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str()); // "" turns the environment's off
    // proxyFor has already applied no_proxy, so libcurl is told not to exclude any host itself.
    if (!proxy.empty()) curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (resolve) curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_multi_add_handle(multi, curl);

    const int windowMs = hooks::transferWindowMs() ? hooks::transferWindowMs() : kSlowWindowMs;
    auto windowStart = Clock::now();
    size_t windowMoved = t.moved;
    bool aborted = false;
    CURLcode rc = CURLE_OK;
    for (;;) {
        int active = 0;
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            aborted = true;
            break;
        }
        int queued = 0;
        bool finished = false;
        while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
            if (m->msg == CURLMSG_DONE) {
                rc = m->data.result;
                finished = true;
            }
        }
        if (finished) break;
        const auto now = Clock::now();
        if (!running.load() || now >= deadline) {
            aborted = true;
            break;
        }
        // Every windowMs at least kSlowBytes must have moved. With the normal limits, 1023 bytes
        // in 10 s drops the transfer.
        if (now - windowStart >= std::chrono::milliseconds(windowMs)) {
            if (t.moved - windowMoved < kSlowBytes) {
                aborted = true;
                break;
            }
            windowStart = now;
            windowMoved = t.moved;
        }
        curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }

    Outcome outcome = Outcome::Failed;
    if (!aborted) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // A redirect is only taken from a reply that completed, and only when libcurl gives a
        // redirect address.
        if (rc == CURLE_OK && status >= 300 && status < 400 &&
            curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
            redirect = location;
            outcome = Outcome::Redirect;
        } else if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && t.full)) {
            outcome = Outcome::Done;
        } else if (rc == CURLE_PARTIAL_FILE || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING) {
            // A connection cut mid-reply keeps what arrived, as a short read would.
            outcome = Outcome::Done;
        }
    }
    // The easy handle is taken out of the multi handle before either one is cleaned up.
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);
    curl_slist_free_all(resolve);
    return outcome;
}

} // namespace

void httpGlobalInit() {
    static std::once_flag once;
    // libcurl's global setup runs once, however many threads call this.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool httpFetch(const std::string& url, FetchKind kind, const std::atomic<bool>& running,
               std::vector<uint8_t>& out) {
    out.clear();
    if (url.empty() || !running.load()) return false;
    BusyGuard busy(kind == FetchKind::ReplyPage ? replyBusy : imageBusy, running);
    if (!busy.owned()) return false;

    const int totalMs = hooks::transferTotalMs() ? hooks::transferTotalMs() : kFetchTotalMs;
    const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    Transfer t{&out, kind == FetchKind::ReplyPage ? kReplyCapacity : kImageCapacity};
    std::string address = url;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        std::string redirect;
        // Each hop starts with an empty output, so no redirect's body is kept.
        out.clear();
        t.full = false;
        switch (fetchOnce(address, t, running, deadline, redirect)) {
        case Outcome::Done:
            // A reply that carried no body counts as a failed fetch.
            return !out.empty();
        case Outcome::Failed:
            out.clear();
            return false;
        case Outcome::Redirect:
            address = redirect;
            break;
        }
    }
    // Every allowed request only redirected.
    out.clear();
    return false;
}

} // namespace billbrd
