/*
 * Fetches an http, https or ftp address on a worker thread through a transfer library loaded at
 * run time, and turns the page's bytes into text in the charset the response or the page declares.
 * Transfer::start checks and encodes the address, makes a Job and starts its thread. The worker
 * loads the library, sets up the handles, drives the transfer, classifies how it ended and decodes
 * the page, then queues complete() on the owner's thread. complete() joins the worker, moves the
 * result into m_result and emits finished(); fetch() waits for that in a local event loop. Only
 * one job exists at a time, and cancel() reaches it through its atomic flag and a wake-up of its
 * poll.
 */
#include "transfer.h"

#include "codepage.h"
#include "web/declaredcharset.h"

#include <QEventLoop>
#include <QLibrary>
#include <QStringDecoder>
#include <QUrl>
#include <atomic>
#include <curl/curl.h>
#include <new>
#include <thread>
#include <type_traits>

namespace korvel {

// ---------------------------------------------------------------------------------------------
// Character sets

namespace {

// decodePage compares against these two names to pick the CodePage decoders instead of a
// QStringDecoder.
const QString kUtf8 = QStringLiteral("utf-8");
const QString kCp949 = QStringLiteral("cp949");

// Decodes tab, LF, CR and the printable bytes 0x20 to 0x7E with the named decoder and requires
// them back unchanged. The table is built once, and a name Qt has no decoder for also gives false.
bool keepsAscii(const QString& name) {
    static const QByteArray ascii = [] {
        QByteArray all("\t\n\r");
        for (char c = 0x20; c < 0x7F; ++c)
            all += c;
        return all;
    }();
    QStringDecoder decoder(name.toLatin1().constData());
    return decoder.isValid() && QString(decoder.decode(ascii)) == QLatin1String(ascii);
}

// A charset name as the decoder knows it; empty for a name nobody knows.
QString canonicalCharset(QString name, bool fromMeta) {
    // Trimmed and lowered, so " UTF-8 " finds "utf-8" in the lists below.
    name = name.trimmed().toLower();
    if (name.isEmpty()) return {};
    static const QStringList utf8 = {QStringLiteral("utf-8"), QStringLiteral("utf8"),
                                     QStringLiteral("unicode-1-1-utf-8"),
                                     QStringLiteral("x-unicode20utf8")};
    // Every name of Korean text on the web means code page 949, which extends EUC-KR.
    static const QStringList korean = {QStringLiteral("euc-kr"),
                                       QStringLiteral("euckr"),
                                       QStringLiteral("cp949"),
                                       QStringLiteral("windows-949"),
                                       QStringLiteral("x-windows-949"),
                                       QStringLiteral("ms949"),
                                       QStringLiteral("uhc"),
                                       QStringLiteral("ks_c_5601-1987"),
                                       QStringLiteral("ks_c_5601-1989"),
                                       QStringLiteral("ksc5601"),
                                       QStringLiteral("ksc_5601"),
                                       QStringLiteral("korean"),
                                       QStringLiteral("csksc56011987"),
                                       QStringLiteral("cseuckr"),
                                       QStringLiteral("iso-ir-149")};
    // Pages that say Latin-1 or ASCII are written in Windows-1252, as every browser assumes.
    static const QStringList western = {QStringLiteral("iso-8859-1"),   QStringLiteral("iso8859-1"),
                                        QStringLiteral("latin1"),       QStringLiteral("l1"),
                                        QStringLiteral("us-ascii"),     QStringLiteral("ascii"),
                                        QStringLiteral("windows-1252"), QStringLiteral("cp1252")};
    if (utf8.contains(name)) return kUtf8;
    if (korean.contains(name)) return kCp949;
    if (western.contains(name)) return QStringLiteral("windows-1252");
    // A page that found its way through an 8-bit parser cannot really be UTF-16.
    const bool utf16 = name.startsWith(QLatin1String("utf-16"));
    // For example "utf-16le" named in a <meta> gives UTF-8, while the same name from a header is
    // kept if Qt can decode it.
    if (fromMeta && utf16) return kUtf8;
    if (utf16 && QStringDecoder(name.toLatin1().constData()).isValid()) return name;
    // Otherwise only encodings that keep ASCII as it is: a page in UTF-32, UTF-7 or EBCDIC is
    // not read that way by any browser, and its <meta> could not have been read at all.
    return keepsAscii(name) ? name : QString();
}

} // namespace

// A byte-order mark wins outright, and its name is returned as found rather than canonicalised.
// Any other declaration is canonicalised, and code page 949 is the fallback when nothing usable is
// declared.
QString pageCharset(QByteArrayView body, const QString& contentType) {
    const web::DeclaredCharset declared = web::declaredCharset(body, contentType);
    if (declared.source == web::CharsetSource::ByteOrderMark) return declared.name;
    QString charset = canonicalCharset(declared.name, declared.source == web::CharsetSource::Meta);
    // A header naming something unknown does not hide the page's own <meta>.
    if (charset.isEmpty() && declared.source == web::CharsetSource::Header)
        charset = canonicalCharset(web::declaredCharset(body).name, true);
    return charset.isEmpty() ? kCp949 : charset;
}

QString decodePage(QByteArrayView body, const QString& contentType) {
    const QString charset = pageCharset(body, contentType);
    // The byte-order mark, when the body alone has one, is cut off before decoding so it does not
    // show up as a character.
    body = body.sliced(web::declaredCharset(body).bomLength);
    if (charset == kUtf8) return CodePage::decodeUtf8(body);
    if (charset == kCp949) return CodePage::decode949(body);
    QStringDecoder decoder(charset.toLatin1().constData());
    // A name that got this far but has no decoder in this Qt build is still read, as code page
    // 949.
    if (!decoder.isValid()) return CodePage::decode949(body);
    return decoder.decode(body);
}

QString TransferResult::text() const {
    // The worker fills pageText only for successful fetches; a null pageText means the body is
    // decoded here on demand.
    return pageText.isNull() ? decodePage(body, contentType) : pageText;
}

// ---------------------------------------------------------------------------------------------
// The transfer

namespace {

// The transfer library is loaded at the first fetch, not with the program: it brings a few dozen
// libraries of its own that a start-up has no use for.
struct CurlApi {
    // True only when every symbol below resolved and global_init succeeded; nothing calls through
    // a pointer before checking it.
    bool ok = false;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
};

CurlApi loadCurl() {
    CurlApi api;
    // Asks for major version 4 of the library. PreventUnloadHint keeps it mapped after this
    // QLibrary object is destroyed at the end of the function, so the resolved pointers stay valid
    // for the program's life.
    QLibrary library(QStringLiteral("curl"), 4);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) return api;
    bool all = true;
    // Casts to the pointer's own type; a single missing symbol leaves all false.
    const auto resolve = [&](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        all = all && function;
    };
    resolve(api.global_init, "curl_global_init");
    resolve(api.easy_init, "curl_easy_init");
    resolve(api.easy_setopt, "curl_easy_setopt");
    resolve(api.easy_getinfo, "curl_easy_getinfo");
    resolve(api.easy_strerror, "curl_easy_strerror");
    resolve(api.easy_cleanup, "curl_easy_cleanup");
    resolve(api.multi_init, "curl_multi_init");
    resolve(api.multi_add_handle, "curl_multi_add_handle");
    resolve(api.multi_remove_handle, "curl_multi_remove_handle");
    resolve(api.multi_perform, "curl_multi_perform");
    resolve(api.multi_poll, "curl_multi_poll");
    resolve(api.multi_wakeup, "curl_multi_wakeup");
    resolve(api.multi_info_read, "curl_multi_info_read");
    resolve(api.multi_cleanup, "curl_multi_cleanup");
    // Because of the short-circuit, global_init is called only when every symbol resolved.
    api.ok = all && api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return api;
}

// Loaded once, by the first worker that needs it; the GUI thread uses it only for handles a
// worker has made, so never before it is loaded.
const CurlApi& curlApi() {
    // A function-local static is initialised once even when two workers arrive together; a failed
    // load is remembered and never retried.
    static const CurlApi api = loadCurl();
    return api;
}

bool curlReady() {
    return curlApi().ok;
}

bool allowedScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("ftp");
}

// The address as the transfer library wants it: a scheme, percent-encoded, international host
// names in their ASCII form. "www.example.com" reads as http. Empty when it is not an address of
// a supported kind.
QByteArray encodedAddress(const QString& address) {
    const QString text = address.trimmed();
    if (text.isEmpty()) return {};
    QUrl url;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (colon > 0 && (slash < 0 || colon < slash) && text.mid(colon + 1, 2) == QLatin1String("//"))
        url = QUrl(text, QUrl::TolerantMode);
    else
        url = QUrl::fromUserInput(text);
    // Rejects addresses without a host and any scheme other than http, https and ftp, including
    // what fromUserInput may have guessed.
    if (!url.isValid() || url.host().isEmpty() || !allowedScheme(url.scheme().toLower())) return {};
    return url.toEncoded();
}

} // namespace

// Owned by Transfer::m_job. The worker thread uses the handles and the result while it runs; the
// GUI thread touches only cancelled and multi, which are atomic for that reason, and reads result
// only after joining in complete().
struct Transfer::Job {
    Transfer* owner = nullptr;
    TransferLimits limits;
    QByteArray address;
    std::atomic<bool> cancelled{false};
    // Set by onData so classify can tell a write error caused by the size limit from one caused by
    // cancellation.
    bool tooLarge = false;
    std::atomic<CURLM*> multi{nullptr}; // made by the worker, woken by cancel()
    CURL* easy = nullptr;
    // The library writes its message here; classify prefers it over the generic text for the code.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    TransferResult result;
    std::thread thread;

    // A worker still running is woken and joined first, since it uses the handles. The easy handle
    // leaves the multi handle before either is cleaned up.
    ~Job() {
        if (thread.joinable()) {
            wake();
            thread.join();
        }
        CURLM* m = multi.load();
        if (m && easy) curlApi().multi_remove_handle(m, easy);
        if (easy) curlApi().easy_cleanup(easy);
        if (m) curlApi().multi_cleanup(m);
    }

    void wake() {
        cancelled = true;
        if (CURLM* m = multi.load()) curlApi().multi_wakeup(m);
    }

    // Returning fewer bytes than were given makes the library stop with CURLE_WRITE_ERROR. With
    // maxBytes 1000, a 900-byte body and a 200-byte chunk, 1100 exceeds the limit, so tooLarge is
    // set and nothing is appended. A failed allocation is reported the same way.
    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* job = static_cast<Job*>(user);
        const size_t bytes = size * count;
        if (job->cancelled) return 0;
        if (job->result.body.size() + qint64(bytes) > job->limits.maxBytes) {
            job->tooLarge = true;
            return 0;
        }
        try {
            job->result.body.append(data, qsizetype(bytes));
        } catch (const std::bad_alloc&) {
            job->tooLarge = true;
            return 0;
        }
        return bytes;
    }

    // multi is stored before the null check so the destructor frees whichever of the two handles
    // was made.
    bool prepare() {
        easy = curlApi().easy_init();
        CURLM* m = curlApi().multi_init();
        multi = m;
        if (!m || !easy) return false;
        curlApi().easy_setopt(easy, CURLOPT_URL, address.constData());
        curlApi().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
        // Redirects may lead only to http or https, so an ftp or other target after a redirect
        // ends as CURLE_UNSUPPORTED_PROTOCOL.
        curlApi().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curlApi().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curlApi().easy_setopt(easy, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
        curlApi().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeout.count()));
        curlApi().easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(limits.totalTimeout.count()));
        // Lets the library refuse a response whose announced size is too large before reading it;
        // onData enforces the limit on what actually arrives.
        curlApi().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
        curlApi().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curlApi().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps the library from using signals for its timeouts, which matters because it runs on
        // a worker thread.
        curlApi().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curlApi().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // whatever the library can decode
        curlApi().easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; KorvelHTML/1.0)");
        curlApi().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::onData);
        curlApi().easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curlApi().easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        return curlApi().multi_add_handle(m, easy) == CURLM_OK;
    }

    // The worker: everything but the hand-over happens here, loading the library included, so
    // that the GUI thread only starts and collects.
    void work() {
        if (!curlReady()) {
            fail(TransferResult::Outcome::Failed,
                 QStringLiteral("The transfer library could not be loaded"));
        } else if (!prepare()) {
            fail(TransferResult::Outcome::Failed,
                 QStringLiteral("The transfer could not be set up"));
        } else {
            run();
            // Decoding happens on the worker so the GUI thread never pays for it, and only for
            // results that are ok.
            if (result.ok()) result.pageText = decodePage(result.body, result.contentType);
        }
        // Queued into the owner's thread; complete() then joins this thread, which may still be
        // returning from work() at that moment.
        Transfer* target = owner;
        QMetaObject::invokeMethod(
            target, [target, this] { target->complete(this); }, Qt::QueuedConnection);
    }

    void fail(TransferResult::Outcome outcome, const QString& why) {
        result.outcome = outcome;
        result.error = why;
    }

    // Drives the transfer until it ends or is cancelled.
    void run() {
        CURLM* m = multi.load();
        CURLcode code = CURLE_OK;
        bool done = false;
        // The flag is checked each turn; the one-second poll timeout bounds the wait even if a
        // wake-up is missed.
        while (!cancelled) {
            int running = 0;
            // A failure of the multi interface is recorded as out-of-memory, which classify
            // reports as Failed.
            if (curlApi().multi_perform(m, &running) != CURLM_OK) {
                code = CURLE_OUT_OF_MEMORY;
                done = true;
                break;
            }
            int left = 0;
            while (CURLMsg* message = curlApi().multi_info_read(m, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    code = message->data.result;
                    done = true;
                }
            }
            if (done || running == 0) break;
            // Wakes up for network activity, for curl's own timers, or for cancel().
            curlApi().multi_poll(m, nullptr, 0, 1000, nullptr);
        }
        // A cancel that arrives after the transfer already ended is ignored and the ending is
        // classified as usual.
        if (cancelled && !done) {
            result.outcome = TransferResult::Outcome::Cancelled;
            result.body.clear();
        } else {
            classify(code);
        }
    }

    void classify(CURLcode code) {
        using Outcome = TransferResult::Outcome;
        // Status, final address, content type and redirect count are read whatever the code, so a
        // failed result still carries them.
        curlApi().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.status);
        char* effective = nullptr;
        if (curlApi().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
            effective)
            result.finalUrl = QString::fromUtf8(effective);
        char* type = nullptr;
        if (curlApi().easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            result.contentType = QString::fromLatin1(type);
        long redirects = 0;
        curlApi().easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        result.error = errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                      : QString::fromUtf8(curlApi().easy_strerror(code));
        switch (code) {
        case CURLE_OK: {
            const QString scheme = QUrl(result.finalUrl).scheme().toLower();
            const bool http = scheme == QLatin1String("http") || scheme == QLatin1String("https");
            // Status codes are judged only for http and https; an ftp reply code is not an HTTP
            // status.
            if (http && result.status >= 400) {
                result.outcome = Outcome::HttpError;
                result.error =
                    QStringLiteral("The server answered with status %1").arg(result.status);
            } else {
                result.outcome = Outcome::Ok;
                result.error.clear();
            }
            break;
        }
        case CURLE_UNSUPPORTED_PROTOCOL:
            // After a redirect, or with a 3xx status, the unsupported scheme came from the
            // server's redirect target, so it counts as refused; otherwise the address given was
            // at fault.
            result.outcome =
                redirects > 0 || result.status / 100 == 3 ? Outcome::Refused : Outcome::BadAddress;
            break;
        case CURLE_URL_MALFORMAT:
            result.outcome = Outcome::BadAddress;
            break;
        case CURLE_TOO_MANY_REDIRECTS:
            result.outcome = Outcome::Refused;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            result.outcome = Outcome::Unreachable;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            result.outcome = Outcome::TimedOut;
            break;
        case CURLE_FILESIZE_EXCEEDED:
            result.outcome = Outcome::TooLarge;
            break;
        case CURLE_WRITE_ERROR:
            // A write error without tooLarge comes from onData refusing data after cancel().
            result.outcome = tooLarge ? Outcome::TooLarge : Outcome::Failed;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            result.outcome = Outcome::Tls;
            break;
        default:
            result.outcome = Outcome::Failed;
            break;
        }
        // A failed fetch hands over nothing that could be mistaken for the page.
        if (result.outcome != Outcome::Ok) result.body.clear();
    }
};

Transfer::Transfer(QObject* parent) : QObject(parent) {}

Transfer::~Transfer() = default;

bool Transfer::start(const QString& address) {
    // Refused while any job is pending, including one that failed at once and is waiting for its
    // queued complete().
    if (m_job) return false;
    m_result = TransferResult();
    auto job = std::make_unique<Job>();
    job->owner = this;
    job->limits = m_limits;
    job->address = encodedAddress(address);
    // Stores the job as m_job so complete() accepts it, and queues the call so finished() comes
    // after start() returns, as a thread's ending would; start() still returns true.
    const auto failNow = [&](TransferResult::Outcome outcome, const QString& why) {
        // Reported like any other ending, after start() has returned.
        job->result.outcome = outcome;
        job->result.error = why;
        Job* raw = job.get();
        m_job = std::move(job);
        QMetaObject::invokeMethod(
            this, [this, raw] { complete(raw); }, Qt::QueuedConnection);
        return true;
    };
    if (job->address.isEmpty())
        return failNow(TransferResult::Outcome::BadAddress,
                       QStringLiteral("Not an http, https or ftp address"));
    try {
        // The raw pointer stays valid after the unique_ptr moves into m_job below, because the Job
        // itself does not move; owner, limits and address are set before the thread starts.
        job->thread = std::thread([raw = job.get()] { raw->work(); });
    } catch (const std::system_error&) {
        return failNow(TransferResult::Outcome::Failed,
                       QStringLiteral("No thread could be started for the transfer"));
    }
    m_job = std::move(job);
    return true;
}

void Transfer::cancel() {
    // Has no effect without a job; a cancelled job still ends through complete() and finished().
    if (m_job) m_job->wake();
}

void Transfer::complete(Job* job) {
    // A queued call for a job other than the current one is ignored.
    if (!job || job != m_job.get()) return;
    if (job->thread.joinable()) job->thread.join();
    m_result = std::move(job->result);
    // Destroying the Job frees its handles. finished() is emitted afterwards, so a slot may call
    // start() again.
    m_job.reset();
    emit finished();
}

TransferResult Transfer::fetch(const QString& address) {
    // A busy Transfer gives a Failed result at once, without waiting for the running fetch.
    if (!start(address)) {
        TransferResult busy;
        busy.outcome = TransferResult::Outcome::Failed;
        busy.error = QStringLiteral("Another fetch is running");
        return busy;
    }
    // The nested loop blocks the caller but keeps handling events, including the queued complete()
    // that emits finished() and quits it.
    QEventLoop loop;
    connect(this, &Transfer::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return m_result;
}

} // namespace korvel
