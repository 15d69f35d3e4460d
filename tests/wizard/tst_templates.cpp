// Templates: each one's text and caret as it reaches the window, the shipped template files
// themselves, the previews, and the refusal while the document has unsaved changes.
#include "platform/codepage.h"
#include "platform/scripteddialogs.h"
#include "wizard/newfile.h"
#include "wizard/templates.h"
#include "wizardtesting.h"

#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QtTest>

using namespace korvel;
using namespace wizardtest;

namespace {

// Folder of the shipped templates under the build's program folder; every expected navigation and
// every expected text is built as kSet plus a file name, so it must match the path the wizard asks
// for exactly.
const QString kSet = QStringLiteral(KORVEL_BIN_DIR "/set/");

// Returns an empty array when the file cannot be opened. For the text row the path is empty, so
// the expected text is decoded from no bytes at all.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test opens a fresh wizard that works for m_host. init resets the host, the dialog backend
// and the engine log, so one test's records never reach the next.
class TestTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eachTemplate_data();
    void eachTemplate();
    void templateFiles_data();
    void templateFiles();
    void doubleClickCreatesTheClickedTemplate();
    void nothingPreviewedMakesAnEmptyDocument();
    void missingTemplateMakesAnEmptyDocument();
    void modifiedDocumentIsRefused();
    void previewsRunNoPageScripts();

private:
    // Builds the wizard on the given tab, the templates tab by default, and shows it; the caller
    // owns it and it is destroyed when the test ends.
    std::unique_ptr<NewFile> open(int tab = NewFile::TemplatesTab);

    // Holds the per-user settings for the whole run; it must outlive every QSettings use, since
    // isolateSettings points the settings path into it.
    QTemporaryDir m_settings;
    // Made anew for each test and dropped in cleanup, so messages holds only the current test's
    // dialogs.
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    TestHost m_host;
};

// Settings and engine are replaced before any wizard exists. The data check fails once with a
// message instead of failing every row.
void TestTemplates::initTestCase() {
    QVERIFY(m_settings.isValid());
    isolateSettings(m_settings.path());
    useStandInEngine();
    QVERIFY2(QFile::exists(kSet + "default.aaa"), "the program folder holds no data");
}

void TestTemplates::init() {
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_host = TestHost();
    engineLog() = EngineLog();
}

void TestTemplates::cleanup() {
    m_dialogs.reset();
}

std::unique_ptr<NewFile> TestTemplates::open(int tab) {
    auto wizard = std::make_unique<NewFile>(m_host, tab);
    wizard->show();
    return wizard;
}

// index is the row in the template list. The frame rows take i + 1, so frame 1 is row 2 and frame
// 4 is row 5. back example: a 300-character text with back 19 expects the caret at 281, while -1
// expects it at 0.
void TestTemplates::eachTemplate_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<int>("back"); // caret characters before the end; -1 at the start
    QTest::newRow("basic") << 0 << "default.aaa"
                           << "기본 HTML"
                           << "기본 HTML 파일을 만듭니다." << 19;
    QTest::newRow("java") << 1 << "java.aaa"
                          << "JAVA"
                          << "자바 스크립트 파일을 만듭니다." << 20;
    for (int i = 1; i <= 4; ++i)
        QTest::addRow("frame %d", i)
            << i + 1 << QStringLiteral("frame%1.aaa").arg(i) << QStringLiteral("프레임 %1").arg(i)
            << "프레임이 있는 파일을 만듭니다." << -1;
    QTest::newRow("text") << 6 << ""
                          << "텍스트 파일"
                          << "텍스트 파일을 만듭니다." << -1;
}

void TestTemplates::eachTemplate() {
    QFETCH(int, index);
    QFETCH(QString, file);
    QFETCH(QString, label);
    QFETCH(QString, toolTip);
    QFETCH(int, back);

    auto w = open();
    // Seven rows: basic, java, four frames and plain text.
    QCOMPARE(w->NewMaker->count(), 7);
    QCOMPARE(w->NewMaker->item(index)->text(), label);
    QCOMPARE(w->NewMaker->item(index)->toolTip(), toolTip);
    QCOMPARE(w->PreFrame->title(), QStringLiteral(" 미리보기 "));

    w->previewTemplate(index);
    QCOMPARE(w->PreFrame->title(), QStringLiteral(" 미리보기 - ") + label + QLatin1Char(' '));
    QVERIFY(w->NewMaker->item(index)->isSelected());
    // The text row has no file, so its only navigation is expected to be about:blank.
    const QString path = file.isEmpty() ? QString() : kSet + file;
    // The first view comes once a double click can no longer be under way.
    QTRY_COMPARE(engineLog().navigations,
                 QStringList{path.isEmpty() ? QStringLiteral("about:blank") : path});

    // Creation must accept the dialog and reach the host through exactly one newDocument call.
    w->createFromTemplate();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(m_host.calls, QStringList{"new"});
    // The file as code page 949 text with CR LF line ends.
    const QString expected = CodePage::decode949(readBytes(path));
    QCOMPARE(m_host.text, expected);
    // The pattern matches a bare LF or a bare CR, so the check passes only when line ends are CR
    // LF.
    QVERIFY(!expected.contains(QRegularExpression(QStringLiteral("[^\r]\n|\r[^\n]"))));
    // Worked case: if the decoded text has 300 characters and back is 19, the caret must be 281.
    QCOMPARE(m_host.caret, back < 0 ? 0 : int(expected.size()) - back);

    if (back >= 0) {
        // The caret lands inside the body, on a line of its own, never between CR and LF.
        const int caret = m_host.caret;
        const int bodyStart =
            int(expected.indexOf(QRegularExpression(QStringLiteral("<body[^>]*>"))));
        const int bodyEnd = int(expected.indexOf(QStringLiteral("</body>")));
        QVERIFY(bodyStart >= 0 && bodyEnd > bodyStart);
        QVERIFY(caret > bodyStart && caret <= bodyEnd);
        // The body tag's closing '>' comes before the caret, so the caret is never inside the
        // tag's attributes.
        QVERIFY(expected.indexOf(QLatin1Char('>'), bodyStart) < caret);
        QVERIFY(
            !(expected[caret - 1] == QLatin1Char('\r') && expected[caret] == QLatin1Char('\n')));
        // Takes the text from the caret to the next CR LF, and from the previous CR LF up to the
        // caret. Joined, this is the caret's whole line, which must trim to empty.
        const QString line = expected.mid(caret).section(QStringLiteral("\r\n"), 0, 0);
        const QString before = expected.left(caret).section(QStringLiteral("\r\n"), -1);
        QVERIFY2((before + line).trimmed().isEmpty(), qPrintable(before + line));
    }
}

void TestTemplates::templateFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("java") << "java.aaa";
    for (int i = 1; i <= 4; ++i)
        QTest::addRow("frame %d", i) << QStringLiteral("frame%1.aaa").arg(i);
}

// Checks the files on disk, not what the wizard makes of them.
void TestTemplates::templateFiles() {
    QFETCH(QString, file);
    const QByteArray bytes = readBytes(kSet + file);
    QVERIFY(!bytes.isEmpty());
    // Code page 949 through and through, and it says so.
    const QString text = CodePage::decode949(bytes);
    bool lossless = true;
    // Re-encoding the decoded text must give back the same bytes with no character lost; otherwise
    // the file holds something that is not code page 949.
    QCOMPARE(CodePage::encode949(text, &lossless), bytes);
    QVERIFY(lossless);
    QVERIFY(!text.contains(QChar(0xFFFD)));
    // The file must not start with a UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"ko\">\r\n")));
    QVERIFY(text.contains(QStringLiteral("<meta charset=\"euc-kr\">")));
    QVERIFY(text.endsWith(QStringLiteral("</html>\r\n")));
    // Each of these tags opens and closes exactly once in the file.
    for (const char* tag : {"html", "head", "title", "body"}) {
        QCOMPARE(text.count(QStringLiteral("<%1").arg(QLatin1String(tag))), 1);
        QCOMPARE(text.count(QStringLiteral("</%1>").arg(QLatin1String(tag))), 1);
    }
    // Every frame's page is shipped beside it, so the preview shows the whole layout.
    static const QRegularExpression frame(QStringLiteral("<iframe [^>]*src=\"([^\"]+)\""));
    auto frames = frame.globalMatch(text);
    int count = 0;
    while (frames.hasNext()) {
        const QString page = frames.next().captured(1);
        ++count;
        QVERIFY2(QFile::exists(kSet + page), qPrintable(page));
        const QString pageText = CodePage::decode949(readBytes(kSet + page));
        QVERIFY(pageText.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(pageText.contains(QStringLiteral("<meta charset=\"euc-kr\">")));
    }
    // java must hold no iframe, and each frame file must hold at least one.
    QCOMPARE(count > 0, file.startsWith(QLatin1String("frame")));
}

// A single click previews item 1 at once; the double click on the same spot then creates it.
void TestTemplates::doubleClickCreatesTheClickedTemplate() {
    auto w = open();
    QListWidget* list = w->NewMaker;
    const QRect rect = list->visualItemRect(list->item(1));
    QVERIFY(rect.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(w->previewedTemplate(), 1);
    QCOMPARE(w->PreFrame->title(), QStringLiteral(" 미리보기 - JAVA "));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(m_host.text, CodePage::decode949(readBytes(kSet + "java.aaa")));

    // Enter on a template does the same.
    m_host = TestHost();
    auto again = open();
    again->NewMaker->setFocus();
    // Changing the current row previews without a mouse, and Enter then creates that row.
    again->NewMaker->setCurrentRow(2);
    QCOMPARE(again->previewedTemplate(), 2);
    QTest::keyClick(again->NewMaker, Qt::Key_Return);
    QCOMPARE(again->result(), int(QDialog::Accepted));
    QCOMPARE(m_host.text, CodePage::decode949(readBytes(kSet + "frame1.aaa")));
    QCOMPARE(m_host.caret, 0);

    // A double click whose second half arrives as a plain press, as it does when the first
    // preview has made the window system replace the window, still creates the template.
    m_host = TestHost();
    auto third = open();
    QWidget* viewport = third->NewMaker->viewport();
    const QPoint at = third->NewMaker->visualItemRect(third->NewMaker->item(3)).center();
    // Two press/release pairs 120 ms apart at the centre of row 3, which is frame2. sendEvent
    // delivers plain presses, so the viewport never gets a double-click event, and the wizard is
    // expected to pair the presses by their timestamps.
    for (quint64 time : {quint64(5000), quint64(5120)}) {
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        press.setTimestamp(time);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, {});
        release.setTimestamp(time + 10);
        QApplication::sendEvent(viewport, &release);
    }
    QCOMPARE(third->result(), int(QDialog::Accepted));
    QCOMPARE(m_host.text, CodePage::decode949(readBytes(kSet + "frame2.aaa")));
}

void TestTemplates::nothingPreviewedMakesAnEmptyDocument() {
    // Prefilled so the comparison proves newDocument replaced the text with an empty one.
    m_host.text = QStringLiteral("이전 글");
    auto w = open();
    w->createFromTemplate();
    QCOMPARE(m_host.calls, QStringList{"new"});
    QCOMPARE(m_host.text, QString());
    QCOMPARE(m_host.caret, 0);
}

void TestTemplates::missingTemplateMakesAnEmptyDocument() {
    // A program folder whose set folder is empty. Pointing the host at it leaves java.aaa unfound,
    // so the preview falls back to about:blank and creation to an empty text.
    QTemporaryDir program;
    QVERIFY(QDir().mkpath(program.filePath("set")));
    m_host.folder = program.path();
    auto w = open();
    w->previewTemplate(1);
    QTRY_COMPARE(engineLog().navigations, QStringList{"about:blank"});
    w->createFromTemplate();
    QCOMPARE(m_host.text, QString());
    QCOMPARE(m_host.caret, 0);
}

// With unsaved changes, the test expects a single warning, a rejected and hidden dialog, and no
// call on the host.
void TestTemplates::modifiedDocumentIsRefused() {
    m_host.modified = true;
    auto w = open();
    w->previewTemplate(0);
    w->createFromTemplate();
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->isVisible());
    QVERIFY(m_host.calls.isEmpty());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QStringLiteral("편집창의 내용이 편집된뒤 저장되지 않았습니다. 저장한뒤 작업하세요."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("Z - UVAR Ovizev"));
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Warning);
}

// Two previews in quick succession make one view, which navigates only to the last one asked for.
// After that view exists, a further preview navigates at once, which is why the last comparison
// needs no QTRY.
void TestTemplates::previewsRunNoPageScripts() {
    auto w = open();
    QVERIFY(!w->WebBrowser1());
    QVERIFY(engineLog().pageScripts.isEmpty());
    w->previewTemplate(1);
    w->previewTemplate(0);
    // No web view yet: a double click may still be under way, and the view's arrival replaces
    // the window.
    QVERIFY(!w->WebBrowser1());
    // One view, made once the double-click time has passed, with the page's own scripts off;
    // it shows the template asked for last.
    QTRY_VERIFY(w->WebBrowser1());
    QCOMPARE(engineLog().pageScripts, QList<bool>{false});
    QCOMPARE(engineLog().navigations, QStringList{kSet + "default.aaa"});
    w->previewTemplate(1);
    QCOMPARE(engineLog().navigations, (QStringList{kSet + "default.aaa", kSet + "java.aaa"}));
}

QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
