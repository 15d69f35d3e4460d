#pragma once
// The internet transfer: fetches the whole content of an address (http, https or ftp) on a worker
// thread, so that windows keep repainting and Cancel works at any moment. A fetch is bounded: it
// follows at most ten redirects and only to http or https, gives up when the connection takes
// longer than 15 s or the whole transfer longer than 60 s, refuses bodies over 10 MB, verifies
// TLS certificates, and treats an HTTP status of 400 or more as a failure.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

namespace korvel {

struct TransferLimits {
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds totalTimeout{60000};
    qint64 maxBytes = 10 * 1024 * 1024;
    int maxRedirects = 10;
};

struct TransferResult {
    enum class Outcome {
        Ok,
        Cancelled,
        BadAddress,  // not an address, or not http, https or ftp
        Unreachable, // name lookup or connection failed
        TimedOut,
        TooLarge,
        HttpError,   // the server answered with a status of 400 or more
        Refused,     // a redirect elsewhere than http or https, or too many of them
        Tls,         // the certificate could not be verified
        Failed       // anything else the transfer reported
    };
    Outcome outcome = Outcome::Failed;
    QString error;       // what went wrong, in the transfer library's words
    long status = 0;     // the last HTTP or FTP response code
    QString finalUrl;    // where the content came from after redirects
    QString contentType; // the response's Content-Type header
    QByteArray body;

    bool ok() const { return outcome == Outcome::Ok; }
    // The body decoded by the character set the page declares (see decodePage).
    QString text() const;
};

// The page's text: a byte-order mark decides, then the charset of the Content-Type header, then
// a <meta> declaration within the first 1024 bytes; otherwise code page 949. An unknown charset
// name reads as code page 949 too.
QString decodePage(QByteArrayView body, const QString& contentType);
// The character set decodePage chooses, as a lower-case name ("utf-8", "cp949", ...).
QString pageCharset(QByteArrayView body, const QString& contentType);

class Transfer : public QObject {
    Q_OBJECT
public:
    explicit Transfer(QObject* parent = nullptr);
    // Cancels a running fetch and waits for its thread, which ends at once.
    ~Transfer() override;

    void setLimits(const TransferLimits& limits) { m_limits = limits; }
    const TransferLimits& limits() const { return m_limits; }

    // Starts fetching; false when a fetch is already running. finished() follows in any case
    // once the fetch has started, on the thread that owns this object.
    bool start(const QString& address);
    // Ends a running fetch as Cancelled; nothing happens when none runs.
    void cancel();
    bool isRunning() const { return m_job != nullptr; }
    const TransferResult& result() const { return m_result; }

    // Fetches and waits in a local event loop: windows keep repainting meanwhile, and cancel()
    // from one of their handlers ends the wait.
    TransferResult fetch(const QString& address);

signals:
    void finished();

private:
    struct Job;
    void complete(Job* job);

    TransferLimits m_limits;
    std::unique_ptr<Job> m_job;
    TransferResult m_result;
};

} // namespace korvel
