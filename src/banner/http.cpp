#include "http.h"

#include "protocol.h"

#include <chrono>
#include <curl/curl.h>
#include <mutex>
#include <new>
#include <thread>

namespace billbrd {

namespace {

std::atomic<bool> replyBusy{false};
std::atomic<bool> imageBusy{false};

struct Transfer {
    std::vector<uint8_t>* out;
    size_t capacity;
    bool full = false;
    const std::atomic<bool>* running;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    size_t room = t->capacity - t->out->size();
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

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->running->load() ? 0 : 1; // nonzero aborts the transfer
}

// Holds one of the process-wide busy flags; waits in 50 ms steps while another fetch has it.
class BusyGuard {
public:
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

} // namespace

void httpGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool httpFetch(const std::string& url, FetchKind kind, const std::atomic<bool>& running,
               std::vector<uint8_t>& out) {
    out.clear();
    if (url.empty() || !running.load()) return false;
    BusyGuard busy(kind == FetchKind::ReplyPage ? replyBusy : imageBusy, running);
    if (!busy.owned()) return false;

    CURL* curl = curl_easy_init();
    if (!curl) return false;
    Transfer t{&out, kind == FetchKind::ReplyPage ? kReplyCapacity : kImageCapacity, false,
               &running};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Plexa");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    // A server that stops sending is dropped after 20 s below 1 byte/s; release does not wait
    // for that, it aborts through the progress callback.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);

    if (rc != CURLE_OK && !(rc == CURLE_WRITE_ERROR && t.full)) {
        // A cut transfer keeps what arrived, as a short read would; a refused one gives nothing.
        if (rc == CURLE_ABORTED_BY_CALLBACK || rc == CURLE_COULDNT_CONNECT ||
            rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_HTTP_RETURNED_ERROR ||
            rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_URL_MALFORMAT)
            out.clear();
    }
    return !out.empty();
}

} // namespace billbrd
