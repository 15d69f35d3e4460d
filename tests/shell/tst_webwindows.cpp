// The preview, web-import and browser windows. Their views run on a stand-in engine that records
// what it is asked and reports what the test tells it to, so no engine starts here; the page
// fetch runs for real against a loopback server.
#include "../platform/loopbackhttp.h"
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/inputmethod.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"
#include "platform/transfer.h"
#include "platform/web/testing.h"
#include "platform/webbrowser.h"
#include "shell/browserwindow.h"
#include "shell/colourconversion.h"
#include "shell/mainwindow.h"
#include "shell/previewer.h"
#include "shell/webcommands.h"
#include "shell/webopen.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

using namespace korvel;

namespace {

// ---------------------------------------------------------------------------------------------
// The stand-in engine

// Every navigation of every stand-in engine, kept after the windows are gone.
QStringList g_calls;

class FakeEngine : public web::BrowserEngine {
public:
    // The widget is a child of parent, and the engine also deletes it in its destructor.
    FakeEngine(QWidget* parent, web::BrowserHost* host)
        : m_widget(new QWidget(parent)), host(host) {}
    ~FakeEngine() override { delete m_widget; }

    QWidget* widget() override { return m_widget; }
    // Like a browser, it drops every entry ahead of the current one: with history [a, b] and at 0,
    // navigating to c leaves [a, c] with at 1.
    void navigate(const QUrl& url) override {
        calls << QStringLiteral("navigate ") + url.toString();
        // Also kept globally, so tests can read the calls after the window and its engine are
        // destroyed.
        g_calls << calls.last();
        history = history.mid(0, at + 1);
        history << url;
        at = int(history.size()) - 1;
        loading = true;
        // The host learns of the load at once, which is how the windows' stop buttons become
        // available.
        host->loadStarted();
    }
    // Back, forward, stop and reload are only recorded; history and at stay as they are, so
    // canGoBack and canGoForward do not change.
    void goBack() override { calls << QStringLiteral("back"); }
    void goForward() override { calls << QStringLiteral("forward"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void reload() override { calls << QStringLiteral("reload"); }
    bool canGoBack() const override { return at > 0; }
    bool canGoForward() const override { return at + 1 < history.size(); }
    bool isLoading() const override { return loading; }
    QUrl url() const override { return at >= 0 ? history.at(at) : QUrl(); }
    QString title() const override { return {}; }
    // The callback runs at once with an empty QVariant, so any caller's completion path runs
    // without a real engine.
    void runScript(const QString&, std::function<void(const QVariant&)> done) override {
        if (done) done(QVariant());
    }

    // Ends the current load as the engine would.
    void finish() {
        loading = false;
        host->progressChanged(0, 100);
        host->historyChanged();
        host->navigationCommitted(url());
        host->loadFinished(url(), true);
    }

    QWidget* m_widget;
    web::BrowserHost* host;
    QStringList calls;
    QList<QUrl> history;
    int at = -1;
    bool loading = false;
};

// The engine most recently created; tests set it to nullptr before opening a window to tell
// whether that window made one.
FakeEngine* g_engine = nullptr;

web::BrowserEngine* createFake(QWidget* parent, web::BrowserHost* host, const web::PageOptions&) {
    g_engine = new FakeEngine(parent, host);
    return g_engine;
}

// Only createBrowser is filled in; initTestCase installs it for the whole test case.
const web::ModuleApi kFakeModule = [] {
    web::ModuleApi api;
    api.createBrowser = &createFake;
    return api;
}();

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed open is recorded as a test failure, but QVERIFY returns only from this helper; the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The colour a label's text is drawn in, as set through its palette.
QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// A folder nothing can be written into, not even by the superuser: a read-only mount. Skips
// when this machine cannot make one.
class ReadOnlyFolder {
public:
    // Holds the given file, and nothing else can be written there.
    ReadOnlyFolder(const QString& path, const QString& name, const QByteArray& content)
        : m_path(path) {
        QDir().mkpath(path);
        const QByteArray local = QFile::encodeName(path);
        // Permission bits do not stop the superuser, so as root a small tmpfs is mounted and later
        // made read-only.
        if (::geteuid() == 0)
            m_mounted = ::mount("tmpfs", local.constData(), "tmpfs", 0, "size=1m") == 0;
        // The file is written while the folder is still writable.
        writeBytes(QDir(path).filePath(name), content);
        if (m_mounted)
            ::mount("tmpfs", local.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m");
        else
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    // Write permission is restored so the temporary folder can be deleted afterwards.
    ~ReadOnlyFolder() {
        if (m_mounted) ::umount(QFile::encodeName(m_path).constData());
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The folder counts as read-only when a probe file cannot be created; a probe that was created
    // is removed before returning false.
    bool works() const {
        QFile probe(QDir(m_path).filePath(QStringLiteral("probe")));
        if (!probe.open(QIODevice::WriteOnly)) return true;
        probe.remove();
        return false;
    }

private:
    QString m_path;
    bool m_mounted = false;
};

// Types as a keyboard does: Latin letters as keys, Hangul as what the input method commits.
void type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(box, char(c.unicode()));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(box, &commit);
    }
}

// Page served by the loopback server; the import is expected to insert exactly this text.
const QString kPage = QStringLiteral("<html><body><p>읽어온 페이지</p></body></html>");

} // namespace

class TestWebWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The preview
    void previewWritesBesideTheDocumentAndDeletesOnClose();
    void previewOfUntitledDocumentStaysOutOfTheProgramFolder();
    void previewNeverTakesAFileItDidNotCreate();
    void previewFromAFolderThatCannotBeWritten();
    void previewBytes_data();
    void previewBytes();
    void previewBaseAddress_data();
    void previewBaseAddress();
    void previewWindowLayoutAndToolbar();

    // Reading a web page
    void importWindowAtRest();
    void importReplacesTheSelection();
    void importFailure_data();
    void importFailure();
    void importCancelled();
    void addressCorrections_data();
    void addressCorrections();

    // The browser window
    void browserWindowLayout();
    void browserButtonsChangeNothingWhenNotPossible();
    void browserStatusLabel();
    void browserProgress();
    void browserAddressBox();
    void browserDraggedByItsBackground();
    void commandsOpenTheWindows();
    void windowsWithoutAnEngine();

private:
    // Lives for the whole test case and becomes XDG_RUNTIME_DIR, where previews of untitled
    // documents go.
    QTemporaryDir m_runtime; // the user's runtime folder
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
    // Counts calls to the colour conversion hook that init installs.
    int m_conversions = 0;
};

void TestWebWindows::initTestCase() {
    // Every browser view created from here on gets a FakeEngine.
    web::setModuleForTesting(&kFakeModule);
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // Proxy variables are removed so requests to the loopback server go directly to it.
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        qunsetenv(name);
}

void TestWebWindows::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("program"));
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    // The form's program folder is a subfolder, so a test can check that nothing was written into
    // it.
    m_form = std::make_unique<Form1>(m_dir->filePath("program"));
    m_form->endProgram = [] {};
    // A position away from the origin, so position checks against the main window mean something.
    m_form->move(40, 30);
    m_form->show();
    m_conversions = 0;
    setColourConversion([this](RichTextBox&) { ++m_conversions; });
    // g_engine and g_calls start empty in each test.
    g_engine = nullptr;
    g_calls.clear();
}

void TestWebWindows::cleanup() {
    setColourConversion({});
    m_form.reset();
    m_dialogs.reset();
    // The form goes before its folder, because it may still refer to files inside it.
    m_dir.reset();
}

// ---------------------------------------------------------------------------------------------
// The preview

void TestWebWindows::previewWritesBesideTheDocumentAndDeletesOnClose() {
    const QString doc = m_dir->filePath("index.htm");
    writeBytes(doc, CodePage::encode949(QStringLiteral("<p>원래 내용</p>")));
    QVERIFY(m_form->document().openAt(doc));
    m_form->Text1->SetText(QStringLiteral("<p>고친 내용</p>\r\n<img src=\"pic.png\">"));
    // The document's path with "pre.htm" appended.
    const QString preview = m_dir->filePath("index.htmpre.htm");

    bool shown = false;
    // Runs while the dialog is modal. The checks sit in an immediately called lambda because
    // QVERIFY and QCOMPARE return from their function, which must return void, while this handler
    // returns int.
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* window = qobject_cast<PreViewer*>(dialog);
        if (!window) return int(QDialog::Rejected);
        shown = true;
        // Written in the document's own format, where its relative pictures resolve.
        [&] {
            QCOMPARE(readBytes(preview), CodePage::encode949(QStringLiteral(
                                             "<p>고친 내용</p>\r\n<img src=\"pic.png\">")));
            QVERIFY(g_engine);
            QCOMPARE(g_engine->calls,
                     QStringList{"navigate " + QUrl::fromLocalFile(preview).toString()});
            QCOMPARE(window->windowTitle(), QStringLiteral("미리보기   -   Korvel HTML Editor"));
            QCOMPARE(window->Text1->text(), doc);
            // At the main window's corner, 1000 twips smaller each way.
            QCOMPARE(window->pos(), m_form->frameGeometry().topLeft());
            // At 15 twips per pixel, 1000 twips is about 66.7 pixels, rounded to 67.
            QCOMPARE(window->size(), m_form->size() - QSize(67, 67));
            // The document itself is untouched.
            QCOMPARE(readBytes(doc), CodePage::encode949(QStringLiteral("<p>원래 내용</p>")));
            // Closing by the toolbar deletes the preview at once.
            window->button(6)->trigger();
            // The file must be gone before the dialog has even returned.
            QVERIFY(!QFile::exists(preview));
        }();
        return int(QDialog::Rejected);
    };
    // The handler must be in place before showPreview, which makes the modal call.
    QVERIFY(m_dialogs->onModal);
    showPreview(*m_form);
    QVERIFY(shown);
    QVERIFY(!QFile::exists(preview));

    // Closed any other way, the file goes too.
    m_dialogs->onModal = [&](QDialog*) {
        [&] { QVERIFY(QFile::exists(preview)); }();
        return int(QDialog::Rejected);
    };
    showPreview(*m_form);
    QVERIFY(!QFile::exists(preview));
    QVERIFY(QFile::exists(doc));
}

void TestWebWindows::previewOfUntitledDocumentStaysOutOfTheProgramFolder() {
    m_form->Text1->SetText(QStringLiteral("<p>제목 없는 문서</p>"));
    // "preview.htm" in this copy's own folder of the user's runtime folder.
    const QString preview = PreviewFile::usualPath(QString());
    QCOMPARE(QFileInfo(preview).fileName(), QStringLiteral("preview.htm"));
    const QString own = QFileInfo(preview).absolutePath();
    // The folder holding the preview sits directly inside the runtime folder set in initTestCase.
    QCOMPARE(QFileInfo(own).absolutePath(), QFileInfo(m_runtime.path()).absoluteFilePath());
    QVERIFY(QFileInfo(own).fileName().startsWith(QStringLiteral("korvelhtml-")));
    // Group and others get no access to that folder.
    QCOMPARE(QFile::permissions(own) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
             QFile::Permissions());
    bool existed = false;
    QByteArray content;
    m_dialogs->onModal = [&](QDialog*) {
        existed = QFile::exists(preview);
        content = readBytes(preview);
        return int(QDialog::Rejected);
    };
    showPreview(*m_form);
    QVERIFY(existed);
    QCOMPARE(content, CodePage::encode949(QStringLiteral("<p>제목 없는 문서</p>")));
    QVERIFY(!QFile::exists(preview));
    // g_calls still holds the navigation after the window is gone.
    QCOMPARE(g_calls, QStringList{"navigate " + QUrl::fromLocalFile(preview).toString()});
    // The program folder given to Form1 must stay empty.
    QCOMPARE(QDir(m_dir->filePath("program")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestWebWindows::previewNeverTakesAFileItDidNotCreate() {
    const QString doc = m_dir->filePath("index.htm");
    writeBytes(doc, "<p>doc</p>");
    QVERIFY(m_form->document().openAt(doc));
    // The user's own file of the preview's usual name, and a second copy of the program previewing
    // the same document meanwhile.
    const QString usual = m_dir->filePath("index.htmpre.htm");
    writeBytes(usual, "the user's own file");
    // A second PreviewFile for the same document takes the next free name, because the usual one
    // is already taken.
    PreviewFile otherCopy;
    QVERIFY(otherCopy.write(doc, "<p>other</p>", TextFormat()));
    QCOMPARE(QFileInfo(otherCopy.path()).absolutePath(), QFileInfo(doc).absolutePath());
    QVERIFY(otherCopy.path() != usual);

    QString used;
    m_dialogs->onModal = [&](QDialog*) {
        // "navigate " is 9 characters, so mid(9) leaves the URL of the first navigation.
        used = g_engine ? QUrl(g_engine->calls.value(0).mid(9)).toLocalFile() : QString();
        return int(QDialog::Rejected);
    };
    showPreview(*m_form);
    // Beside the document, under a name of its own; nothing of anyone else's touched.
    QCOMPARE(QFileInfo(used).absolutePath(), QFileInfo(doc).absolutePath());
    QVERIFY(used != usual && used != otherCopy.path());
    QVERIFY(!QFile::exists(used));
    QCOMPARE(readBytes(usual), QByteArray("the user's own file"));
    QCOMPARE(readBytes(otherCopy.path()), QByteArray("<p>other</p>"));
    // What the exit sequence deletes is only what this program wrote.
    const QString othersPath = otherCopy.path();
    // The other copy's file goes because this process wrote it; the user's file of the usual name
    // stays.
    deletePreviewFiles();
    QCOMPARE(readBytes(usual), QByteArray("the user's own file"));
    QVERIFY(!QFile::exists(othersPath));

    // A file put in the preview's place while it was shown is not ours to delete either.
    PreviewFile replaced;
    QVERIFY(replaced.write(doc, "<p>mine</p>", TextFormat()));
    const QString path = replaced.path();
    // The file is deleted and recreated with other content, as if the user had saved there
    // meanwhile.
    QVERIFY(QFile::remove(path));
    writeBytes(path, "saved there by the user meanwhile");
    // remove must leave a file whose content this object did not write.
    replaced.remove();
    QCOMPARE(readBytes(path), QByteArray("saved there by the user meanwhile"));
}

void TestWebWindows::previewFromAFolderThatCannotBeWritten() {
    const QString folder = m_dir->filePath("locked");
    const QString doc = QDir(folder).filePath("index.htm");
    ReadOnlyFolder locked(folder, "index.htm", "<p>doc</p>");
    // Skipped where neither a read-only mount nor permission bits can stop writes.
    if (!locked.works()) QSKIP("no folder can be made read-only here");
    QVERIFY(m_form->document().openAt(doc));
    m_form->Text1->SetText(QStringLiteral("<html><head><title>t</title></head><body>"
                                          "<img src=\"pic.png\"></body></html>"));

    QString used;
    QByteArray content;
    m_dialogs->onModal = [&](QDialog*) {
        used = g_engine ? QUrl(g_engine->calls.value(0).mid(9)).toLocalFile() : QString();
        content = readBytes(used);
        return int(QDialog::Rejected);
    };
    showPreview(*m_form);
    QVERIFY(!used.isEmpty());
    QVERIFY(!used.startsWith(folder));
    // When the document's folder cannot be written, the preview goes to the system temporary
    // folder.
    QVERIFY2(used.startsWith(QDir::tempPath()), qPrintable(used));
    // Its relative addresses still name the document's folder.
    const QByteArray base =
        web::localPageUrl(QUrl::fromLocalFile(folder + QLatin1Char('/'))).toEncoded();
    QVERIFY2(content.contains("<head><base href=\"" + base + "\"><title>"), content.constData());
    QVERIFY(!QFile::exists(used));
    // The locked folder still holds only the document.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"index.htm"});
}

void TestWebWindows::previewBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<QByteArray>("bytes");
    const QString korean = QStringLiteral("<p>한글</p>");
    // Code page 949 text is written unchanged, without a byte order mark.
    QTest::newRow("code page 949 as it is")
        << korean << int(TextFormat::Encoding::Cp949) << false << CodePage::encode949(korean);
    // UTF-8 gets the EF BB BF byte order mark whether or not the format asks for one.
    QTest::newRow("UTF-8 gets its mark")
        << korean << int(TextFormat::Encoding::Utf8) << false << ("\xEF\xBB\xBF" + korean.toUtf8());
    QTest::newRow("UTF-8 with its mark")
        << korean << int(TextFormat::Encoding::Utf8) << true << ("\xEF\xBB\xBF" + korean.toUtf8());
    const QString beyond = QStringLiteral("<p>한글 ☃ 😀</p>");
    // The snowman and the emoji have no code page 949 form, so the whole page is written as UTF-8
    // with a mark.
    QTest::newRow("what 949 cannot hold goes as UTF-8")
        << beyond << int(TextFormat::Encoding::Cp949) << false
        << ("\xEF\xBB\xBF" + beyond.toUtf8());
}

void TestWebWindows::previewBytes() {
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(bool, bom);
    QFETCH(QByteArray, bytes);
    TextFormat format;
    format.encoding = TextFormat::Encoding(encoding);
    format.bom = bom;
    QCOMPARE(PreviewFile::encode(text, format), bytes);
}

void TestWebWindows::previewBaseAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // {} stands for the base element
    // The base element goes right after the opening head tag, attributes included.
    QTest::newRow("after head") << "<!DOCTYPE html><HTML><HEAD lang=ko><title>x</title>"
                                << "<!DOCTYPE html><HTML><HEAD lang=ko>{}<title>x</title>";
    // Without a head it follows the doctype, and with neither it goes at the very start.
    QTest::newRow("after the doctype") << "<!doctype html><p>x</p>"
                                       << "<!doctype html>{}<p>x</p>";
    QTest::newRow("at the start") << "<p>x</p>"
                                  << "{}<p>x</p>";
    // A page with its own base is left as it is.
    QTest::newRow("a page with its own base") << "<head><base href=\"http://example.com/\"></head>"
                                              << "<head><base href=\"http://example.com/\"></head>";
    // "<header" only begins like "<head", so it does not count as a head tag.
    QTest::newRow("header is not head") << "<header>x</header>"
                                        << "{}<header>x</header>";
}

void TestWebWindows::previewBaseAddress() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The folder is given a trailing slash and fully encoded, so the space and the Hangul in it
    // are percent-encoded.
    const QString tag = QStringLiteral("<base href=\"%1\">")
                            .arg(web::localPageUrl(QUrl::fromLocalFile("/srv/웹 문서/"))
                                     .toString(QUrl::FullyEncoded));
    expected.replace(QStringLiteral("{}"), tag);
    // withBase takes the folder without a slash and adds it itself.
    QCOMPARE(PreviewFile::withBase(text, QStringLiteral("/srv/웹 문서")), expected);
}

void TestWebWindows::previewWindowLayoutAndToolbar() {
    PreViewer window(m_form.get());
    // Set by the PreViewer constructor, through createFake.
    FakeEngine* engine = g_engine;
    QVERIFY(engine);
    window.resize(600, 400);
    window.show();
    // The page takes everything between the band and the status bar.
    const int band = window.CoolBar1->height();
    const int status = window.StatusBar1->height();
    QCOMPARE(window.CoolBar1->geometry(), QRect(0, 0, 600, band));
    QCOMPARE(window.StatusBar1->geometry(), QRect(0, 400 - status, 600, status));
    QCOMPARE(window.WebBrowser1->geometry(), QRect(0, band, 600, 400 - band - status));
    window.resize(500, 300);
    // Resizing the window lays the page out again in the same way.
    QCOMPARE(window.WebBrowser1->geometry(), QRect(0, band, 500, 300 - band - status));

    QCOMPARE(window.button(6)->toolTip(), QStringLiteral("닫기"));
    // Button 5 only separates the navigation buttons from the close button.
    QVERIFY(window.button(5)->isSeparator());
    // Nothing to go to or stop yet: the buttons change nothing.
    for (int b : {1, 2, 3, 4})
        window.button(b)->trigger();
    QCOMPARE(engine->calls, QStringList());

    // A local path is navigated as a file URL.
    window.WebBrowser1->Navigate(QStringLiteral("/srv/a.htm"));
    // Stop is available while the first load is in progress.
    window.button(3)->trigger();
    engine->finish();
    window.WebBrowser1->Navigate(QStringLiteral("/srv/b.htm"));
    engine->finish();
    // After two loads at is 1: back is possible, forward is not.
    QVERIFY(window.button(1)->isEnabled());
    QVERIFY(!window.button(2)->isEnabled());
    window.button(1)->trigger();
    window.button(4)->trigger();
    QCOMPARE(engine->calls, (QStringList{"navigate file:///srv/a.htm", "stop",
                                         "navigate file:///srv/b.htm", "back", "reload"}));

    // The status panel shows whatever status text the browser sends.
    emit window.WebBrowser1->StatusTextChange(QStringLiteral("http://example.com/"));
    QCOMPARE(window.Panel1->text(), QStringLiteral("http://example.com/"));
}

// ---------------------------------------------------------------------------------------------
// Reading a web page

void TestWebWindows::importWindowAtRest() {
    WebOpen window(*m_form);
    QCOMPARE(window.windowTitle(), QStringLiteral("웹 페이지 읽어오기"));
    QCOMPARE(window.Label1->text(), QStringLiteral("열고 싶은 웹 페이지 주소를 입력하세요."));
    QCOMPARE(window.Command1->text(), QStringLiteral("열기(&O)"));
    QVERIFY(window.Command1->isDefault());
    QCOMPARE(window.Command2->text(), QStringLiteral("취소(&C)"));
    QCOMPARE(window.Label2->text(), QStringLiteral("아무 작업도 하지 않음"));
    // Pure blue while idle.
    QCOMPARE(textColour(window.Label2), QColor(0, 0, 255));
    // The address box asks for Latin letters when it gets the focus.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Command2->setFocus();
    QTRY_VERIFY(window.Command2->hasFocus());
    // The hint is cleared first, so the check shows that focusing the box sets Latin input again.
    window.Text1->setInputMethodHints(Qt::ImhNone);
    window.Text1->setFocus();
    QTRY_VERIFY(InputMethod::isLatin(window.Text1));
}

void TestWebWindows::importReplacesTheSelection() {
    LoopbackHttp server;
    // The page is served in code page 949 bytes; the import must decode them back to kPage.
    server.page("/page", CodePage::encode949(kPage), "text/html");
    m_form->Text1->SetText(QStringLiteral("앞XYZ뒤"));
    m_form->Text1->SetSelStart(1);
    m_form->Text1->SetSelLength(3);

    bool busySeen = false;
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* window = qobject_cast<WebOpen*>(dialog);
        if (!window) return int(QDialog::Rejected);
        window->show();
        QSignalSpy finished(window, &QDialog::finished);
        window->Text1->setText(server.url("/page"));
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        // Read right after the click, before the fetch has run: the button is disabled and the
        // label turns dark red with the busy text.
        busySeen = !window->Command1->isEnabled() &&
                   window->Label2->text() == QStringLiteral("지금은 작업중...") &&
                   textColour(window->Label2) == QColor(192, 0, 0);
        // The lambda lets QVERIFY fail the test without returning from this int-returning handler.
        [&] { QVERIFY(finished.wait(10000)); }();
        return window->result();
    };
    importWebPage(*m_form);
    QVERIFY(busySeen);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("앞") + kPage + QStringLiteral("뒤"));
    QVERIFY(m_dialogs->messages.isEmpty());
    // A successful import runs colour conversion exactly once.
    QCOMPARE(m_conversions, 1);
}

void TestWebWindows::importFailure_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");
    const QString failed =
        QStringLiteral("웹 페이지와 연결되지 않았습니다. 읽어올수 없는 조건입니다.");
    // Rows starting with "/" are made absolute on the loopback server.
    QTest::newRow("not found") << "/missing" << failed;
    // Port 1 on the loopback address has nothing listening.
    QTest::newRow("nothing listening") << "http://127.0.0.1:1/page.htm" << failed;
    // Only web addresses are fetched; a file URL fails as well.
    QTest::newRow("not a web address") << "file:///etc/passwd" << failed;
    QTest::newRow("redirected to a file") << "/to-file" << failed;
    // The window's limit is lowered to 1 MB below: the page is 1.5 MB.
    QTest::newRow("too large")
        << "/huge"
        << QStringLiteral(
               "웹 페이지가 너무 커서 읽어오지 않았습니다. 1 MB까지 읽어올 수 있습니다.");
}

void TestWebWindows::importFailure() {
    QFETCH(QString, address);
    QFETCH(QString, message);
    LoopbackHttp server;
    server.redirect("/to-file", "file:///etc/passwd");
    // 1536 * 1024 = 1,572,864 bytes, more than the 1,048,576-byte limit set below.
    server.page("/huge", QByteArray(1536 * 1024, 'a'), "text/html");
    if (address.startsWith(QLatin1Char('/'))) address = server.url(address);
    m_form->Text1->SetText(QStringLiteral("원래 문서"));

    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* window = qobject_cast<WebOpen*>(dialog);
        if (!window) return int(QDialog::Rejected);
        QSignalSpy finished(window, &QDialog::finished);
        window->show();
        // The limit is lowered on the window's own transfer object before the fetch starts.
        TransferLimits limits = window->Inet1->limits();
        limits.maxBytes = 1024 * 1024;
        window->Inet1->setLimits(limits);
        window->Text1->setText(address);
        // Enter presses the default button.
        QTest::keyClick(window->Text1, Qt::Key_Return);
        [&] {
            QVERIFY(!window->Command1->isEnabled());
            QVERIFY(finished.wait(20000));
        }();
        return window->result();
    };
    importWebPage(*m_form);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::ShownMessage& shown = m_dialogs->messages.constFirst();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.title, QStringLiteral("Z - UVAR Ovizev"));
    QCOMPARE(shown.icon, Dialogs::Icon::Critical);
    QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("원래 문서"));
    // Even on failure the text is left alone, yet the test expects one colour conversion.
    QCOMPARE(m_conversions, 1);
}

void TestWebWindows::importCancelled() {
    LoopbackHttp server;
    // The server accepts this request but never answers it.
    server.stall("/slow");
    m_form->Text1->SetText(QStringLiteral("원래 문서"));
    bool closed = false;
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* window = qobject_cast<WebOpen*>(dialog);
        if (!window) return int(QDialog::Rejected);
        window->show();
        window->Text1->setText(server.url("/slow"));
        window->Command1->click();
        // Waits until the server has seen the request, so Cancel lands while the transfer is still
        // running.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains("/slow"), 10000); }();
        // The window still answers while the page is awaited.
        window->Command2->click();
        // Cancel must hide the window at once with a Rejected result.
        closed = !window->isVisible() && window->result() == QDialog::Rejected;
        return window->result();
    };
    importWebPage(*m_form);
    QVERIFY(closed);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("원래 문서"));
    QVERIFY(m_dialogs->messages.isEmpty());
    // A cancelled import converts nothing.
    QCOMPARE(m_conversions, 0);
}

void TestWebWindows::addressCorrections_data() {
    QTest::addColumn<bool>("browser");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("import: www") << false << "www"
                                 << "http://www";
    // Hangul typed on the keys that spell www, http or ftp in Latin letters is turned into those
    // Latin letters.
    QTest::newRow("import: www in Hangul") << false << "ㅈㅈㅈ"
                                           << "http://www";
    QTest::newRow("import: http in Hangul") << false << "ㅗㅅ세"
                                            << "http";
    QTest::newRow("import: ftp in Hangul") << false << "ㄹ세"
                                           << "ftp";
    QTest::newRow("import: typing goes on") << false << "www.korvel"
                                            << "http://www.korvel";
    QTest::newRow("import: other text") << false << "wwwx"
                                        << "http://wwwx";
    // The browser box corrects www and http typed as Hangul but adds no scheme, and it leaves the
    // Hangul ftp as typed.
    QTest::newRow("browser: www in Hangul") << true << "ㅈㅈㅈ"
                                            << "www";
    QTest::newRow("browser: http in Hangul") << true << "ㅗㅅ세"
                                             << "http";
    QTest::newRow("browser: www stays") << true << "www"
                                        << "www";
    QTest::newRow("browser: ftp in Hangul stays") << true << "ㄹ세"
                                                  << "ㄹ세";
}

void TestWebWindows::addressCorrections() {
    QFETCH(bool, browser);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // Either window is kept as a QDialog, so one owner deletes it.
    std::unique_ptr<QDialog> window;
    QLineEdit* box = nullptr;
    if (browser) {
        auto* w = new WebBRW(m_form.get());
        box = w->Text1;
        window.reset(w);
    } else {
        auto* w = new WebOpen(*m_form);
        box = w->Text1;
        window.reset(w);
    }
    type(box, typed);
    QCOMPARE(box->text(), shown);
    // The caret ends after the corrected text.
    QCOMPARE(box->cursorPosition(), shown.size());
    // Whenever the text was corrected, the box must also have switched to Latin input.
    if (shown != typed) QVERIFY(InputMethod::isLatin(box));
}

// ---------------------------------------------------------------------------------------------
// The browser window

void TestWebWindows::browserWindowLayout() {
    WebBRW window(m_form.get());
    // No system frame; the window draws its own close button and is dragged by its background.
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.size(), QSize(800, 580));
    // 10 + 782 leaves 8 pixels on the right, and 18 + 524 puts the page's bottom at 542, above the
    // buttons.
    QCOMPARE(window.WebBrowser1->geometry(), QRect(10, 18, 782, 524));
    QCOMPARE(window.frameGeometry().center(), m_form->frameGeometry().center());
    QCOMPARE(window.Image1->size(), QSize(17, 17));
    // The close image lies in the band above the page.
    QVERIFY(window.Image1->geometry().right() < 800 && window.Image1->y() < 18);
    // The four buttons side by side at the bottom left, then the address box, then the status.
    int right = 0;
    for (ImageButton* b : {window.Image2, window.Image3, window.Image4, window.Image5}) {
        QVERIFY(b->x() > right);
        QVERIFY(b->y() > 542);
        right = b->geometry().right();
    }
    QVERIFY(window.Text1->x() > right);
    QVERIFY(!window.Text1->hasFrame());
    QCOMPARE(window.Text1->palette().color(QPalette::Base), QColor(192, 255, 255));
    QVERIFY(window.Label1->x() > window.Text1->geometry().right());
    // 373 pixels is the label's width while no progress is shown.
    QCOMPARE(window.Label1->width(), 373);
    QVERIFY(window.Label1->geometry().right() < 800);
    QVERIFY(window.ProgressBar1->isHidden());
    QCOMPARE(window.Image1->toolTip(), QStringLiteral("닫기"));
}

void TestWebWindows::browserButtonsChangeNothingWhenNotPossible() {
    WebBRW window(m_form.get());
    window.show();
    FakeEngine* engine = g_engine;
    QVERIFY(engine);
    // Clicking back, forward, stop and reload before any navigation must produce no engine calls.
    for (ImageButton* b : {window.Image2, window.Image3, window.Image4, window.Image5})
        QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(engine->calls, QStringList());
    QVERIFY(!window.Image2->isAvailable() && !window.Image3->isAvailable() &&
            !window.Image4->isAvailable());

    window.WebBrowser1->Navigate(QStringLiteral("http://example.com/a"));
    // Stop becomes available as soon as a load starts.
    QVERIFY(window.Image4->isAvailable());
    QTest::mouseClick(window.Image4, Qt::LeftButton);
    // Escape stops too, and leaves the window open.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    engine->finish();
    QVERIFY(!window.Image4->isAvailable());
    window.WebBrowser1->Navigate(QStringLiteral("http://example.com/b"));
    engine->finish();
    QVERIFY(window.Image2->isAvailable());
    QTest::mouseClick(window.Image2, Qt::LeftButton);
    // After one load there is nothing ahead, so forward makes no call.
    QTest::mouseClick(window.Image3, Qt::LeftButton); // nothing ahead
    QTest::mouseClick(window.Image5, Qt::LeftButton);
    // The two "stop" entries come from the stop button and from Escape.
    QCOMPARE(engine->calls, (QStringList{"navigate http://example.com/a", "stop", "stop",
                                         "navigate http://example.com/b", "back", "reload"}));

    // Image1 closes the window.
    QSignalSpy finished(&window, &QDialog::finished);
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
}

void TestWebWindows::browserStatusLabel() {
    WebBRW window(m_form.get());
    // The label's default text returns whenever the status text is empty.
    QCOMPARE(window.Label1->text(), QStringLiteral("Korvel Soft - Korvel HTML Editor"));
    emit window.WebBrowser1->StatusTextChange(QStringLiteral("http://example.com/page"));
    QCOMPARE(window.Label1->text(), QStringLiteral("http://example.com/page"));
    emit window.WebBrowser1->StatusTextChange(QString());
    QCOMPARE(window.Label1->text(), QStringLiteral("Korvel Soft - Korvel HTML Editor"));
    // An address too long for the label is shortened in the middle, whole in its tip.
    const QString longAddress =
        QStringLiteral("http://example.com/") + QString(300, QLatin1Char('a'));
    emit window.WebBrowser1->StatusTextChange(longAddress);
    // statusText keeps the whole address, while the label shows a shortened one.
    QCOMPARE(window.statusText(), longAddress);
    QVERIFY(window.Label1->text().size() < longAddress.size());
    QVERIFY(window.Label1->text().startsWith(QStringLiteral("http://example.com/")));
    QCOMPARE(window.Label1->toolTip(), longAddress);
}

void TestWebWindows::browserProgress() {
    WebBRW window(m_form.get());
    window.show();
    emit window.WebBrowser1->ProgressChange(30, 100);
    // Progress makes the label 126 pixels narrower, from 373 to 247, and the bar is shown to its
    // right.
    QCOMPARE(window.Label1->width(), 247);
    QVERIFY(window.ProgressBar1->isVisible());
    QCOMPARE(window.ProgressBar1->maximum(), 100);
    QCOMPARE(window.ProgressBar1->value(), 30);
    QVERIFY(window.ProgressBar1->x() >= window.Label1->geometry().right());
    // A current value of 0 hides the bar and restores the full label width; -1 does the same.
    emit window.WebBrowser1->ProgressChange(0, 100);
    QCOMPARE(window.Label1->width(), 373);
    QVERIFY(window.ProgressBar1->isHidden());
    QCOMPARE(window.ProgressBar1->value(), 0);
    emit window.WebBrowser1->ProgressChange(-1, 100);
    QCOMPARE(window.Label1->width(), 373);
    QVERIFY(window.ProgressBar1->isHidden());
}

void TestWebWindows::browserAddressBox() {
    WebBRW window(m_form.get());
    window.show();
    QApplication::setActiveWindow(&window);
    FakeEngine* engine = g_engine;
    window.Text1->setFocus();
    QTest::keyClicks(window.Text1, QStringLiteral("example.com/page"));
    QTest::keyClick(window.Text1, Qt::Key_Return);
    QCOMPARE(engine->calls, QStringList{"navigate http://example.com/page"});
    // Enter moves the focus out of the box.
    QTRY_VERIFY(!window.Text1->hasFocus());
    // The box follows what the browser shows once it has arrived.
    window.Text1->setText(QStringLiteral("typed meanwhile"));
    // Rewriting the last history entry before finish makes the commit report the address the load
    // ended at, which replaces whatever was typed meanwhile.
    engine->history.last() = QUrl(QStringLiteral("http://example.com/moved"));
    engine->finish();
    QCOMPARE(window.Text1->text(), QStringLiteral("http://example.com/moved"));
}

void TestWebWindows::browserDraggedByItsBackground() {
    WebBRW window(m_form.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    // On a control: the window stays.
    QTest::mousePress(window.Label1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(&window, QPoint(500, 560));
    QTest::mouseRelease(window.Label1, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(window.pos(), start);
    // On the frame: the window follows the mouse.
    const QPoint grip(300, 8);
    QVERIFY(!window.childAt(grip));
    QTest::mousePress(&window, Qt::LeftButton, {}, grip);
    // Built by hand with LeftButton held and both local and global positions, so the window reads
    // it as a drag by 40 and 25 pixels.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(40, 25)),
                     QPointF(window.mapToGlobal(grip + QPoint(40, 25))), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, grip + QPoint(40, 25));
    QCOMPARE(window.pos(), start + QPoint(40, 25));
}

void TestWebWindows::commandsOpenTheWindows() {
    CommandMap commands;
    bindWebCommands(commands, *m_form);
    QStringList opened;
    m_dialogs->onModal = [&](QDialog* dialog) {
        // Each entry is the dialog's class name plus the first navigation of the engine it made,
        // if any.
        opened << dialog->metaObject()->className() +
                      (g_engine ? QStringLiteral(" ") + g_engine->calls.value(0) : QString());
        return int(QDialog::Rejected);
    };
    // T1 opens the preview, F5 the import window and T11 the browser, in the order the expected
    // list gives.
    for (const char* name : {"T1", "F5", "T11"}) {
        QVERIFY(commands.isEnabled(QString::fromLatin1(name)));
        // Reset before every command, so the import window, which makes no engine, adds no stale
        // call.
        g_engine = nullptr;
        QVERIFY(commands.run(QString::fromLatin1(name)));
    }
    g_engine = nullptr;
    openBrowserAt(*m_form, QStringLiteral("http://example.com/sponsor"));
    // The document is untitled, so the preview is the usual file in the runtime folder.
    const QString preview = QUrl::fromLocalFile(PreviewFile::usualPath(QString())).toString();
    QCOMPARE(opened, (QStringList{"korvel::PreViewer navigate " + preview, "korvel::WebOpen",
                                  "korvel::WebBRW navigate about:blank",
                                  "korvel::WebBRW navigate http://example.com/sponsor"}));
}

void TestWebWindows::windowsWithoutAnEngine() {
    // The engine could not be started: the windows still open, say so and change nothing.
    web::ModuleApi broken;
    // Engine creation fails for every window built while this module is installed.
    broken.createBrowser = [](QWidget*, web::BrowserHost*,
                              const web::PageOptions&) -> web::BrowserEngine* { return nullptr; };
    web::setModuleForTesting(&broken);
    WebBRW window(m_form.get());
    // The window has already tried to create its engine, so the working module can be put back at
    // once.
    web::setModuleForTesting(&kFakeModule);
    QVERIFY(!window.WebBrowser1->isAvailable());
    // A label named "unavailable" tells the user there is no engine.
    QVERIFY(window.WebBrowser1->findChild<QLabel*>("unavailable"));
    window.WebBrowser1->Navigate(QStringLiteral("about:blank"));
    window.WebBrowser1->GoBack();
    window.WebBrowser1->Refresh();
    // With no engine, navigation changes nothing, the location stays empty and the view is never
    // busy.
    QCOMPARE(window.WebBrowser1->LocationURL(), QString());
    QVERIFY(!window.WebBrowser1->Busy());
    QSignalSpy finished(&window, &QDialog::finished);
    // The close button still works without an engine.
    QTest::mouseClick(window.Image1, Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
}

QTEST_MAIN(TestWebWindows)
#include "tst_webwindows.moc"
