// The exported control against a loopback banner server started here.
#include "billbrd32.h"
#include "billbrd32_testing.h"
#include "gifwriter.h"
#include "loopserver.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

const char* kClient = "korvel.html_wns.v1_0.int";

// The host window: records the state messages posted to it.
class Host : public QWidget {
public:
    QList<int> states;

protected:
    bool event(QEvent* e) override {
        if (e->type() == BillbrdMessageEvent::EventType) {
            auto* m = static_cast<BillbrdMessageEvent*>(e);
            if (m->message() == 1124 && m->lParam() == 0) states << int(m->wParam());
            return true;
        }
        return QWidget::event(e);
    }
};

QWidget* bannerOf(QWidget* host) {
    return host->findChild<QWidget*>("plexo32");
}

std::string page(const QByteArray& body) {
    return body.toStdString() + "\n";
}

std::string gifString(const testgif::Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Counts the paint events a widget gets.
class PaintLog : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++count;
        return false;
    }
};

// Threads of this process carrying the given name.
int threadsNamed(const QByteArray& name) {
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(t + "/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) ++n;
    }
    return n;
}

// Resident memory of this process in megabytes.
long residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// A small file with a large canvas: every frame a 1 x 1 patch, delayCs hundredths apart.
testgif::Bytes bigCanvas(int w, int h, int frames, int delayCs = 1) {
    testgif::Writer g(w, h, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    for (int i = 0; i < frames; ++i) {
        g.control(delayCs, -1);
        g.image(i % w, 0, 1, 1, {uint8_t(i % 4)});
    }
    return g.finish();
}

// One solid colour, w x h, one frame.
testgif::Bytes solidGif(int w, int h, uint32_t rgb) {
    testgif::Writer g(w, h, {0x000000, rgb});
    g.image(0, 0, w, h, testgif::solid(w, h, 1));
    return g.finish();
}

// The exports of the library the program folder ships, loaded by file name as a host loads
// them. The sanitizer build links the library's sources instead and hands out those.
struct ShippedLibrary {
    decltype(&AdCreateControl) create = &AdCreateControl;
    decltype(&AdInsertGIF) insertFile = &AdInsertGIF;
    decltype(&AdInsertGIFFromMemory) insert = &AdInsertGIFFromMemory;
    decltype(&AdGetState) state = &AdGetState;
    decltype(&AdReleaseControl) release = &AdReleaseControl;

    bool load() {
#ifndef BILLBRD32_STATIC_TEST
        if (!lib.load()) return false;
        resolve(create, "AdCreateControl");
        resolve(insertFile, "AdInsertGIF");
        resolve(insert, "AdInsertGIFFromMemory");
        resolve(state, "AdGetState");
        resolve(release, "AdReleaseControl");
#endif
        return create && insertFile && insert && state && release;
    }
    QString error() const {
        return lib.errorString();
    }

private:
    template <class F> void resolve(F& f, const char* name) {
        f = reinterpret_cast<F>(lib.resolve(name));
    }
    QLibrary lib{QStringLiteral(KORVEL_BIN_DIR "/billbrd32")};
};

// A 1 x 1 picture made about `bytes` long by a comment it carries.
testgif::Bytes paddedGif(size_t bytes) {
    testgif::Bytes b = testgif::simpleGif(1, 1);
    b.pop_back(); // the trailer comes after the comment
    b.insert(b.end(), {0x21, 0xFE});
    for (size_t n = 0; n < bytes; n += 256) {
        b.push_back(255);
        b.insert(b.end(), 255, uint8_t('x'));
    }
    b.insert(b.end(), {0x00, 0x3B});
    return b;
}

// Records the sizes a widget takes, without repeats.
class SizeLog : public QObject {
public:
    QList<QSize> sizes;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) {
            QSize s = static_cast<QWidget*>(o)->size();
            if (sizes.isEmpty() || sizes.last() != s) sizes << s;
        }
        return false;
    }
};

} // namespace

class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class ControlTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportsByName();
    void workerThreadCarriesTheLibraryName();
    void leavesTheHostsRandomNumbersAlone();
    void listReply_data();
    void listReply();
    void clientIdentifierReachesTheServerUnchanged_data();
    void clientIdentifierReachesTheServerUnchanged();
    void descriptionsCycleThroughTheBanners();
    void animatedBannersRotateWhileVisible_data();
    void animatedBannersRotateWhileVisible();
    void updateOfferIsNeverDownloaded();
    void updateOffersAloneCountAsNothingReceived();
    void displayTimeZeroGoesOffline();
    void reachesTheServerByNameOrThroughAProxy_data();
    void reachesTheServerByNameOrThroughAProxy();
    void slowServerDoesNotHoldUpOtherBanners_data();
    void slowServerDoesNotHoldUpOtherBanners();
    void offlineShowsInsertedImagesInOrder();
    void collapsesWithNothingToShow();
    void sameSizeImageLeavesTheWindowAsItIs();
    void paintingNeverWaitsForAFrameBeingDrawn();
    void framesShareOneRepaint();
    void controlHoldsAtMost32MbOfFrames();
    void insertLeavesDecodingToTheLibrarysThreads();
    void releaseGivesTheMemoryBack();
    void insertValidatesInput();
    void clickOpensOnlyWebAddresses_data();
    void clickOpensOnlyWebAddresses();
    void releaseEndsWhileTheServerHangs();
    void destroyingTheParentReleases();
    void closingTheWindowReleases();
    void otherThreadsLeaveTheWindowAlone();
    void unloadingWaitsForEveryWorker();

private:
    std::unique_ptr<Host> host_;
};

void ControlTest::initTestCase() {
    // Requests go straight to the loopback server, never through a proxy.
    for (const char* v :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        qunsetenv(v);
    qputenv("no_proxy", "127.0.0.1");
    billbrd32_test_set_time_divisor(50);
}

void ControlTest::init() {
    billbrd32_test_set_host_address("10.1.2.3"); // looks online
    billbrd32_test_set_transfer_limits(0, 0);
    billbrd32_test_set_resolver_delay(0);
    billbrd32_test_hold_frames(0);
    billbrd32_test_hold_decoding(0);
    host_ = std::make_unique<Host>();
    host_->resize(400, 300);
    host_->show();
}

void ControlTest::cleanup() {
    host_.reset();
    QTRY_COMPARE(billbrd32_test_live_workers(), 0);
}

void ControlTest::exportsByName() {
#ifdef BILLBRD32_STATIC_TEST
    QSKIP("the sanitizer build links the library statically");
#else
    QLibrary lib(QStringLiteral(KORVEL_BIN_DIR "/billbrd32"));
    QVERIFY2(lib.load(), qPrintable(lib.errorString()));
    for (const char* name :
         {"AdCreateControl", "AdGetCount", "AdGetState", "AdGetVersion", "AdInsertGIF",
          "AdInsertGIFFromMemory", "AdMoveWindow", "AdReleaseControl", "AdShowWindow"})
        QVERIFY2(lib.resolve(name), name);
    auto version = reinterpret_cast<int32_t (*)()>(lib.resolve("AdGetVersion"));
    QCOMPARE(version(), 20000001);
    QVERIFY(!lib.resolve("_ZN7billbrd9gifDecodeEPKhml")); // internals stay hidden
    // The test seams are only in the testing variant: nothing in a host's process can switch
    // off the shipped library's online check.
    for (const char* seam : {"billbrd32_test_set_host_address", "billbrd32_test_set_time_divisor",
                             "billbrd32_test_live_workers", "billbrd32_test_set_resolver_delay",
                             "billbrd32_test_hold_next_worker",
                             "billbrd32_test_set_transfer_limits", "billbrd32_test_hold_frames",
                             "billbrd32_test_frames_drawn", "billbrd32_test_hold_decoding"})
        QVERIFY2(!lib.resolve(seam), seam);
#endif
}

void ControlTest::workerThreadCarriesTheLibraryName() {
    billbrd32_test_set_host_address("127.0.0.1");
    const int before = threadsNamed("billbrd32");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 10, 10);
    QTRY_COMPARE(threadsNamed("billbrd32"), before + 1);
    AdReleaseControl(c);
}

void ControlTest::leavesTheHostsRandomNumbersAlone() {
    ShippedLibrary lib;
    QVERIFY2(lib.load(), qPrintable(lib.error()));
    qputenv("KORVELHTML_BANNER_SERVER", "127.0.0.1:1"); // nothing listens there
    std::srand(42);
    const QList<int> expected = {std::rand(), std::rand(), std::rand()};
    std::srand(42);
    BannerControl* c = lib.create(kClient, host_.get(), 0, 0, 10, 10);
    QVERIFY(c);
    const QList<int> drawn = {std::rand(), std::rand(), std::rand()};
    lib.release(c);
    QCOMPARE(drawn, expected);
}

void ControlTest::listReply_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<uint>("count");
    QTest::addColumn<int>("state");
    QTest::newRow("announced") << QByteArray("<HTML><TITLE>3PLEXO</TITLE></HTML>") << 3u << 2;
    QTest::newRow("no marker") << QByteArray("<HTML><TITLE>3</TITLE></HTML>") << 0u << 3;
    // Only the first 131072 bytes of a reply page are read.
    QTest::newRow("marker past the reply capacity")
        << QByteArray(131072, ' ') + "<TITLE>3PLEXO</TITLE>" << 0u << 3;
    QTest::newRow("long page, marker inside the capacity")
        << "<TITLE>4PLEXO</TITLE>" + QByteArray(300000, ' ') << 4u << 2;
}

void ControlTest::listReply() {
    QFETCH(QByteArray, reply);
    QFETCH(uint, count);
    QFETCH(int, state);
    const std::string image = gifString(testgif::simpleGif(12, 7));
    LoopServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page(reply);
        if (path.rfind("/cgi-bin/adreq?", 0) == 0)
            return page("<TITLE>5PLEXO</TITLE><A HREF=\"http://127.0.0.1/x\"><IMG SRC=\"/b.gif\">");
        if (path == "/b.gif") return image;
        return std::nullopt;
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 2, 76, 0, 0);
    QVERIFY(c);
    QTRY_VERIFY(host_->states.size() >= 2);
    QCOMPARE(host_->states.mid(0, 2), QList<int>({1, state}));
    QCOMPARE(AdGetCount(c), count);
    QCOMPARE(AdGetState(c), state);

    const std::string list = server.paths().at(0);
    QRegularExpression listForm(
        QStringLiteral("^/cgi-bin/conreq\\?korvel\\.html_wns\\.v1_0\\.int\\+\\d+\\+(\\d+)$"));
    auto m = listForm.match(QString::fromStdString(list));
    QVERIFY2(m.hasMatch(), list.c_str());
    QVERIFY(m.captured(1).toInt() >= 20000001 && m.captured(1).toInt() <= 20001000);
    QCOMPARE(server.agents().at(0), std::string("Plexa"));
    if (state == 2) // the banner window takes the image's size at the control's position
        QTRY_COMPARE(bannerOf(host_.get())->geometry(), QRect(2, 76, 12, 7));
    QCOMPARE(AdReleaseControl(c), 1);
}

void ControlTest::clientIdentifierReachesTheServerUnchanged_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::newRow("space") << QByteArray("korvel html");
    QTest::newRow("fragment mark") << QByteArray("korvel#html");
    QTest::newRow("escape-like") << QByteArray("korvel%41html%");
    QTest::newRow("separator and query marks") << QByteArray("a+b?c&d=e");
    QTest::newRow("code page 949") << QByteArray("\xC7\xD1\xB1\xDB.html");
    QTest::newRow("control characters") << QByteArray("a\tb\r\nc\x7F");
}

void ControlTest::clientIdentifierReachesTheServerUnchanged() {
    // The server reads the identifier as the query's first field, percent-decoded.
    QFETCH(QByteArray, id);
    LoopServer server([](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>1PLEXO</TITLE>");
        return page("<TITLE>0PLEXO</TITLE>");
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(id.constData(), host_.get(), 0, 0, 0, 0);
    auto received = [&](const char* prefix) -> QByteArray {
        for (const std::string& p : server.paths())
            if (p.rfind(prefix, 0) == 0) return QByteArray::fromStdString(p);
        return {};
    };
    QTRY_VERIFY_WITH_TIMEOUT(!received("/cgi-bin/adreq?").isEmpty(), 20000);
    AdReleaseControl(c);
    for (const char* prefix : {"/cgi-bin/conreq?", "/cgi-bin/adreq?"}) {
        const QByteArray path = received(prefix);
        for (char ch : path)
            QVERIFY2(ch > ' ' && ch < 0x7F && ch != '#', path.constData());
        const QByteArray field = path.mid(int(strlen(prefix))).split('+').value(0);
        QCOMPARE(QByteArray::fromPercentEncoding(field), id);
    }
}

void ControlTest::descriptionsCycleThroughTheBanners() {
    const std::string image = gifString(testgif::simpleGif(8, 8));
    LoopServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>3PLEXO</TITLE>");
        if (path.rfind("/cgi-bin/adreq?", 0) == 0)
            return page("<TITLE>1PLEXO</TITLE><IMG SRC=\"/b.gif\">");
        return image;
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 10, 10);
    QRegularExpression form(QStringLiteral(
        "^/cgi-bin/adreq\\?korvel\\.html_wns\\.v1_0\\.int\\+\\d+\\+(\\d+)\\+-?\\d+$"));
    QList<int> indexes;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 indexes.clear();
                                 for (const std::string& p : server.paths()) {
                                     auto m = form.match(QString::fromStdString(p));
                                     if (m.hasMatch()) indexes << m.captured(1).toInt();
                                 }
                                 return indexes.size() >= 5;
                             }()),
                             20000);
    AdReleaseControl(c);
    for (int i = 1; i < indexes.size(); ++i)
        QCOMPARE(indexes[i], indexes[i - 1] % 3 + 1); // ..., 2, 3, 1, 2, ...
    QVERIFY(indexes.contains(3) && indexes.contains(1));
}

void ControlTest::animatedBannersRotateWhileVisible_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("30 x 20") << QSize(30, 20);
    QTest::newRow("smaller than the probe margins") << QSize(6, 4);
}

void ControlTest::animatedBannersRotateWhileVisible() {
    // Frames with delays make the worker run its visibility check; a banner in plain view must
    // still use up its display time and make way for the next one.
    QFETCH(QSize, size);
    const int bw = size.width(), bh = size.height();
    testgif::Writer g(bw, bh, {0xFF0000, 0x00FF00, 0x0000FF});
    for (int f = 0; f < 2; ++f) {
        g.control(10, -1);
        g.image(0, 0, bw, bh, testgif::solid(bw, bh, uint8_t(f + 1)));
    }
    const std::string image = gifString(g.finish());
    LoopServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>3PLEXO</TITLE>");
        if (path.rfind("/cgi-bin/adreq?", 0) == 0)
            return page("<TITLE>20PLEXO</TITLE><IMG SRC=\"/anim.gif\">");
        return image;
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 20, 20, 0, 0);
    auto descriptions = [&] {
        int n = 0;
        for (const std::string& p : server.paths())
            n += p.rfind("/cgi-bin/adreq?", 0) == 0;
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(descriptions() >= 4, 20000);
    QCOMPARE(AdGetState(c), 2);
    if (bw < 12) { // the cover below would hide all of it, and hidden widgets get no paints
        AdReleaseControl(c);
        return;
    }

    // A window over one corner: the banner keeps animating but its display time stands still.
    QWidget* banner = bannerOf(host_.get());
    PaintLog paints;
    banner->installEventFilter(&paints);
    QWidget cover(host_.get());
    cover.setAutoFillBackground(true);
    cover.setGeometry(15, 15, 12, 12);
    cover.show();
    cover.raise();
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 3, 20000);
    const int held = descriptions(); // one may have been under way when the cover came
    const int painted = paints.count;
    QTRY_VERIFY_WITH_TIMEOUT(paints.count >= painted + 20, 20000); // several display times
    QCOMPARE(descriptions(), held);

    cover.hide();
    QTRY_VERIFY_WITH_TIMEOUT(descriptions() > held, 20000);
    AdReleaseControl(c);
}

void ControlTest::updateOfferIsNeverDownloaded() {
    LoopServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>1PLEXO</TITLE>");
        if (path.rfind("/cgi-bin/adreq?", 0) == 0)
            return page("<TITLE>9PLEXO</TITLE><IMG SRC=\"/setup/update.EXE\">");
        return std::string("MZ");
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 10, 10);
    QTRY_VERIFY(server.paths().size() >= 4);
    AdReleaseControl(c);
    for (const std::string& p : server.paths())
        QVERIFY2(p.find("EXE") == std::string::npos, p.c_str());
}

void ControlTest::updateOffersAloneCountAsNothingReceived() {
    // Three banners, every one an update offer: after one round of descriptions the control
    // goes offline and asks for the list again only after its pause, not ten times a second.
    LoopServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>3PLEXO</TITLE>");
        return page("<TITLE>9PLEXO</TITLE><IMG SRC=\"/setup/update.exe\">");
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 10, 10);
    auto count = [&](const char* prefix) {
        int n = 0;
        for (const std::string& p : server.paths())
            n += p.rfind(prefix, 0) == 0;
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(count("/cgi-bin/conreq?") >= 3, 20000);
    AdReleaseControl(c);
    const int lists = count("/cgi-bin/conreq?"), descriptions = count("/cgi-bin/adreq?");
    QVERIFY2(
        descriptions <= 3 * lists,
        qPrintable(QStringLiteral("%1 descriptions for %2 lists").arg(descriptions).arg(lists)));
    QVERIFY(host_->states.mid(0, 3) == QList<int>({1, 2, 3}));
}

void ControlTest::displayTimeZeroGoesOffline() {
    LoopServer server([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>2PLEXO</TITLE>");
        return page("<TITLE>0PLEXO</TITLE><IMG SRC=\"/b.gif\">");
    });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 3, 3, 0, 0);
    const testgif::Bytes b = solidGif(17, 9, 0x00FF00);
    QCOMPARE(AdInsertGIFFromMemory(c, b.data(), int32_t(b.size()), nullptr), 1);
    // Online, a description with nothing to show, offline with the inserted image; and the
    // same again at the next list request.
    QTRY_VERIFY_WITH_TIMEOUT(host_->states.size() >= 6, 20000);
    QCOMPARE(host_->states.mid(0, 6), QList<int>({1, 2, 3, 1, 2, 3}));
    QTRY_COMPARE(bannerOf(host_.get())->size(), QSize(17, 9));
    for (const std::string& p : server.paths())
        QVERIFY2(p != "/b.gif", "an image with display time 0 is not fetched");
    AdReleaseControl(c);
}

void ControlTest::reachesTheServerByNameOrThroughAProxy_data() {
    QTest::addColumn<QString>("server"); // %1: the test server's port
    QTest::addColumn<QString>("proxy");  // the same
    QTest::addColumn<QString>("noProxy");
    QTest::addColumn<QString>("requested");
    // Names are looked up by the library itself; a proxy looks up the banner server's name.
    QTest::newRow("by name") << "localhost:%1"
                             << ""
                             << ""
                             << "/cgi-bin/conreq?";
    QTest::newRow("through a proxy") << "banner.invalid"
                                     << "http://127.0.0.1:%1"
                                     << ""
                                     << "http://banner.invalid/cgi-bin/conreq?";
    QTest::newRow("proxy not for this host") << "localhost:%1"
                                             << "http://127.0.0.1:1"
                                             << "example.org,localhost"
                                             << "/cgi-bin/conreq?";
}

void ControlTest::reachesTheServerByNameOrThroughAProxy() {
    QFETCH(QString, server);
    QFETCH(QString, proxy);
    QFETCH(QString, noProxy);
    QFETCH(QString, requested);
    LoopServer loop([](const std::string& path) -> std::optional<std::string> {
        if (path.find("/cgi-bin/conreq?") != std::string::npos)
            return page("<TITLE>1PLEXO</TITLE>");
        return std::nullopt;
    });
    const QString port = QString::number(loop.port());
    const QByteArray savedNoProxy = qgetenv("no_proxy");
    qputenv("KORVELHTML_BANNER_SERVER", server.arg(port).toLatin1());
    qputenv("http_proxy", proxy.arg(port).toLatin1());
    qputenv("no_proxy", noProxy.toLatin1());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(host_->states.size() >= 2, 20000);
    AdReleaseControl(c);
    qunsetenv("http_proxy");
    qputenv("no_proxy", savedNoProxy);
    QCOMPARE(host_->states.mid(0, 2), QList<int>({1, 2}));
    QVERIFY(!loop.paths().empty());
    QVERIFY2(QString::fromStdString(loop.paths().front()).startsWith(requested),
             loop.paths().front().c_str());
}

void ControlTest::slowServerDoesNotHoldUpOtherBanners_data() {
    QTest::addColumn<int>("everyMs");
    QTest::addColumn<int>("chunk");
    // Limits are shortened for the test: too slow is under 1 KB in 300 ms, a reply is cut
    // after 1.5 s.
    QTest::newRow("a byte at a time") << 100 << 1;
    QTest::newRow("steady, endless") << 50 << 1500;
}

void ControlTest::slowServerDoesNotHoldUpOtherBanners() {
    QFETCH(int, everyMs);
    QFETCH(int, chunk);
    billbrd32_test_set_transfer_limits(300, 1500);
    // The slow reply does carry a banner count; only a reply read to its end may give it.
    LoopServer slow(
        [](const std::string&) {
            return std::optional<std::string>(page("<TITLE>1PLEXO</TITLE>" + QByteArray(8, ' ')));
        },
        false, {everyMs, size_t(chunk), true});
    const std::string image = gifString(testgif::simpleGif(8, 8));
    LoopServer quick([&](const std::string& path) -> std::optional<std::string> {
        if (path.rfind("/cgi-bin/conreq?", 0) == 0) return page("<TITLE>1PLEXO</TITLE>");
        if (path.rfind("/cgi-bin/adreq?", 0) == 0)
            return page("<TITLE>5PLEXO</TITLE><IMG SRC=\"/b.gif\">");
        return image;
    });
    qputenv("KORVELHTML_BANNER_SERVER", slow.address().c_str());
    BannerControl* held = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    QTRY_COMPARE(slow.connections(), 1); // its list request holds the reply flag
    qputenv("KORVELHTML_BANNER_SERVER", quick.address().c_str());
    Host other;
    BannerControl* c = AdCreateControl(kClient, &other, 0, 0, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(AdGetState(c), 2, 10000);
    QCOMPARE(AdGetState(held), 3); // dropped, so nothing was received
    QVERIFY(!host_->states.contains(2));
    AdReleaseControl(c);
    AdReleaseControl(held);
}

void ControlTest::offlineShowsInsertedImagesInOrder() {
    LoopServer server(
        [](const std::string&) { return std::optional<std::string>(page("<TITLE>1PLEXO")); });
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    billbrd32_test_set_host_address("169.254.80.12");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 4, 4, 0, 0);
    for (int side : {10, 20, 30}) {
        const testgif::Bytes b = testgif::simpleGif(side, side, 5);
        QCOMPARE(AdInsertGIFFromMemory(c, b.data(), int32_t(b.size()), nullptr), 1);
    }
    SizeLog log;
    bannerOf(host_.get())->installEventFilter(&log);
    QTRY_VERIFY_WITH_TIMEOUT(log.sizes.count(QSize(10, 10)) >= 2, 20000);
    QList<QSize> shown;
    for (const QSize& s : log.sizes)
        if (!s.isEmpty()) shown << s;
    const int first = shown.indexOf(QSize(10, 10));
    QCOMPARE(shown.mid(first, 4), QList<QSize>({{10, 10}, {20, 20}, {30, 30}, {10, 10}}));
    QCOMPARE(AdGetState(c), 3);
    QVERIFY(host_->states.contains(3));
    QCOMPARE(server.connections(), 0); // offline: the server is never contacted

    // Back online: the periodic list request reaches the server and announces its banner.
    const int before = host_->states.size();
    billbrd32_test_set_host_address("10.1.2.3");
    QTRY_VERIFY_WITH_TIMEOUT(server.connections() > 0, 20000);
    QTRY_COMPARE(AdGetCount(c), 1u);
    QTRY_VERIFY(host_->states.mid(before).indexOf(2) > 0);
    const QList<int> later = host_->states.mid(before);
    QCOMPARE(later.at(later.indexOf(2) - 1), 1); // requesting, then online
    AdReleaseControl(c);
}

void ControlTest::collapsesWithNothingToShow() {
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 2, 76, 0, 0);
    QWidget* w = bannerOf(host_.get());
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("plexo32"));
    QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
    QTRY_COMPARE(w->size(), QSize(0, 0));
    // Sizes and positions at the ends of the 32-bit range stay a valid window.
    QCOMPARE(AdMoveWindow(c, INT32_MAX, INT32_MIN, INT32_MAX, -5, 0), 1);
    QVERIFY(w->x() > 0 && w->y() < 0 && w->width() > 0 && w->height() == 0); // not wrapped
    QCOMPARE(AdMoveWindow(c, 5, 6, 70, 20, 1), 1);
    QCOMPARE(w->geometry(), QRect(5, 6, 70, 20));
    QCOMPARE(AdShowWindow(c, 0), 1);
    QVERIFY(!w->isVisible());
    QCOMPARE(AdShowWindow(c, 5), 0);
    QVERIFY(w->isVisible());
    host_->hide(); // the banner's own flag counts, not whether the host is on screen
    QCOMPARE(AdShowWindow(c, 5), 1);
    QCOMPARE(AdShowWindow(c, 2), 1);
    QCOMPARE(AdShowWindow(c, 1), 0);
    host_->show();
    AdReleaseControl(c);
    QVERIFY(!bannerOf(host_.get()));
}

void ControlTest::sameSizeImageLeavesTheWindowAsItIs() {
    // Two inserted images of one size: the second is shown into the canvas already set up,
    // and the window keeps the place and size the host gave it meanwhile.
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 4, 4, 0, 0);
    const testgif::Bytes red = solidGif(30, 30, 0xFF0000), green = solidGif(30, 30, 0x00FF00);
    QCOMPARE(AdInsertGIFFromMemory(c, red.data(), int32_t(red.size()), nullptr), 1);
    QCOMPARE(AdInsertGIFFromMemory(c, green.data(), int32_t(green.size()), nullptr), 1);
    QWidget* w = bannerOf(host_.get());
    auto colour = [&] {
        const QImage shot = w->grab().toImage();
        return shot.valid(10, 10) ? shot.pixel(10, 10) & 0xFFFFFF : 0u;
    };
    QTRY_COMPARE_WITH_TIMEOUT(colour(), 0xFF0000u, 20000);
    QCOMPARE(w->geometry(), QRect(4, 4, 30, 30));
    QCOMPARE(AdMoveWindow(c, 100, 90, 50, 40, 1), 1);
    QTRY_COMPARE_WITH_TIMEOUT(colour(), 0x00FF00u, 20000);
    QCOMPARE(w->geometry(), QRect(100, 90, 50, 40));
    AdReleaseControl(c);
}

void ControlTest::paintingNeverWaitsForAFrameBeingDrawn() {
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    const testgif::Bytes anim = bigCanvas(600, 400, 4);
    QCOMPARE(AdInsertGIFFromMemory(c, anim.data(), int32_t(anim.size()), nullptr), 1);
    QTRY_COMPARE_WITH_TIMEOUT(bannerOf(host_.get())->size(), QSize(600, 400), 20000);
    billbrd32_test_hold_frames(1);
    QTRY_COMPARE(billbrd32_test_frames_held(), 1); // the worker is halfway through a frame
    // Should painting wait for that frame, the frame would be let go only here, after 3 s.
    std::atomic<bool> painted{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 150 && !painted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        billbrd32_test_hold_frames(0);
    });
    bannerOf(host_.get())->repaint();
    const int stillHeld = billbrd32_test_frames_held();
    painted = true;
    watchdog.join();
    QCOMPARE(stillHeld, 1);
    AdReleaseControl(c);
}

void ControlTest::framesShareOneRepaint() {
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    const testgif::Bytes anim = bigCanvas(40, 30, 50);
    QCOMPARE(AdInsertGIFFromMemory(c, anim.data(), int32_t(anim.size()), nullptr), 1);
    QWidget* w = bannerOf(host_.get());
    QTRY_COMPARE_WITH_TIMEOUT(w->size(), QSize(40, 30), 20000);
    QTRY_VERIFY(billbrd32_test_frames_drawn(c) > 2);
    // The GUI thread is busy while the animation moves on a dozen frames...
    const int advanced = billbrd32_test_frames_advanced(c);
    const int drawn = billbrd32_test_frames_drawn(c);
    QElapsedTimer busy;
    busy.start();
    while (billbrd32_test_frames_advanced(c) < advanced + 12 && busy.elapsed() < 20000)
        std::this_thread::yield();
    QVERIFY(billbrd32_test_frames_advanced(c) >= advanced + 12);
    // ...of which the worker draws only the one whose repaint is already waiting...
    QVERIFY2(
        billbrd32_test_frames_drawn(c) <= drawn + 1,
        qPrintable(QStringLiteral("%1 more drawn").arg(billbrd32_test_frames_drawn(c) - drawn)));
    // ...and the GUI catches up with one paint, after which the newest frame is drawn.
    const int owed = billbrd32_test_frames_drawn(c);
    PaintLog paints;
    w->installEventFilter(&paints);
    QTRY_VERIFY(paints.count >= 1);
    QVERIFY2(paints.count <= 2, qPrintable(QString::number(paints.count)));
    QTRY_VERIFY(billbrd32_test_frames_drawn(c) > owed);
    AdReleaseControl(c);
}

void ControlTest::controlHoldsAtMost32MbOfFrames() {
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    // The report's picture: 1.2 KB that would ask for 256 MB.
    const testgif::Bytes huge = bigCanvas(4096, 4096, 16);
    QCOMPARE(AdInsertGIFFromMemory(c, huge.data(), int32_t(huge.size()), nullptr), 0);
    const testgif::Bytes half = bigCanvas(2048, 2048, 4); // 16 MB of frames
    QCOMPARE(AdInsertGIFFromMemory(c, half.data(), int32_t(half.size()), nullptr), 1);
    QCOMPARE(AdInsertGIFFromMemory(c, half.data(), int32_t(half.size()), nullptr), 1);
    const testgif::Bytes small = solidGif(10, 10, 0xFF);
    QCOMPARE(AdInsertGIFFromMemory(c, small.data(), int32_t(small.size()), nullptr), 0);
    // Another control has its own allowance.
    BannerControl* other = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    QCOMPARE(AdInsertGIFFromMemory(other, small.data(), int32_t(small.size()), nullptr), 1);

    // A file above the ceiling is refused before it is read: the same picture padded past
    // 32 MB is refused where a shorter padding is taken.
    QTemporaryDir dir;
    for (qint64 size : {qint64(1) << 20, (qint64(32) << 20) + 1}) {
        QFile f(dir.filePath(QString::number(size) + ".gif"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(small.data()), qint64(small.size()));
        QVERIFY(f.resize(size)); // sparse: no time spent writing
        f.close();
        QCOMPARE(AdInsertGIF(other, QFile::encodeName(f.fileName()).constData(), nullptr),
                 size < (qint64(32) << 20) ? 1 : 0);
    }
    AdReleaseControl(other);
    AdReleaseControl(c);
}

void ControlTest::insertLeavesDecodingToTheLibrarysThreads() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's allocator keeps its own accounts of memory");
#endif
    billbrd32_test_set_host_address("127.0.0.1"); // offline: inserted images are shown
    billbrd32_test_hold_decoding(1);
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    // Inserting checks the file and returns: the host's thread spends no time on the 32 MB of
    // frames it decodes to...
    const testgif::Bytes big = bigCanvas(2048, 2048, 8);
    const long before = residentMb();
    QCOMPARE(AdInsertGIFFromMemory(c, big.data(), int32_t(big.size()), nullptr), 1);
    QTRY_COMPARE(billbrd32_test_decodes_held(), 1);
    const long after = residentMb();
    QVERIFY2(after - before < 16, qPrintable(QStringLiteral("%1 -> %2 MB").arg(before).arg(after)));
    // ...which count against the ceiling all the same...
    const testgif::Bytes small = solidGif(10, 10, 0xFF);
    QCOMPARE(AdInsertGIFFromMemory(c, small.data(), int32_t(small.size()), nullptr), 0);
    // ...and are decoded and shown beside the host's thread.
    QWidget* banner = bannerOf(host_.get());
    QVERIFY(banner->size() != QSize(2048, 2048));
    billbrd32_test_hold_decoding(0);
    QTRY_COMPARE_WITH_TIMEOUT(banner->size(), QSize(2048, 2048), 20000);
    AdReleaseControl(c);

    // A file waiting to be decoded counts as what it holds when that is more than its frames.
    c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    const testgif::Bytes padded = paddedGif(size_t(20) << 20);
    QCOMPARE(AdInsertGIFFromMemory(c, padded.data(), int32_t(padded.size()), nullptr), 1);
    QCOMPARE(AdInsertGIFFromMemory(c, padded.data(), int32_t(padded.size()), nullptr), 0);
    QCOMPARE(AdInsertGIFFromMemory(c, small.data(), int32_t(small.size()), nullptr), 1);
    AdReleaseControl(c);
}

void ControlTest::releaseGivesTheMemoryBack() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the sanitizer's allocator keeps freed memory in quarantine");
#endif
    billbrd32_test_set_host_address("127.0.0.1");
    {
        // A host that once freed a large block: the C library then serves blocks up to that
        // size from its heaps (the worker threads' included) instead of mapping each alone.
        std::vector<char> large(size_t(30) << 20, 1);
        QVERIFY(large.back() == 1);
    }
    const long before = residentMb();
    // Large animations on show (drawn by the worker threads), and hundreds of images of about
    // 100 KB each among the host's own allocations: freed, they lie inside the heap rather
    // than at its end. Twice over, so that what one round leaves behind would add up.
    const testgif::Bytes small = bigCanvas(100, 100, 10);
    const testgif::Bytes large = bigCanvas(2048, 2048, 2);
    std::vector<std::unique_ptr<char[]>> hostData;
    for (int round = 0; round < 2; ++round) {
        QList<BannerControl*> made;
        for (int i = 0; i < 4; ++i) {
            BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
            made << c;
            QCOMPARE(AdInsertGIFFromMemory(c, large.data(), int32_t(large.size()), nullptr), 1);
            for (int k = 0; k < 200; ++k) {
                QCOMPARE(AdInsertGIFFromMemory(c, small.data(), int32_t(small.size()), nullptr), 1);
                hostData.push_back(std::make_unique<char[]>(64));
            }
        }
        for (BannerControl* c : made) {
            QTRY_VERIFY_WITH_TIMEOUT(billbrd32_test_frames_drawn(c) >= 3, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(billbrd32_test_inserted_pending(c), 0, 20000);
        }
        const long peak = residentMb();
        QVERIFY2(peak - before >= 100,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(peak)));
        for (BannerControl* c : made)
            AdReleaseControl(c);
        const long after = residentMb();
        QVERIFY2(after - before <= 16,
                 qPrintable(QStringLiteral("%1 -> %2 -> %3 MB").arg(before).arg(peak).arg(after)));
    }
}

void ControlTest::insertValidatesInput() {
    billbrd32_test_set_host_address("0.0.0.0");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    const QByteArray junk("GIF88a this is not a picture");
    QCOMPARE(AdInsertGIFFromMemory(c, junk.constData(), int32_t(junk.size()), nullptr), 0);
    QCOMPARE(AdInsertGIFFromMemory(c, nullptr, 10, nullptr), 0);
    QCOMPARE(AdInsertGIF(c, "/nonexistent/banner.gif", nullptr), 0);
    const testgif::Bytes whole = testgif::simpleGif(4, 4);
    QCOMPARE(AdInsertGIFFromMemory(c, whole.data(), -int32_t(whole.size()), nullptr), 0);
    QCOMPARE(AdInsertGIFFromMemory(c, whole.data(), int32_t(whole.size()) - 1, nullptr), 0);
    // Neither a folder nor a pipe nobody writes to may hold up the host.
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("banner.gif"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QCOMPARE(AdInsertGIF(c, fifo.constData(), nullptr), 0);
    QCOMPARE(AdInsertGIF(c, QFile::encodeName(dir.path()).constData(), nullptr), 0);
    QCOMPARE(AdInsertGIF(c, KORVEL_FIXTURES "/banner/patch_transparent.gif", "http://127.0.0.1/"),
             1);
    const testgif::Bytes b = testgif::simpleGif(2, 2);
    int added = 1;
    while (AdInsertGIFFromMemory(c, b.data(), int32_t(b.size()), nullptr) == 1 && added < 1000)
        ++added;
    QCOMPARE(added, 256);
    AdReleaseControl(c);
    // A released handle is no longer a control.
    QCOMPARE(AdGetState(c), 0);
    QCOMPARE(AdInsertGIFFromMemory(c, b.data(), int32_t(b.size()), nullptr), 0);

    // Without a parent there is no child window, and no stray top-level one either.
    BannerControl* orphan = AdCreateControl(kClient, nullptr, 0, 0, 10, 10);
    QVERIFY(orphan);
    for (QWidget* top : QApplication::topLevelWidgets())
        QVERIFY(top->objectName() != QLatin1String("plexo32"));
    QCOMPARE(AdShowWindow(orphan, 5), 0);
    QCOMPARE(AdInsertGIFFromMemory(orphan, b.data(), int32_t(b.size()), nullptr), 1);
    QCOMPARE(AdReleaseControl(orphan), 1);

    // No identifier, or one far past its 255 bytes: a control all the same.
    const QByteArray longId(5000, 'x');
    billbrd32_test_set_host_address("10.1.2.3");
    qputenv("KORVELHTML_BANNER_SERVER", "127.0.0.1:1"); // nothing listens there
    for (const char* id : {static_cast<const char*>(nullptr), longId.constData()}) {
        BannerControl* odd = AdCreateControl(id, host_.get(), 0, 0, 10, 10);
        QVERIFY(odd);
        QTRY_COMPARE(AdGetState(odd), 3);
        QCOMPARE(AdReleaseControl(odd), 1);
    }
}

void ControlTest::clickOpensOnlyWebAddresses_data() {
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("http") << QByteArray("http://127.0.0.1/ad?x=1") << "http://127.0.0.1/ad?x=1";
    QTest::newRow("https") << QByteArray("https://127.0.0.1/") << "https://127.0.0.1/";
    QTest::newRow("local file") << QByteArray("file:///etc/passwd") << QString();
    QTest::newRow("program") << QByteArray("/usr/bin/xterm") << QString();
    QTest::newRow("script") << QByteArray("javascript:alert(1)") << QString();
    QTest::newRow("default link") << QByteArray() << "http://127.0.0.1:1/";
}

void ControlTest::clickOpensOnlyWebAddresses() {
    QFETCH(QByteArray, link);
    QFETCH(QString, opened);
    UrlRecorder rec;
    for (const char* scheme : {"http", "https", "file", "javascript"})
        QDesktopServices::setUrlHandler(scheme, &rec, "open");
    qputenv("KORVELHTML_BANNER_SERVER", "127.0.0.1:1");
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 0, 0);
    const testgif::Bytes b = testgif::simpleGif(30, 30);
    QCOMPARE(AdInsertGIFFromMemory(c, b.data(), int32_t(b.size()),
                                   link.isNull() ? nullptr : link.constData()),
             1);
    QWidget* w = bannerOf(host_.get());
    QTRY_COMPARE(w->size(), QSize(30, 30));
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
    for (const char* scheme : {"http", "https", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(scheme);
    AdReleaseControl(c);
    if (opened.isEmpty())
        QVERIFY(rec.opened.isEmpty());
    else
        QCOMPARE(rec.opened, QList<QUrl>({QUrl(opened)}));
}

void ControlTest::releaseEndsWhileTheServerHangs() {
    LoopServer server([](const std::string&) { return std::nullopt; }, /*hang=*/true);
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 2, 76, 0, 0);
    QCOMPARE(AdGetState(c), 1);
    QCOMPARE(AdGetCount(c), 0u);
    QCOMPARE(bannerOf(host_.get())->geometry(), QRect(2, 76, 1, 1));
    QTRY_COMPARE(server.connections(), 1); // the list request is in flight
    // The "asking" state was announced before the request went out; let it arrive first.
    QTRY_COMPARE(host_->states, QList<int>({1}));
    QElapsedTimer t;
    t.start();
    QCOMPARE(AdReleaseControl(c), 1);
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(billbrd32_test_live_workers(), 0); // ended, not abandoned
    QVERIFY(!bannerOf(host_.get()));
    // Released before it answered: no more notifications reach the host.
    const int before = host_->states.size();
    QCoreApplication::processEvents();
    QCOMPARE(host_->states.size(), before);
}

void ControlTest::destroyingTheParentReleases() {
    LoopServer server([](const std::string&) { return std::nullopt; }, /*hang=*/true);
    qputenv("KORVELHTML_BANNER_SERVER", server.address().c_str());
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 10, 10);
    QTRY_COMPARE(server.connections(), 1);
    QCOMPARE(billbrd32_test_live_workers(), 1);
    host_.reset();
    QCOMPARE(billbrd32_test_live_workers(), 0);
    QCOMPARE(AdGetState(c), 0); // the handle is gone with its window
}

void ControlTest::closingTheWindowReleases() {
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 0, 0, 10, 10);
    QVERIFY(bannerOf(host_.get())->close());
    QCOMPARE(billbrd32_test_live_workers(), 0);
    QCOMPARE(AdGetState(c), 0);
    QTRY_VERIFY(!bannerOf(host_.get())); // no window of the library stays behind, hidden
}

void ControlTest::otherThreadsLeaveTheWindowAlone() {
    billbrd32_test_set_host_address("127.0.0.1");
    BannerControl* c = AdCreateControl(kClient, host_.get(), 3, 4, 10, 10);
    QPointer<QWidget> w = bannerOf(host_.get());
    int32_t shown = -1, moved = -1, released = -1;
    std::thread([&] {
        shown = AdShowWindow(c, 0);
        moved = AdMoveWindow(c, 0, 0, 50, 50, 1);
        released = AdReleaseControl(c);
    }).join();
    QCOMPARE(shown, 0);
    QCOMPARE(moved, 0);
    QCOMPARE(released, 1);
    QCOMPARE(billbrd32_test_live_workers(), 0);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->geometry(), QRect(3, 4, 10, 10));
    QTRY_VERIFY(!w); // removed by the GUI thread
}

void ControlTest::unloadingWaitsForEveryWorker() {
#ifdef BILLBRD32_STATIC_TEST
    QSKIP("the sanitizer build links the library statically");
#else
    // In helper processes, as a foreign host: release while the worker waits 6 s for a slow
    // name server, or is held 6.5 s by a step that cannot be interrupted, or never release;
    // then unload the library and live on past the moment a thread left behind would have
    // woken up. And with the shipped library: release from another thread while an animation
    // plays, then unload before the GUI thread handles any event.
    struct Run {
        const char* scenario;
        const char* ms;
        const char* library;
        std::unique_ptr<QProcess> process;
    } runs[] = {{"slow-lookup", "6000", BANNER_TESTING_LIBRARY, nullptr},
                {"hold", "6500", BANNER_TESTING_LIBRARY, nullptr},
                {"unreleased", "1000", BANNER_TESTING_LIBRARY, nullptr},
                {"other-thread", "1000", KORVEL_BIN_DIR "/libbillbrd32.so", nullptr}};
    for (Run& r : runs) {
        r.process = std::make_unique<QProcess>();
        r.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        r.process->start(QStringLiteral(BANNER_UNLOAD_HOST),
                         {QString::fromLocal8Bit(r.library), r.scenario, r.ms});
    }
    QHash<QString, QHash<QString, QString>> results;
    for (Run& r : runs) {
        QVERIFY(r.process->waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(r.process->readAllStandardOutput());
        const QString what = QStringLiteral("%1:\n%2").arg(QLatin1String(r.scenario), out);
        // No crash after unloading.
        QVERIFY2(r.process->exitStatus() == QProcess::NormalExit, qPrintable(what));
        QVERIFY2(r.process->exitCode() == 0, qPrintable(what));
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
            results[r.scenario][line.section('=', 0, 0)] = line.section('=', 1);
    }
    const auto& slow = results["slow-lookup"];
    QCOMPARE(slow["lookup_waiting"], QStringLiteral("1"));
    QCOMPARE(slow["release"], QStringLiteral("1"));
    QCOMPARE(slow["workers_after_release"], QStringLiteral("0")); // it walked away from the lookup
    QCOMPARE(slow["mapped_after_unload"], QStringLiteral("0"));
    QCOMPARE(slow["survived"], QStringLiteral("1"));
    const auto& hold = results["hold"];
    QCOMPARE(hold["release"], QStringLiteral("1"));
    QCOMPARE(hold["workers_after_release"], QStringLiteral("1")); // release gave up waiting
    QVERIFY(hold["release_ms"].toInt() >= 5000);
    QCOMPARE(hold["mapped_after_unload"], QStringLiteral("0"));
    QCOMPARE(hold["survived"], QStringLiteral("1"));
    // A host that never released its control: unloading took the window and the worker along.
    const auto& unreleased = results["unreleased"];
    QCOMPARE(unreleased["workers_after_release"], QStringLiteral("1"));
    QCOMPARE(unreleased["mapped_after_unload"], QStringLiteral("0"));
    QCOMPARE(unreleased["windows_after_unload"], QStringLiteral("0"));
    QCOMPARE(unreleased["survived"], QStringLiteral("1"));
    // Released from another thread: nothing of the library was left queued for the GUI thread.
    const auto& otherThread = results["other-thread"];
    QCOMPARE(otherThread["inserted"], QStringLiteral("1"));
    QCOMPARE(otherThread["shown"], QStringLiteral("1"));
    QCOMPARE(otherThread["release"], QStringLiteral("1"));
    QCOMPARE(otherThread["mapped_after_unload"], QStringLiteral("0"));
    QCOMPARE(otherThread["windows_after_unload"], QStringLiteral("0"));
    QCOMPARE(otherThread["survived"], QStringLiteral("1"));
#endif
}

QTEST_MAIN(ControlTest)
#include "tst_control.moc"
