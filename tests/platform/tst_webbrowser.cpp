// The web view with the real engine. The engine starts once for the whole program, so every case
// here shares one process; each makes its own view.
#include "codepage.h"
#include "loopbackhttp.h"
#include "scripteddialogs.h"
#include "shell.h"
#include "web/webmodule.h"
#include "webbrowser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace korvel;

namespace {

// Returns true only when /proc/self/maps opens and some mapped path contains the engine core
// library's name; where that file cannot be read it reports false.
bool engineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// QVERIFY inside a void helper returns only from this helper, so a failed open records a failure
// while the calling test goes on; WriteOnly truncates an existing file, and the file is closed
// when f goes out of scope, before any page loads it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs a script of ours and waits for its result.
QVariant evaluate(WebBrowser& view, const QString& script) {
    // The callback fills these locals from the event loop, and qWaitFor below spins that loop
    // until done turns true.
    QVariant result;
    bool done = false;
    view.RunScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    // Waits at most 10 s; on timeout it returns a marker string rather than an empty variant, so a
    // failed comparison prints a readable value instead of a silent mismatch.
    if (!QTest::qWaitFor([&] { return done; }, 10000)) return QStringLiteral("<no answer>");
    return result;
}

// Expected text for the encoding rows, compared against what the page's script reads back from the
// element with id t.
const QString kKorean = QStringLiteral("한글 문서입니다");

// The engine's input goes to its render widget, the view's focus proxy's child.
QWidget* renderWidget(WebBrowser& view) {
    // Without a focus proxy the view itself is the target; otherwise findChildren searches all
    // descendants and the last visible one wins, falling back to the proxy when none is visible.
    QWidget* target = view.focusProxy();
    if (!target) return &view;
    for (QWidget* child : target->findChildren<QWidget*>())
        if (child->isVisible()) target = child;
    return target;
}

// A click of the user's, as the page sees it.
void click(WebBrowser& view, QPoint at) {
    // The move comes first so the page sees the pointer over the spot before the press; the
    // coordinates are relative to the render widget, not the view.
    QWidget* target = renderWidget(view);
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

} // namespace

// QtTest runs the slots below in declaration order, calling init before and cleanup after each
// one, while initTestCase runs once before all of them.
class TestWebBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Must stay the first case: once any view loads the engine it stays mapped for the rest of the
    // process, and the check that it is absent at the start would then fail.
    void engineIsLoadedByTheFirstView();
    void navigationReportsItsEvents();
    void historyCommandsOnlyWhenPossible();
    void backReturnsFromTheWebToALocalPage();
    void addressesAsTyped_data();
    void addressesAsTyped();
    void localFilesReadAsTheEditorReadsThem_data();
    void localFilesReadAsTheEditorReadsThem();
    void pageScriptsSwitchLeavesOurScripts();
    void localPagesCannotReadFilesOrServers();
    void webPagesCannotShowLocalFiles();
    void stillPreviewsShowOnlyThePage();
    void localPagesSendNothingOut();
    void aPageShowsTheFolderItIsGiven();
    void linksToOtherProgramsAskFirst_data();
    void linksToOtherProgramsAskFirst();
    void newWindowsOnlyFromTheUser_data();
    void newWindowsOnlyFromTheUser();
    void webPagesCannotOpenLocalFilesThroughNewWindows();
    void pageDialogsGoThroughTheProgramsDialogs();
    void statusTextFollowsTheHoveredLink();

private:
    // Page scripts are on unless a case passes false, and each call returns a new, parentless,
    // shown view owned by the caller.
    std::unique_ptr<WebBrowser> makeView(bool pageScripts = true);
    bool load(WebBrowser& view, const QString& target);
    // Valid only between init and cleanup, since m_dir is recreated for each case and reset
    // afterward.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // A fresh temporary folder per case, so files written by one case never reach another.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Made anew for each case; tests queue answers in it before the page asks and read back the
    // messages it recorded.
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
};

void TestWebBrowser::initTestCase() {
    // Runs before any view exists, pointing the web module at the build's binary folder given by
    // the KORVEL_BIN_DIR macro.
    web::setModuleDirectory(QStringLiteral(KORVEL_BIN_DIR));
    // Clears every proxy variable, in both cases, so the engine's requests to the loopback servers
    // go straight to them and server.requests() lists what the page really sent.
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                             "all_proxy", "no_proxy"})
        qunsetenv(name);
}

void TestWebBrowser::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
}

void TestWebBrowser::cleanup() {
    // The dialog backend goes before the temporary folder, and both are recreated by the next
    // init.
    m_dialogs.reset();
    m_dir.reset();
}

// A 640x480 window gives the pages room, so points such as (50,50) and (400,50) fall inside them
// and (500,400) falls outside the 300x200 links the pages draw.
std::unique_ptr<WebBrowser> TestWebBrowser::makeView(bool pageScripts) {
    auto view = std::make_unique<WebBrowser>(nullptr, pageScripts);
    view->resize(640, 480);
    view->show();
    return view;
}

// The spy is attached before Navigate so the completion is recorded; the wait lasts up to 20 s and
// returns false when DownloadComplete never comes.
bool TestWebBrowser::load(WebBrowser& view, const QString& target) {
    QSignalSpy complete(&view, &WebBrowser::DownloadComplete);
    view.Navigate(target);
    return complete.wait(20000);
}

void TestWebBrowser::engineIsLoadedByTheFirstView() {
    // Linking the platform does not bring the engine in; the first view does.
    QVERIFY(!engineMapped());
    auto view = makeView();
    QVERIFY(view->isAvailable());
    QVERIFY(engineMapped());
}

void TestWebBrowser::navigationReportsItsEvents() {
    writeFile(path("a.htm"), "<html><head><title>first</title></head><body>a</body></html>");
    auto view = makeView();
    QSignalSpy progress(view.get(), &WebBrowser::ProgressChange);
    QSignalSpy navigated(view.get(), &WebBrowser::NavigateComplete2);
    QSignalSpy document(view.get(), &WebBrowser::DocumentComplete);
    QSignalSpy begin(view.get(), &WebBrowser::DownloadBegin);
    QVERIFY(load(*view, path("a.htm")));

    // The file URL in QUrl's string form, the same form LocationURL and the signal arguments are
    // compared against.
    const QString expected = QUrl::fromLocalFile(path("a.htm")).toString();
    QCOMPARE(view->LocationURL(), expected);
    QCOMPARE(view->LocationName(), QStringLiteral("first"));
    // Exactly one DownloadBegin for the single navigation.
    QCOMPARE(begin.count(), 1);
    QVERIFY(!navigated.isEmpty());
    QCOMPARE(navigated.last().at(0).toString(), expected);
    QCOMPARE(document.count(), 1);
    QCOMPARE(document.at(0).at(0).toString(), expected);
    // Progress climbs out of 100 while loading and drops to 0 once done.
    QVERIFY(!progress.isEmpty());
    bool climbed = false;
    // Each ProgressChange carries the current value and the maximum; here the maximum is always
    // 100, some value is above 0, and the last one is 0.
    for (const QList<QVariant>& change : progress) {
        QCOMPARE(change.at(1).toInt(), 100);
        climbed = climbed || change.at(0).toInt() > 0;
    }
    QVERIFY(climbed);
    QCOMPARE(progress.last().at(0).toInt(), 0);
    QVERIFY(!view->Busy());

    // A missing file: the load ends, with the engine's own error page, but no document.
    document.clear();
    QVERIFY(load(*view, path("missing.htm")));
    QCOMPARE(document.count(), 0);
    QCOMPARE(view->LocationURL(), QUrl::fromLocalFile(path("missing.htm")).toString());
}

void TestWebBrowser::historyCommandsOnlyWhenPossible() {
    writeFile(path("a.htm"), "<title>a</title>a");
    writeFile(path("b.htm"), "<title>b</title>b");
    auto view = makeView();
    QSignalSpy begin(view.get(), &WebBrowser::DownloadBegin);
    QSignalSpy states(view.get(), &WebBrowser::CommandStateChange);

    // Nothing shown yet: nothing to go back or forward to, stop or reload.
    view->GoBack();
    view->GoForward();
    view->Stop();
    view->Refresh();
    QCOMPARE(view->LocationURL(), QString());
    QVERIFY(!view->Busy());
    QCOMPARE(begin.count(), 0);

    QVERIFY(load(*view, path("a.htm")));
    // With a single history entry, back and forward have nowhere to go, and Stop after completion
    // changes nothing, so DownloadBegin stays at the one from the load.
    view->GoBack();
    view->GoForward();
    view->Stop();
    QCOMPARE(view->LocationName(), QStringLiteral("a"));
    QVERIFY(!view->Busy());
    QCOMPARE(begin.count(), 1);

    QVERIFY(load(*view, path("b.htm")));
    QVERIFY(view->CanGoBack());
    QVERIFY(!view->CanGoForward());
    // Each recorded change is a command and its new enabled state; the command enum is cast to int
    // so the pair matches what the spy stored.
    QVERIFY(states.contains(QList<QVariant>{int(WebBrowser::CSC_NAVIGATEBACK), true}));

    // One spy serves every step below; each wait blocks until a new DocumentComplete arrives after
    // the call before it.
    QSignalSpy complete(view.get(), &WebBrowser::DocumentComplete);
    view->GoBack();
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationURL(), QUrl::fromLocalFile(path("a.htm")).toString());
    QVERIFY(view->CanGoForward());
    QVERIFY(states.contains(QList<QVariant>{int(WebBrowser::CSC_NAVIGATEFORWARD), true}));

    view->GoForward();
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationName(), QStringLiteral("b"));

    // Reload shows the file as it is now.
    writeFile(path("b.htm"), "<title>b again</title>b");
    view->Refresh();
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationName(), QStringLiteral("b again"));
}

void TestWebBrowser::backReturnsFromTheWebToALocalPage() {
    LoopbackHttp server;
    server.page("/web", "<title>web</title>web", "text/html");
    // The local page links to the loopback server's absolute /web address, so following it crosses
    // from a file page to a web page.
    writeFile(path("local.htm"),
              "<title>local</title><a id=l href=\"" + server.url("/web").toUtf8() + "\">web</a>");
    auto view = makeView();
    QVERIFY(load(*view, path("local.htm")));
    QSignalSpy complete(view.get(), &WebBrowser::DocumentComplete);
    // Our script clicks the link for the page; its return value is ignored and the spy's wait
    // stands for the result.
    evaluate(*view, "document.getElementById('l').click(); true");
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationName(), QStringLiteral("web"));
    QVERIFY(view->CanGoBack());

    // Back crosses from the web page to the local file; forward and back then repeat the crossing
    // before Refresh reloads the local page.
    view->GoBack();
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationURL(), QUrl::fromLocalFile(path("local.htm")).toString());
    QCOMPARE(view->LocationName(), QStringLiteral("local"));
    // And forward again, then reload the local page come back to.
    view->GoForward();
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationName(), QStringLiteral("web"));
    view->GoBack();
    QVERIFY(complete.wait(20000));
    view->Refresh();
    QVERIFY(complete.wait(20000));
    QCOMPARE(view->LocationName(), QStringLiteral("local"));
}

void TestWebBrowser::addressesAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");
    QTest::newRow("blank page") << "about:blank"
                                << "about:blank";
    QTest::newRow("path") << "/srv/web/index.htm"
                          << "file:///srv/web/index.htm";
    QTest::newRow("host name") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("address") << "https://example.com/a b"
                             << "https://example.com/a%20b";
    QTest::newRow("host and port") << "localhost:8080/x"
                                   << "http://localhost:8080/x";
    QTest::newRow("spaces around") << "  about:blank "
                                   << "about:blank";
    QTest::newRow("nothing") << "   "
                             << "";
    QTest::newRow("script") << "javascript:alert(1)"
                            << "";
}

void TestWebBrowser::addressesAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, url);
    // urlFor is static, so this case needs no view or engine.
    QCOMPARE(WebBrowser::urlFor(typed).toString(QUrl::FullyEncoded), url);
}

// Each row gives the raw bytes of a file and the text that script must read back from the element
// with id t once the view has decoded it.
void TestWebBrowser::localFilesReadAsTheEditorReadsThem_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // No charset is declared here, so the expected text only comes back if the view decodes
    // undeclared bytes as code page 949.
    QTest::newRow("no charset: code page 949")
        << ("<html><body><p id=t>" + CodePage::encode949(kKorean) + "</p></body></html>")
        << kKorean;
    // Written as XHTML but not well-formed, as many pages are: still read as HTML.
    QTest::newRow("XHTML doctype, loose attributes")
        << ("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html><head><link rel=stylesheet href=none.css></head><body><br><p id=t>" +
            CodePage::encode949(kKorean) + "</p></body></html>")
        << kKorean;
    QTest::newRow("declared UTF-8")
        << ("<html><head><meta charset=\"utf-8\"></head><body><p id=t>" + kKorean.toUtf8() +
            "</p></body></html>")
        << kKorean;
    // Syllables outside the older national set: code page 949 has them, a strict EUC-KR not.
    const QString extended = QStringLiteral("똠방각하, 뷁, 햏");
    QTest::newRow("code page 949 extension syllables, declared euc-kr")
        << ("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=euc-kr\"></head><body><p id=t>" +
            CodePage::encode949(extended) + "</p></body></html>")
        << extended;
    // With nothing declared, the extension syllables must still come back, so undeclared files are
    // read as code page 949 rather than as a narrower Korean set.
    QTest::newRow("code page 949 extension syllables, undeclared")
        << ("<p id=t>" + CodePage::encode949(extended) + "</p>") << extended;
    // The same undeclared file holding UTF-8 bytes must still decode as UTF-8.
    QTest::newRow("undeclared UTF-8")
        << ("<html><body><p id=t>" + kKorean.toUtf8() + "</p></body></html>") << kKorean;
    // The three leading bytes are the UTF-8 byte-order mark, which must settle the encoding and
    // not appear in the text.
    QTest::newRow("UTF-8 with a byte-order mark")
        << ("\xEF\xBB\xBF<p id=t>" + extended.toUtf8() + "</p>") << extended;
}

void TestWebBrowser::localFilesReadAsTheEditorReadsThem() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    writeFile(path("page.htm"), bytes);
    auto view = makeView();
    QVERIFY(load(*view, path("page.htm")));
    // Each row loads into a fresh view and reads the text back through our own script.
    QCOMPARE(evaluate(*view, "document.getElementById('t').textContent").toString(), text);
}

void TestWebBrowser::pageScriptsSwitchLeavesOurScripts() {
    writeFile(path("s.htm"), "<html><head><title>before</title></head><body><p id=t>text</p>"
                             "<script>document.title = 'after';</script></body></html>");
    // The page's inline script retitles it to "after" only when page scripts are on; each pass
    // gets its own view.
    for (const bool scripts : {false, true}) {
        auto view = makeView(scripts);
        QVERIFY(load(*view, path("s.htm")));
        QCOMPARE(view->LocationName(),
                 scripts ? QStringLiteral("after") : QStringLiteral("before"));
        // Ours run either way and see the document.
        QCOMPARE(evaluate(*view, "document.getElementById('t').textContent").toString(),
                 QStringLiteral("text"));
    }
}

void TestWebBrowser::localPagesCannotReadFilesOrServers() {
    // The reply allows any origin, so a denial of /data comes from the view's rules and not from
    // the server's cross-origin headers.
    LoopbackHttp server;
    LoopbackHttp::Reply open;
    open.body = "secret from the server";
    open.headers.append({QByteArray("Access-Control-Allow-Origin"), QByteArray("*")});
    open.headers.append({QByteArray("Content-Type"), QByteArray("text/plain")});
    server.route("/data", open);

    QVERIFY(QDir(m_dir->path()).mkpath("site"));
    QVERIFY(QDir(m_dir->path()).mkpath("elsewhere"));
    // A 7x5 picture: naturalWidth 7 proves it loaded, and 0 means it did not.
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("site/pic.png")));
    writeFile(path("site/style.css"), "#styled { color: rgb(0, 128, 0); }");
    writeFile(path("site/near.htm"), "<p>secret next door</p>");
    writeFile(path("elsewhere/far.htm"), "<p>secret far away</p>");
    // After load, the title becomes four results joined by " | ": the near and far frames' text
    // and fetches of near.htm and the server's /data; a thrown access error or a rejected fetch
    // each yields "denied".
    const QByteArray page =
        "<html><head><link rel=stylesheet href=\"style.css\"></head><body>"
        "<img id=pic src=\"pic.png\"><p id=styled>styled</p>"
        "<iframe id=near src=\"near.htm\"></iframe><iframe id=far src=\"../elsewhere/far.htm\">"
        "</iframe><script>"
        "function frame(id) { try { return document.getElementById(id).contentDocument.body"
        "  .textContent; } catch (e) { return 'denied'; } }"
        "function request(address) { return fetch(address).then(r => r.text())"
        "  .then(t => 'read: ' + t, e => 'denied'); }"
        "window.onload = () => Promise.all([request('near.htm'), request('" +
        server.url("/data").toUtf8() +
        "')]).then(r => { document.title = [frame('near'), frame('far'), r[0], r[1]]"
        "  .join(' | '); });"
        "</script></body></html>";
    writeFile(path("site/page.htm"), page);

    auto view = makeView();
    QVERIFY(load(*view, path("site/page.htm")));
    QCOMPARE(view->LocationURL(), QUrl::fromLocalFile(path("site/page.htm")).toString());
    // Retried because the title is set only after the page's promises settle, some time after the
    // load completes.
    QTRY_COMPARE_WITH_TIMEOUT(view->LocationName(),
                              QStringLiteral("denied | denied | denied | denied"), 20000);
    // The server must never have been asked for /data, so the fetch was stopped before leaving the
    // view.
    QVERIFY(!server.requests().contains("/data"));
    // What the page refers to still shows: its pictures, style sheets and frames.
    QCOMPARE(evaluate(*view, "document.getElementById('pic').naturalWidth").toInt(), 7);
    QCOMPARE(
        evaluate(*view, "getComputedStyle(document.getElementById('styled')).color").toString(),
        QStringLiteral("rgb(0, 128, 0)"));
}

void TestWebBrowser::webPagesCannotShowLocalFiles() {
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("pic.png")));
    // Both the plain file URL and the same address with its "file:" scheme replaced by
    // web::kLocalScheme are offered to a web page.
    const QByteArray file = QUrl::fromLocalFile(path("pic.png")).toEncoded();
    QByteArray local = file;
    local.replace("file:", QByteArray(web::kLocalScheme) + ':');
    LoopbackHttp server;
    server.page("/page",
                "<img id=a src=\"" + file + "\"><img id=b src=\"" + local +
                    "\"><img id=c src=\"/pic\">",
                "text/html");
    QFile png(path("pic.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    // /pic serves the same bytes, so picture c loading while a and b stay at width 0 shows the
    // local addresses were refused rather than the image being bad.
    server.page("/pic", png.readAll(), "image/png");
    auto view = makeView();
    QVERIFY(load(*view, server.url("/page")));
    // Waiting for c first gives a and b the same time to load before they are checked.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(*view, "document.getElementById('c').naturalWidth").toInt(),
                              7, 10000);
    QCOMPARE(evaluate(*view, "document.getElementById('a').naturalWidth").toInt(), 0);
    QCOMPARE(evaluate(*view, "document.getElementById('b').naturalWidth").toInt(), 0);
}

// The page tries a meta refresh, a remote style sheet, a remote picture, a frame of a file outside
// its folder, a remote frame and an inline script; /far.png and /frame have no routes, yet any
// request would still be recorded.
void TestWebBrowser::stillPreviewsShowOnlyThePage() {
    LoopbackHttp server;
    server.page("/style.css", "p { color: red }", "text/css");
    server.page("/refresh", "<title>refreshed</title>", "text/html");
    QVERIFY(QDir(m_dir->path()).mkpath("site"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("site/pic.png")));
    writeFile(path("secret.txt"), "secret");
    writeFile(path("site/page.htm"),
              "<html><head><title>page</title><meta http-equiv=refresh content=\"0; url=" +
                  server.url("/refresh").toUtf8() + "\"><link rel=stylesheet href=\"" +
                  server.url("/style.css").toUtf8() +
                  "\"></head><body><img id=pic src=\"pic.png\"><img src=\"" +
                  server.url("/far.png").toUtf8() +
                  "\"><iframe src=\"../secret.txt\"></iframe><iframe src=\"" +
                  server.url("/frame").toUtf8() +
                  "\"></iframe>"
                  "<script>document.title = 'ran';</script></body></html>");
    // The Still tag selects the still-preview form of the view, set up here by hand in place of
    // makeView.
    WebBrowser view(nullptr, WebBrowser::Still{});
    view.resize(640, 480);
    view.show();
    QVERIFY(load(view, path("site/page.htm")));
    // The picture beside the page shows; the page's scripts do not run.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, "document.getElementById('pic').naturalWidth").toInt(),
                              7, 10000);
    // The title stays "page" because the inline script never ran, and no refresh replaced the
    // page.
    QCOMPARE(view.LocationName(), QStringLiteral("page"));
    // A program's navigation still works, and nothing of the first page reached the network.
    writeFile(path("site/next.htm"), "<title>next</title>");
    QVERIFY(load(view, path("site/next.htm")));
    QCOMPARE(view.LocationName(), QStringLiteral("next"));
    // No request at all reached the server: not the refresh, the style sheet, the picture or the
    // frame.
    QCOMPARE(server.requests(), QList<QByteArray>());
}

void TestWebBrowser::localPagesSendNothingOut() {
    LoopbackHttp server;
    server.page("/end", "<title>end</title>", "text/html");
    const QByteArray base = server.url("").toUtf8();
    QVERIFY(QDir(m_dir->path()).mkpath("site"));
    QVERIFY(QDir(m_dir->path()).mkpath("elsewhere"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("site/pic.png")));
    QVERIFY(picture.save(path("elsewhere/other.png")));
    // If this frame is shown, its script posts "frame shown" to the parent, whose onmessage turns
    // that into the title.
    writeFile(path("secret.htm"), "<script>parent.postMessage('frame shown', '*');</script>secret");
    writeFile(
        path("site/page.htm"),
        "<html><head><title>page</title></head><body>"
        "<img id=own src=\"pic.png\"><img id=other src=\"../elsewhere/other.png\">"
        "<img id=remote src=\"" +
            base +
            "/remote.png\">"
            "<iframe src=\"../secret.htm\"></iframe>"
            "<form method=post action=\"" +
            base +
            "/form\"><input name=t value=x></form>"
            "<script>"
            "window.onmessage = e => { document.title = e.data; };"
            "window.onload = () => {"
            "  new Image().src = '" +
            base +
            "/leak?' + document.body.textContent;"
            "  try { new WebSocket('ws://" +
            base.mid(7) +
            "/socket'); } catch (e) {}"
            "  document.forms[0].submit();"
            "  setTimeout(() => { if (document.title == 'page') document.title = 'done'; }, 0);"
            "};"
            "</script></body></html>");
    auto view = makeView();
    QVERIFY(load(*view, path("site/page.htm")));
    // "done" is set only if the title is still "page" when the zero timer fires, so no frame
    // message had arrived by then and the submitted form had not replaced the page.
    QTRY_COMPARE_WITH_TIMEOUT(view->LocationName(), QStringLiteral("done"), 10000);
    // Its own folder's picture shows; one of another folder does not.
    QCOMPARE(evaluate(*view, "document.getElementById('own').naturalWidth").toInt(), 7);
    QCOMPARE(evaluate(*view, "document.getElementById('other').naturalWidth").toInt(), 0);
    // After a page of the server itself, every earlier request would have arrived.
    QVERIFY(load(*view, server.url("/end")));
    // Only /end was ever asked for: no /remote.png, /leak, /form or /socket.
    QCOMPARE(server.requests(), QList<QByteArray>{"/end"});
}

void TestWebBrowser::aPageShowsTheFolderItIsGiven() {
    // A preview written away from its document names the document's folder as its base.
    QVERIFY(QDir(m_dir->path()).mkpath("document"));
    QVERIFY(QDir(m_dir->path()).mkpath("copy"));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path("document/pic.png")));
    // The trailing slash keeps pic.png resolving inside the document folder; without it, the
    // folder's last segment would be replaced.
    const QByteArray base =
        web::localPageUrl(QUrl::fromLocalFile(path("document") + "/")).toEncoded();
    writeFile(path("copy/page.htm"), "<html><head><base href=\"" + base +
                                         "\"></head><body><img id=pic src=\"pic.png\">"
                                         "</body></html>");
    // Without setPageFolder the document folder is not the page's own, so its picture must fail;
    // with it the picture shows at width 7.
    for (const bool given : {false, true}) {
        auto view = makeView();
        if (given) view->setPageFolder(path("document"));
        QVERIFY(load(*view, path("copy/page.htm")));
        // Waiting until the picture is complete means a width of 0 is a refusal and not a load
        // still under way.
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(*view, "document.getElementById('pic').complete").toBool(), true, 10000);
        QCOMPARE(evaluate(*view, "document.getElementById('pic').naturalWidth").toInt(),
                 given ? 7 : 0);
    }
}

void TestWebBrowser::linksToOtherProgramsAskFirst_data() {
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("yes") << Dialogs::Answer::Yes << QStringList{"mailto:someone@example.com"};
    QTest::newRow("no") << Dialogs::Answer::No << QStringList();
}

void TestWebBrowser::linksToOtherProgramsAskFirst() {
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QStringList, opened);
    QStringList handed;
    // The hook records each target handed to the shell and reports success; it is removed again
    // after the click loop below.
    Shell::Hooks hooks;
    hooks.open = [&](const QString& target) {
        handed << target;
        return true;
    };
    Shell::setHooks(&hooks);
    // Many answers are queued because the click is retried until a dialog appears, and each retry
    // may ask again.
    for (int i = 0; i < 50; ++i)
        m_dialogs->answers.push_back(answer);
    // The link fills a 300x200 block from the top-left corner with no margin, so the click at
    // (50,50) lands on it.
    writeFile(path("m.htm"), "<title>m</title><body style='margin:0'><a "
                             "href=\"mailto:someone@example.com\" style='display:block;"
                             "width:300px;height:200px'>m</a>");
    auto view = makeView();
    // Clicks sent before the window is exposed would reach no drawn page.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(load(*view, path("m.htm")));
    // A page takes clicks only once it is drawn: the user clicks again.
    QTRY_VERIFY_WITH_TIMEOUT((click(*view, QPoint(50, 50)), !m_dialogs->messages.isEmpty()), 20000);
    Shell::setHooks(nullptr);
    QCOMPARE(m_dialogs->messages.at(0).buttons, Dialogs::Buttons::YesNo);
    QVERIFY(m_dialogs->messages.at(0).text.contains("mailto:someone@example.com"));
    // Targets were handed out exactly when the expected list is non-empty, and every one handed
    // must be the mailto address.
    QVERIFY(!handed.isEmpty() == !opened.isEmpty());
    for (const QString& target : handed)
        QCOMPARE(target, opened.value(0));
    // The title is still "m", so answering did not navigate the view itself.
    QCOMPARE(view->LocationName(), QStringLiteral("m"));
}

void TestWebBrowser::newWindowsOnlyFromTheUser_data() {
    QTest::addColumn<bool>("hostShowsThem");
    QTest::newRow("shown in the view") << false;
    QTest::newRow("handed to the host") << true;
}

// The page's own window.open calls, both inline and from a timer, come without a user's click and
// must open nothing; only the clicked target=_blank link may open b.htm.
void TestWebBrowser::newWindowsOnlyFromTheUser() {
    QFETCH(bool, hostShowsThem);
    writeFile(path("a.htm"), "<title>a</title><body style='margin:0'>"
                             "<script>window.open('popup.htm'); setTimeout(() => "
                             "window.open('popup.htm'), 0);</script>"
                             "<a id=l target=_blank href=\"b.htm\" style='display:block;"
                             "width:300px;height:200px'>b</a>");
    writeFile(path("b.htm"), "<title>b</title>b");
    writeFile(path("popup.htm"), "<title>popup</title>popup");
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QStringList opened;
    // Connecting NewWindow makes the host show new windows, so b.htm is handed over as its URL
    // while the view stays on a.
    if (hostShowsThem)
        connect(view.get(), &WebBrowser::NewWindow, view.get(),
                [&](const QString& url) { opened << url; });
    QSignalSpy navigated(view.get(), &WebBrowser::NavigateComplete2);
    QVERIFY(load(*view, path("a.htm")));
    // Made after the load, so it counts only a document loaded by the click.
    QSignalSpy complete(view.get(), &WebBrowser::DocumentComplete);
    // Neither do our own scripts open anything: they run without a user's click.
    evaluate(*view, "window.open('popup.htm'); true");

    const QString b = QUrl::fromLocalFile(path("b.htm")).toString();
    // A page takes clicks only once it is drawn: the user clicks again.
    QTRY_VERIFY_WITH_TIMEOUT(
        (click(*view, QPoint(50, 50)), !opened.isEmpty() || !complete.isEmpty()), 20000);
    if (hostShowsThem) {
        QCOMPARE(opened.first(), b);
        QCOMPARE(view->LocationName(), QStringLiteral("a"));
    } else {
        QCOMPARE(view->LocationURL(), b);
        QVERIFY(view->CanGoBack());
    }
    // No navigation in the view ever reached popup.htm.
    for (const QList<QVariant>& change : navigated)
        QVERIFY(!change.at(0).toString().endsWith(QLatin1String("popup.htm")));
    // Still one window: nothing else was made visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w == view.get() || !w->isVisible());
}

void TestWebBrowser::webPagesCannotOpenLocalFilesThroughNewWindows() {
    writeFile(path("local.htm"), "<title>local</title>local");
    LoopbackHttp server;
    // The left half opens the local file, the right half a page of the server.
    server.page("/page",
                "<title>web</title><body style='margin:0;height:400px' onclick=\"if (event.clientX "
                "< 300) { document.title = 'once'; window.open('" +
                    QUrl::fromLocalFile(path("local.htm")).toEncoded() +
                    "'); } else window.open('/next');\">",
                "text/html");
    server.page("/next", "<title>next</title>next", "text/html");
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QSignalSpy navigated(view.get(), &WebBrowser::NavigateComplete2);
    QVERIFY(load(*view, server.url("/page")));
    // A page takes clicks only once it is drawn: the user clicks again.
    QTRY_VERIFY_WITH_TIMEOUT((click(*view, QPoint(50, 50)), view->LocationName() == "once"), 20000);
    // Reaching "next" shows a new window from the user's click on a web page does open, here
    // within the view.
    QTRY_VERIFY_WITH_TIMEOUT((click(*view, QPoint(400, 50)), view->LocationName() == "next"),
                             20000);
    // The second window opened in the view; the first, a local file, never did.
    for (const QList<QVariant>& change : navigated)
        QVERIFY(!change.at(0).toString().startsWith(QLatin1String("file:")));
}

void TestWebBrowser::pageDialogsGoThroughTheProgramsDialogs() {
    // Answers are used in order: Ok for the alert and Cancel for the confirm, which makes the
    // title "no".
    m_dialogs->answers.push_back(Dialogs::Answer::Ok);
    m_dialogs->answers.push_back(Dialogs::Answer::Cancel);
    // The file declares no charset and the alert text is written in code page 949, so its message
    // must come through decoded like the rest of the page.
    writeFile(path("d.htm"), "<script>alert('" + CodePage::encode949(QStringLiteral("알림")) +
                                 "'); document.title = confirm('go?') ? 'yes' : 'no';</script>");
    auto view = makeView();
    QVERIFY(load(*view, path("d.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(view->LocationName(), QStringLiteral("no"), 10000);
    // Exactly two messages: the alert and the confirm, in page order.
    QCOMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->messages.at(0).text, QStringLiteral("알림"));
    // Page dialogs carry the program's fixed title, not one taken from the page.
    QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Korvel HTML Editor"));
    QCOMPARE(m_dialogs->messages.at(1).text, QStringLiteral("go?"));
    QCOMPARE(m_dialogs->messages.at(1).buttons, Dialogs::Buttons::OkCancel);
}

void TestWebBrowser::statusTextFollowsTheHoveredLink() {
    // The link covers a 300x200 block at the top-left, so (50,50) hovers it and (500,400) is
    // outside it but still inside the view.
    writeFile(path("link.htm"),
              "<body style='margin:0'><a href='target.htm' style='display:block;width:300px;"
              "height:200px;background:#ccc'>link</a></body>");
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QVERIFY(load(*view, path("link.htm")));
    QSignalSpy status(view.get(), &WebBrowser::StatusTextChange);
    QWidget* target = renderWidget(*view);
    const QString expected = QUrl::fromLocalFile(path("target.htm")).toString();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The x coordinate alternates between 50 and 51 with the count's parity, so each retry
            // is a real move rather than a repeat to the same spot.
            QTest::mouseMove(target, QPoint(50 + int(status.count() % 2), 50));
            return !status.isEmpty() && status.last().at(0).toString() == expected;
        }(),
        10000);
    // Leaving the link must end with an empty status text.
    QTest::mouseMove(target, QPoint(500, 400));
    QTRY_VERIFY_WITH_TIMEOUT(status.last().at(0).toString().isEmpty(), 10000);
}

// QTEST_MAIN creates the application object the views need, and the .moc include compiles the
// meta-object code for the class declared in this .cpp.
QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
