/*
 * Tests the web side of the program: how a fetched page's bytes become text, and how a Transfer
 * against a loopback HTTP server ends. The charset rows go straight through pageCharset and
 * decodePage: a byte-order mark first, then the Content-Type header, then a meta declaration in
 * the first 1024 bytes, and otherwise code page 949. The fetch tests build their own LoopbackHttp
 * routes, then either start a Transfer and wait for its finished signal, or call the blocking
 * fetch(), which waits in an event loop. The results are read as TransferResult outcomes, covering
 * redirects, refused addresses, size limits, time-outs, cancelling and deletion while running.
 */
#include "codepage.h"
#include "loopbackhttp.h"
#include "transfer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using Outcome = TransferResult::Outcome;

// Registers the enum so that addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(TransferResult::Outcome)

namespace {
// Every UTF-8 page carries this text, and the tests look for it whole, which only a UTF-8 reading
// of those bytes yields.
const QString kKorean = QStringLiteral("한글 페이지입니다 — 똠방각하");
// The same Hangul in code page 949 with no charset named anywhere, so only the fallback reads it
// correctly.
const QByteArray kCp949Body =
    "<html><body>" + CodePage::encode949(QStringLiteral("한글 페이지입니다")) + "</body></html>";

// The head goes in before the body, so a meta it holds lies well inside the first 1024 bytes; an
// empty head gives a page that declares nothing.
QByteArray utf8Page(const QByteArray& head) {
    return "<html><head>" + head + "</head><body>" + kKorean.toUtf8() + "</body></html>";
}

// Padding that keeps what follows beyond the first 1024 bytes.
QByteArray padding() {
    // 4 + 1100 + 3 = 1107 bytes, so anything appended starts at byte 1107, past the window in
    // which a meta declaration is looked for.
    return "<!--" + QByteArray(1100, 'x') + "-->";
}
} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void charsetRules_data();
    void charsetRules();

    void fetch_data();
    void fetch();
    void addressesOtherThanWebAreRefused_data();
    void addressesOtherThanWebAreRefused();
    void unreachableServer();
    void cancelEndsAStalledFetchAtOnce();
    void stalledServerTimesOut();
    void waitingKeepsTheEventLoopRunning();
    void destroyingARunningTransferDoesNotHang();
};

// QTest runs this once, before any other slot, so no fetch has run yet when the library check
// below is made.
void TestTransfer::initTestCase() {
    // Linking the transfer does not load its library; the first fetch does.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    // /proc/self/maps lists every library mapped into the process; libcurl must be absent until a
    // transfer needs it.
    QVERIFY(!maps.readAll().contains("libcurl"));
    // The loopback server must be reached directly, whatever this machine's proxy is.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                             "all_proxy", "ftp_proxy"})
        qunsetenv(name);
}

// Each row gives the body, the Content-Type header (empty for none), the charset name pageCharset
// must report, and a string the decoded text must contain.
void TestTransfer::charsetRules_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("contains");

    const QByteArray cp949 = CodePage::encode949(QStringLiteral("한글"));
    QTest::newRow("nothing declared: code page 949") << ("<p>" + cp949 + "</p>") << "text/html"
                                                     << "cp949"
                                                     << "한글";
    QTest::newRow("header charset") << utf8Page("") << "text/html; charset=UTF-8"
                                    << "utf-8" << kKorean;
    QTest::newRow("quoted header charset") << utf8Page("") << "text/html; charset=\"utf-8\""
                                           << "utf-8" << kKorean;
    QTest::newRow("meta charset") << utf8Page("<meta charset=\"utf-8\">") << "text/html"
                                  << "utf-8" << kKorean;
    QTest::newRow("meta http-equiv")
        << utf8Page("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">") << ""
        << "utf-8" << kKorean;
    // The meta says utf-8 but the header's euc-kr wins, and euc-kr is reported as cp949.
    QTest::newRow("header before meta")
        << ("<meta charset=utf-8><p>" + cp949) << "text/html; charset=euc-kr"
        << "cp949"
        << "한글";
    QTest::newRow("meta beyond 1024 bytes is not read")
        << (padding() + "<meta charset=utf-8><p>" + cp949) << ""
        << "cp949"
        << "한글";
    // The mark overrides the header's euc-kr; charsetRules also checks that no U+FEFF is left at
    // the start of the text.
    QTest::newRow("byte-order mark first")
        << ("\xEF\xBB\xBF" + utf8Page("")) << "text/html; charset=euc-kr"
        << "utf-8" << kKorean;
    QTest::newRow("unknown name: code page 949") << ("<meta charset=x-nonsense><p>" + cp949) << ""
                                                 << "cp949"
                                                 << "한글";
    QTest::newRow("ks_c_5601-1987 is code page 949")
        << ("<p>" + cp949) << "text/html; charset=ks_c_5601-1987"
        << "cp949"
        << "한글";
    // In ISO-8859-1 the bytes 0x93 and 0x94 are control characters; read as windows-1252 they are
    // the curly quotes U+201C and U+201D.
    QTest::newRow("latin-1 reads as windows-1252")
        << QByteArray("<p>\x93quoted\x94</p>") << "text/html; charset=ISO-8859-1"
        << "windows-1252" << QStringLiteral("\u201Cquoted\u201D");
    // A charset with no special rule is reported by its lower-case name and used as it stands.
    QTest::newRow("other charsets")
        << QByteArray("<p>\x82\xA0</p>") << "text/html; charset=Shift_JIS"
        << "shift_jis" << QStringLiteral("\u3042");
    // No browser reads these; a <meta> naming them was read as ASCII, so the page is not in them.
    QTest::newRow("utf-32 in a meta is unknown")
        << ("<meta charset=\"utf-32\"><p>" + cp949) << "" << "cp949" << "한글";
    QTest::newRow("utf-7 in the header is unknown")
        << ("<p>" + cp949) << "text/html; charset=utf-7" << "cp949" << "한글";
    QTest::newRow("EBCDIC in a meta is unknown")
        << ("<meta charset=ibm037><p>" + cp949) << "" << "cp949" << "한글";
}

void TestTransfer::charsetRules() {
    QFETCH(QByteArray, body);
    QFETCH(QString, contentType);
    QFETCH(QString, charset);
    QFETCH(QString, contains);
    QCOMPARE(pageCharset(body, contentType), charset);
    const QString text = decodePage(body, contentType);
    // On failure, the first 200 decoded characters are printed to show what was read instead.
    QVERIFY2(text.contains(contains), qPrintable(text.left(200)));
    QVERIFY(!text.startsWith(QChar(0xFEFF)));
}

// Each row gives a path on the loopback server, the outcome expected, and for Ok rows a string the
// page text must contain.
void TestTransfer::fetch_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("contains");

    QTest::newRow("code page 949 page")
        << QByteArray("/cp949") << Outcome::Ok << QStringLiteral("한글 페이지입니다");
    QTest::newRow("UTF-8 page, header charset")
        << QByteArray("/utf8-header") << Outcome::Ok << kKorean;
    QTest::newRow("UTF-8 page, meta charset") << QByteArray("/utf8-meta") << Outcome::Ok << kKorean;
    // Two hops: /hop1 answers 301 to /hop2, which points on to /utf8-header.
    QTest::newRow("redirects are followed") << QByteArray("/hop1") << Outcome::Ok << kKorean;
    QTest::newRow("404") << QByteArray("/missing") << Outcome::HttpError << QString();
    QTest::newRow("500 with a page") << QByteArray("/broken") << Outcome::HttpError << QString();
    // Besides Refused, the test checks that no request for /etc/passwd reached the server.
    QTest::newRow("redirect to a local file")
        << QByteArray("/to-file") << Outcome::Refused << QString();
    QTest::newRow("redirect to ftp") << QByteArray("/to-ftp") << Outcome::Refused << QString();
    // /loop0 to /loop11 each point to the next; at most 11 requests may arrive, so the transfer
    // gives up before walking the whole chain.
    QTest::newRow("endless redirects") << QByteArray("/loop0") << Outcome::Refused << QString();
    // The first row announces its length; the second sends limit + 1 bytes with no length, so the
    // refusal has to come from counting the bytes received.
    QTest::newRow("body over 10 MB, length announced")
        << QByteArray("/huge") << Outcome::TooLarge << QString();
    QTest::newRow("body over 10 MB, length not announced")
        << QByteArray("/huge-unannounced") << Outcome::TooLarge << QString();
    // Exactly maxBytes is still Ok: the limit includes its own value.
    QTest::newRow("body of exactly 10 MB")
        << QByteArray("/limit") << Outcome::Ok << QStringLiteral("xxxx");
}

void TestTransfer::fetch() {
    QFETCH(QByteArray, path);
    QFETCH(Outcome, outcome);
    QFETCH(QString, contains);

    LoopbackHttp server;
    QVERIFY(server.isListening());
    server.page("/cp949", kCp949Body, "text/html");
    server.page("/utf8-header", utf8Page(""), "text/html; charset=utf-8");
    server.page("/utf8-meta", utf8Page("<meta charset=\"UTF-8\">"), "text/html");
    server.redirect("/hop1", "/hop2", 301);
    server.redirect("/hop2", "/utf8-header");
    LoopbackHttp::Reply broken;
    broken.status = 500;
    broken.reason = "Internal Server Error";
    broken.body = "<html><body>error page</body></html>";
    server.route("/broken", broken);
    server.redirect("/to-file", "file:///etc/passwd");
    server.redirect("/to-ftp", "ftp://127.0.0.1:9/page.htm");
    for (int i = 0; i < 12; ++i)
        server.redirect("/loop" + QByteArray::number(i), "/loop" + QByteArray::number(i + 1));
    // Taken from a default TransferLimits, so the rows follow whatever maxBytes is.
    const qint64 limit = TransferLimits().maxBytes;
    server.page("/huge", QByteArray(limit + 1, 'x'), "text/html");
    LoopbackHttp::Reply unannounced;
    unannounced.body = QByteArray(limit + 1, 'x');
    unannounced.noLength = true;
    server.route("/huge-unannounced", unannounced);
    server.page("/limit", QByteArray(limit, 'x'), "text/plain");

    Transfer transfer;
    QSignalSpy finished(&transfer, &Transfer::finished);
    // start() returns at once with the transfer running; the result arrives only with the finished
    // signal.
    QVERIFY(transfer.start(server.url(QString::fromLatin1(path))));
    QVERIFY(transfer.isRunning());
    QVERIFY(finished.wait(20000));
    // finished is emitted exactly once per transfer.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!transfer.isRunning());
    const TransferResult& result = transfer.result();
    // The transfer's error text is shown when the outcome differs.
    QVERIFY2(result.outcome == outcome, qPrintable(result.error));
    if (outcome == Outcome::Ok) {
        QVERIFY(result.text().contains(contains));
    } else {
        // Nothing that could be taken for the page, and a reason.
        QVERIFY(result.body.isEmpty());
        QVERIFY(!result.error.isEmpty());
    }
    if (path == "/to-file") QVERIFY(!server.requests().contains("/etc/passwd"));
    if (path == "/loop0") QVERIFY(server.requests().size() <= 11);
}

void TestTransfer::addressesOtherThanWebAreRefused_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("empty") << QString();
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("path") << QStringLiteral("/etc/passwd");
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)");
    QTest::newRow("other protocol") << QStringLiteral("gopher://127.0.0.1/");
    QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com");
}

void TestTransfer::addressesOtherThanWebAreRefused() {
    QFETCH(QString, address);
    Transfer transfer;
    // fetch() blocks until the result is ready; each row must end as BadAddress with no body.
    const TransferResult result = transfer.fetch(address);
    QCOMPARE(result.outcome, Outcome::BadAddress);
    QVERIFY(result.body.isEmpty());
}

void TestTransfer::unreachableServer() {
    quint16 port = 0;
    {
        QTcpServer closed;
        // Port 0 lets the system pick a free port; the server closes at the end of the block, so
        // nothing listens there when the fetch connects.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    Transfer transfer;
    const TransferResult result =
        transfer.fetch(QStringLiteral("http://127.0.0.1:%1/page.htm").arg(port));
    QCOMPARE(result.outcome, Outcome::Unreachable);
}

void TestTransfer::cancelEndsAStalledFetchAtOnce() {
    LoopbackHttp server;
    server.stall("/stall");
    Transfer transfer;
    QSignalSpy finished(&transfer, &Transfer::finished);
    QVERIFY(transfer.start(server.url("/stall")));
    // Cancel only once the server has the request, so the cancel hits a transfer in progress.
    QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains("/stall"), 10000);
    transfer.cancel();
    // Far below any time-out of the transfer: the cancel itself ended it.
    QVERIFY(finished.wait(5000));
    QCOMPARE(transfer.result().outcome, Outcome::Cancelled);
    QVERIFY(transfer.result().body.isEmpty());
    // A finished transfer can start again.
    server.page("/again", kCp949Body, "text/html");
    // The same spy is reused, and wait() returns on the second emission.
    QVERIFY(transfer.start(server.url("/again")));
    QVERIFY(finished.wait(10000));
    QCOMPARE(transfer.result().outcome, Outcome::Ok);
}

void TestTransfer::stalledServerTimesOut() {
    LoopbackHttp server;
    server.stall("/stall");
    Transfer transfer;
    TransferLimits limits;
    // The stalled route never answers, so only this 300 ms limit can end the fetch, as TimedOut.
    limits.totalTimeout = std::chrono::milliseconds(300);
    transfer.setLimits(limits);
    const TransferResult result = transfer.fetch(server.url("/stall"));
    QCOMPARE(result.outcome, Outcome::TimedOut);
}

void TestTransfer::waitingKeepsTheEventLoopRunning() {
    // fetch() waits in an event loop: timers fire, and a handler can cancel.
    LoopbackHttp server;
    server.stall("/stall");
    Transfer transfer;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, [&] {
        // The fifth tick cancels; ticks reaching 5 shows the timer kept firing while fetch()
        // waited.
        if (++ticks == 5) transfer.cancel();
    });
    timer.start();
    const TransferResult result = transfer.fetch(server.url("/stall"));
    QCOMPARE(result.outcome, Outcome::Cancelled);
    QVERIFY(ticks >= 5);
}

void TestTransfer::destroyingARunningTransferDoesNotHang() {
    LoopbackHttp server;
    server.stall("/stall");
    auto* transfer = new Transfer;
    QSignalSpy finished(transfer, &Transfer::finished);
    QVERIFY(transfer->start(server.url("/stall")));
    // Waiting until the request arrives means the transfer is really running when it is deleted.
    QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains("/stall"), 10000);
    QElapsedTimer clock;
    clock.start();
    delete transfer;
    QVERIFY(clock.elapsed() < 5000);
    // Deleting a running transfer must not emit finished.
    QCOMPARE(finished.count(), 0);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
