// The editing component and the designer on the real engine. The engine starts once for the
// whole program, so every case here shares one process.
#include "designer/designerhost.h"
#include "designer/handback.h"
#include "designer/rorimain.h"
#include "insertion/routing.h"
#include "loopbackhttp.h"
#include "platform/codepage.h"
#include "platform/htmleditor.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"
#include "platform/web/webmodule.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace korvel;
using namespace korvel::edit;

namespace {

// Returns everything from the first "<table" to the last "</table>" of the serialised page. The
// match is greedy and crosses line ends, so two sibling tables come back as one span. When the
// page holds no table the result is an empty string, which is what the "deleting every row" row
// expects.
QString tableOf(const QString& html) {
    static const QRegularExpression table(QStringLiteral("<table.*</table>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return table.match(html).captured(0);
}

// Returns the inner markup of the body element, skipping any attributes on the body tag. The
// result is empty when nothing matches, for example for the "<no answer>" placeholder that html()
// returns.
QString bodyOf(const QString& html) {
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return body.match(html).captured(1);
}

// Writes raw bytes, so the byte-for-byte cases can compare against exactly what was on disk.
// QVERIFY returns only from this helper, so a failed open records the failure but the calling case
// keeps running.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each private slot is a case that QtTest runs with init() before it and cleanup() after it. The
// members hold the temporary folder, the scripted dialog answers, the main window and the editor
// of the running case. m_host ties the designer to the fields below through lambdas.
class TestDesignerEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The hand-back.
    void unchangedPagesComeBackByteForByte_data();
    void unchangedPagesComeBackByteForByte();
    void anEditKeepsTheDoctypeLineEndsAndEveryCharacter();
    void anEditKeepsServerCodeAndTheUsersEntities_data();
    void anEditKeepsServerCodeAndTheUsersEntities();
    void theWorkingPageIsNeverAFileOnDisk();
    void aReadOnlyFolderStillOpens();

    // Editing.
    void tableCommands_data();
    void tableCommands();
    void insertionsArePastedAsWritten_data();
    void insertionsArePastedAsWritten();
    void formattingValuesInThePartsForm();
    void blockFormatsAndLists();
    void deletingARowLeavesNoEmptyLine();
    void findSelectsTheText();
    void typingAndCommandsShareOneHistory();
    void detailMarksNeverReachTheDocument();
    void aQueryAfterATimeOutGetsItsOwnAnswer();

    // Safety.
    void aHostilePageDoesNothing();
    void thePageShowsOnlyFilesOfItsFolder();

private:
    // Sets the fields the host lambdas read, opens the designer, and waits up to 30 s for opened.
    // On a time-out it prints the messages the scripted dialogs collected and returns null.
    RoriMain* openDesigner(const QString& source, const QString& path,
                           TextFormat::Encoding encoding = TextFormat::Encoding::Cp949);
    // Queues the answer before asking, because the scripted backend hands out queued answers in
    // order. Returns false when no designer is open.
    bool closeDesigner(Dialogs::Answer answer);
    // Builds a fresh standalone editor on the given markup and waits for DocumentComplete. Returns
    // null if loading fails or takes more than 30 s.
    HtmlEditor* loadEditor(const QString& html, const QString& folder = QString());
    // Returns the editor's serialised page, or a placeholder when the call gives no answer.
    QString html(HtmlEditor* editor);
    // Selects the first case-sensitive match of text. Later commands and pastes act on that
    // selection.
    bool select(HtmlEditor* editor, const QString& text);

    // Every file of a case sits in that case's own temporary folder.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Recreated by each init(), so no file carries over from one case to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the queued answers to designer questions and records the messages the designer shows.
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<HtmlEditor> m_editor;
    // Handed to RoriMain::open. Its callbacks read and write m_source, m_documentPath and
    // m_encoding.
    DesignerHost m_host;
    // The document text the designer opens from and puts its result back into.
    QString m_source;
    QString m_documentPath;
    TextFormat::Encoding m_encoding = TextFormat::Encoding::Cp949;
    // Counts putText calls. Zero after a close means the designer handed nothing back.
    int m_puts = 0;
};

// Runs once for the whole process. It points the web module at the build's binary folder. It
// clears every proxy variable so the environment cannot route the page's requests anywhere other
// than the loopback server the hostile-page case watches.
void TestDesignerEngine::initTestCase() {
    web::setModuleDirectory(QStringLiteral(KORVEL_BIN_DIR));
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                             "all_proxy", "no_proxy"})
        qunsetenv(name);
}

// Builds a visible 800x600 main window and a fresh host for each case. programDir is the temporary
// folder, so an untitled document's page lands there.
void TestDesignerEngine::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_main = std::make_unique<QWidget>();
    m_main->setGeometry(50, 50, 800, 600);
    m_main->show();
    m_puts = 0;
    // Assigning a default-built host first means no field set during an earlier case stays behind.
    m_host = DesignerHost();
    m_host.mainWindow = m_main.get();
    m_host.programDir = m_dir->path();
    // The lambdas read the fields when called, so openDesigner can change the source, path and
    // encoding just before each open.
    m_host.sourceText = [this] { return m_source; };
    m_host.documentPath = [this] { return m_documentPath; };
    m_host.titleText = [this] { return m_documentPath; };
    m_host.documentEncoding = [this] { return m_encoding; };
    // Each hand-back replaces the document text and bumps the counter the cases check.
    m_host.putText = [this](const QString& text) {
        ++m_puts;
        m_source = text;
    };
}

// A case that failed part-way may leave a designer open. It is closed with No queued, so its edits
// are not put back.
void TestDesignerEngine::cleanup() {
    if (RoriMain* open = RoriMain::current()) {
        m_dialogs->answers.push_back(Dialogs::Answer::No);
        open->closeWithQuestion();
    }
    // The editor goes first. qWait(0) lets queued events run before the main window and the folder
    // it may use are destroyed.
    m_editor.reset();
    QTest::qWait(0);
    m_main.reset();
    m_dialogs.reset();
    m_dir.reset();
}

RoriMain* TestDesignerEngine::openDesigner(const QString& source, const QString& path,
                                           TextFormat::Encoding encoding) {
    m_source = source;
    m_documentPath = path;
    m_encoding = encoding;
    // open may refuse and return null. The spy is attached after open returns, so this relies on
    // opened being emitted later from the event loop.
    RoriMain* designer = RoriMain::open(m_host);
    if (!designer) return nullptr;
    QSignalSpy opened(designer, &RoriMain::opened);
    if (!opened.wait(30000)) {
        for (const auto& m : m_dialogs->messages)
            qWarning() << "message" << m.text;
        return nullptr;
    }
    return designer;
}

bool TestDesignerEngine::closeDesigner(Dialogs::Answer answer) {
    RoriMain* designer = RoriMain::current();
    if (!designer) return false;
    m_dialogs->answers.push_back(answer);
    return designer->closeWithQuestion();
}

// Assigning m_editor destroys any editor from an earlier call. blockFormatsAndLists depends on
// this when it loads a second page.
HtmlEditor* TestDesignerEngine::loadEditor(const QString& page, const QString& folder) {
    m_editor = std::make_unique<HtmlEditor>();
    m_editor->resize(700, 500);
    m_editor->show();
    // The spy is attached before LoadDocument so that a quick DocumentComplete is not missed. The
    // page is named page.htm and, by default, has no folder.
    QSignalSpy complete(m_editor.get(), &HtmlEditor::DocumentComplete);
    if (!m_editor->LoadDocument(page, folder, QStringLiteral("page.htm"))) return nullptr;
    if (!complete.wait(30000)) return nullptr;
    return m_editor.get();
}

QString TestDesignerEngine::html(HtmlEditor* editor) {
    const auto serialised = editor->DocumentHTML();
    // An empty optional turns into a string that cannot equal real markup, so a missing answer
    // fails the comparison instead of dereferencing nothing.
    return serialised ? serialised->html : QStringLiteral("<no answer>");
}

bool TestDesignerEngine::select(HtmlEditor* editor, const QString& text) {
    // Only text and matchCase are set. Whole-word and upward search keep their defaults.
    HtmlEditor::FindRequest request;
    request.text = text;
    request.matchCase = true;
    return editor->findText(request);
}

// ---- the hand-back --------------------------------------------------------------------------

void TestDesignerEngine::anEditKeepsServerCodeAndTheUsersEntities_data() {
    // Each row is a block of body markup that must come back unchanged after an unrelated edit.
    // The rows cover server code inside a table row and inside an attribute, server code quoted in
    // an HTML comment next to real server code, and entities inside attribute values.
    QTest::addColumn<QString>("body");
    QTest::newRow("server code") << QStringLiteral(
        "<% Response.Write(\"asp\") %>\r\n<table><tbody><tr><% If a < b Then "
        "%><td>셀</td><% End If %></tr></tbody></table>\r\n<a "
        "href=\"<%=link%>\">link</a>\r\n");
    QTest::newRow("server code beside a comment that quotes it")
        << QStringLiteral("<!-- was: <% Response.Write(1) %> -->\r\n<% Response.Write(2) "
                          "%>\r\n");
    QTest::newRow("entities in attributes")
        << QStringLiteral("<img src=\"a.gif\" alt=\"인기&lt;?\" title=\"a &gt; b\">\r\n");
}

// Replaces the EDIT paragraph's text with bold markup, closes with Yes, and then looks for the
// untouched block as a verbatim substring of the hand-back.
void TestDesignerEngine::anEditKeepsServerCodeAndTheUsersEntities() {
    QFETCH(QString, body);
    // The page uses CRLF line ends throughout, and the tested block is inserted after the edited
    // paragraph.
    const QString source = QStringLiteral("<html>\r\n<body>\r\n<p id=edit>EDIT</p>\r\n%1</body>"
                                          "\r\n</html>\r\n")
                               .arg(body);
    // A page with server code makes the designer ask a question on open, so a Yes is queued only
    // then. Queuing an answer that is never asked for would shift the close answer.
    const bool asks = designer::hasServerCode(source);
    if (asks) m_dialogs->answers.push_back(Dialogs::Answer::Yes);
    RoriMain* designer = openDesigner(source, path("page.htm"), TextFormat::Encoding::Utf8);
    QVERIFY(designer);
    QVERIFY(select(designer->DHTMLEdit1, QStringLiteral("EDIT")));
    QVERIFY(designer->DHTMLEdit1->pasteHTML(QStringLiteral("<b>EDIT</b>")));
    QVERIFY(closeDesigner(Dialogs::Answer::Yes));
    // The hand-back is printed on failure, so a changed character can be seen.
    QVERIFY2(m_source.contains(body), qPrintable(m_source));
    // Entities stay entities: the page does not turn into one with server code.
    QCOMPARE(designer::hasServerCode(m_source), asks);
}

void TestDesignerEngine::unchangedPagesComeBackByteForByte_data() {
    // Each row holds a file's exact bytes. serverCode says whether opening it asks the server-code
    // question.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("serverCode");
    // Code page 949 bytes with a doctype, a charset meta, named and numeric entities, a comment,
    // PHP, a script holding "<", and a table missing its closing tr.
    QTest::newRow("code page 949")
        << CodePage::encode949(QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
               "<HTML>\r\n<HEAD><TITLE>시험</TITLE>\r\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">\r\n"
               "</HEAD>\r\n<BODY BGCOLOR=white>\r\n"
               "<P ALIGN=center>한글&nbsp;&lt;문서&gt; &#44032; &amp;</P>\r\n"
               "<!-- 주석 -->\r\n<?php echo $a; ?>\r\n"
               "<script>if (a < b) document.write('x');</script>\r\n"
               "<table><tr><td>칸</td></table>\r\n</BODY>\r\n</HTML>\r\n"))
        << true;
    // UTF-8 bytes including four-byte characters, a line break inside a paragraph, and no line end
    // after the final tag.
    QTest::newRow("UTF-8")
        << QByteArray("<!doctype html>\r\n<html lang=ko>\r\n<head><meta charset=\"utf-8\">"
                      "<title>utf</title></head>\r\n<body>\r\n<p>한국어 \xE0\xB8\x81\xE0\xB8\x82 "
                      "\xF0\x9F\x98\x80 &copy;</p>\r\n<p>줄\r\n바꿈</p>\r\n</body>\r\n</html>")
        << false;
    // ASP directives and expressions, one of them inside an attribute value.
    QTest::newRow("server tags")
        << CodePage::encode949(QStringLiteral(
               "<%@ Language=VBScript %>\r\n<html><body>\r\n<p><%= Request(\"이름\") %></p>\r\n"
               "<input value=\"<%= v %>\">\r\n</body></html>"))
        << true;
}

// The file is decoded as the program would decode it. The designer is opened and then closed
// without an edit, once answering No and once answering Yes.
void TestDesignerEngine::unchangedPagesComeBackByteForByte() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, serverCode);
    writeFile(path("page.htm"), bytes);
    const DecodedText decoded = TextFile::decode(bytes);
    for (const Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Yes}) {
        // Every open asks the server-code question again, so an answer is queued on each pass.
        if (serverCode) m_dialogs->answers.push_back(Dialogs::Answer::Yes);
        QVERIFY(openDesigner(decoded.text, path("page.htm"), decoded.format.encoding));
        QVERIFY(closeDesigner(answer));
        // m_puts is reset only by init(), so both passes together must put back nothing.
        QCOMPARE(m_puts, 0);
        QCOMPARE(m_source, decoded.text);
        // Encoding the text with the decoded format must give exactly the original bytes, so
        // neither the text nor the format may drift.
        QCOMPARE(TextFile::encode(m_source, decoded.format), bytes);
    }
}

// The doctype spans two lines and is followed by an xml-stylesheet instruction and PHP. A single
// paste must leave all of them, and every CRLF, as written, in both encodings.
void TestDesignerEngine::anEditKeepsTheDoctypeLineEndsAndEveryCharacter() {
    const QString doctype =
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\r\n"
                       "  \"http://www.w3.org/TR/html4/loose.dtd\">");
    const QString source =
        doctype +
        QStringLiteral("\r\n<?xml-stylesheet "
                       "href=\"a.css\"?>\r\n<html>\r\n<head><title>제목</title></head>\r\n"
                       "<body>\r\n<p>첫째 줄\r\n둘째 줄</p>\r\n<p id=edit>EDIT</p>\r\n"
                       "<?php echo \"서버\"; ?>\r\n</body>\r\n</html>\r\n");
    // The pasted text mixes characters the test expects as numeric references in code page 949
    // with a Hangul syllable that stays literal.
    const QString added = QString::fromUtf8("<b>\xE0\xB8\x81\xF0\x9F\x98\x80 가</b>");
    // The same source and the same edit are tried once per encoding.
    for (const auto encoding : {TextFormat::Encoding::Cp949, TextFormat::Encoding::Utf8}) {
        m_dialogs->answers.push_back(Dialogs::Answer::Yes); // the page holds server code
        RoriMain* designer = openDesigner(source, path("page.htm"), encoding);
        QVERIFY(designer);
        QVERIFY(select(designer->DHTMLEdit1, QStringLiteral("EDIT")));
        QVERIFY(designer->DHTMLEdit1->pasteHTML(added));
        QVERIFY(closeDesigner(Dialogs::Answer::Yes));
        // A real edit is handed back exactly once. The counter is cleared so the second encoding
        // is held to the same count.
        QCOMPARE(m_puts, 1);
        m_puts = 0;
        const QString text = m_source;
        QVERIFY2(text.startsWith(doctype + QStringLiteral("\r\n")), qPrintable(text.left(200)));
        // The pattern matches any LF not preceded by CR. Finding none means every line end is
        // still CRLF.
        QVERIFY(!text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
        // The line break inside the first paragraph survives as CRLF.
        QVERIFY(text.contains(QStringLiteral("<p>첫째 줄\r\n둘째 줄</p>")));
        QVERIFY(text.contains(QStringLiteral("<?xml-stylesheet href=\"a.css\"?>")));
        QVERIFY(text.contains(QStringLiteral("<?php echo \"서버\"; ?>")));
        // In code page 949 the characters of the paste come back as decimal references while the
        // syllable stays literal. The whole hand-back must then encode with nothing lost.
        if (encoding == TextFormat::Encoding::Cp949) {
            QVERIFY(text.contains(QStringLiteral("<b>&#3585;&#128512; 가</b>")));
            bool lossless = false;
            CodePage::encode949(text, &lossless);
            QVERIFY(lossless);
        } else {
            QVERIFY(text.contains(added));
        }
        m_source = source;
    }
}

// The working path is the document path with "rori" appended. A file that already has that name
// keeps its bytes, and the folder listing does not change while editing or after closing.
void TestDesignerEngine::theWorkingPageIsNeverAFileOnDisk() {
    writeFile(path("a.htm"), "<p>x</p>");
    writeFile(path("a.htmrori"), "not ours");
    // Hidden files are listed too, so a hidden working copy would also change the comparison.
    const QStringList before = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    RoriMain* designer = openDesigner(QStringLiteral("<p>mine</p>"), path("a.htm"));
    QVERIFY(designer);
    // Only the name is reported. The file already sitting at that path still says "not ours"
    // afterwards.
    QCOMPARE(designer->workingPath(), path("a.htmrori"));
    QVERIFY(designer->DHTMLEdit1->pasteHTML(QStringLiteral("<i>new</i>")));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(closeDesigner(Dialogs::Answer::Yes));
    QVERIFY(m_source.contains(QStringLiteral("<i>new</i>")));
    QFile other(path("a.htmrori"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("not ours"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), before);
    // An untitled document: its page is in the program folder, and nothing is written there.
    QVERIFY(openDesigner(QStringLiteral("<p>untitled</p>"), QString()));
    // With no document path, the working page is named rori.htm in programDir.
    QCOMPARE(RoriMain::current()->workingPath(), path("rori.htm"));
    QVERIFY(closeDesigner(Dialogs::Answer::No));
    // Closing with No leaves no rori.htm behind.
    QVERIFY(!QFile::exists(path("rori.htm")));
}

// A bind mount with the ro option needs privileges. The case skips itself where mounting fails or
// the folder stays writable.
void TestDesignerEngine::aReadOnlyFolderStillOpens() {
    // A folder nobody can write into, not even the superuser: a read-only file system.
    const QString folder = path("readonly");
    QVERIFY(QDir().mkpath(folder));
    // A 9x4 picture sits next to the document so that its relative src has something to resolve
    // to.
    QImage picture(9, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(folder + QStringLiteral("/pic.png")));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("--bind"), QStringLiteral("-o"),
                                          QStringLiteral("ro"), folder, folder});
    if (!mount.waitForFinished(5000) || mount.exitCode() != 0)
        QSKIP("cannot mount a read-only folder here");
    // The guard unmounts on every exit after a successful mount, including a failed QVERIFY, so
    // cleanup can delete the folder.
    const auto unmount =
        qScopeGuard([&folder] { QProcess::execute(QStringLiteral("umount"), {folder}); });
    // Probes by opening a new file for writing and removes it again when the open succeeds.
    const auto writable = [&folder] {
        QFile probe(folder + QStringLiteral("/probe"));
        const bool opened = probe.open(QIODevice::WriteOnly);
        if (opened) probe.remove();
        return opened;
    };
    // Older mounts take the read-only flag of a bind only on a remount.
    if (writable())
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), folder});
    if (writable()) QSKIP("cannot make a folder read-only here");
    // The document sits in the read-only folder, where nothing can be written beside it.
    RoriMain* designer = openDesigner(QStringLiteral("<p>read-only <img id=p src=\"pic.png\"></p>"),
                                      folder + QStringLiteral("/doc.htm"));
    QVERIFY(designer);
    // Opening shows no message even though the folder refuses writes.
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(designer->DHTMLEdit1->pasteHTML(QStringLiteral("<u>u</u>")));
    QVERIFY(closeDesigner(Dialogs::Answer::Yes));
    QVERIFY(m_source.contains(QStringLiteral("<u>u</u>")));
    // The relative picture reference comes back exactly as written.
    QVERIFY(m_source.contains(QStringLiteral("src=\"pic.png\"")));
}

// ---- editing ----------------------------------------------------------------------------------

void TestDesignerEngine::tableCommands_data() {
    // Each row gives a starting table, the text to select, a command number, and the table
    // expected after the command runs.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("expected");
    // The shared grid is three columns by three rows. a1 covers column 1 in rows 1 and 2. b1
    // covers columns 2 and 3 in row 1. Row 2 therefore holds only b2 and c2.
    const QString spans =
        QStringLiteral("<table border=\"1\"><tbody>"
                       "<tr><td rowspan=\"2\">a1</td><td colspan=\"2\">b1</td></tr>"
                       "<tr><td>b2</td><td>c2</td></tr>"
                       "<tr><td>a3</td><td>b3</td><td>c3</td></tr>"
                       "</tbody></table>");
    // Inserting above row 2 lengthens a1 to rowspan 3. Column 1 of the new row is covered by a1,
    // so the new row gets only two empty cells.
    QTest::newRow("row above a row a span reaches into")
        << spans << "b2" << int(DECMD_INSERTROW)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"3\">a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td></td><td></td></tr>"
           "<tr><td>b2</td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // No span reaches row 3, so the row inserted above it gets one empty cell for each of the
    // three columns.
    QTest::newRow("row above a spanning cell keeps its width")
        << spans << "a3" << int(DECMD_INSERTROW)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td>b2</td><td>c2</td></tr>"
           "<tr><td></td><td></td><td></td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // Deleting row 1 removes b1. a1 loses its span and moves into row 2 as that row's first cell.
    QTest::newRow("deleting the row a span starts in moves the span down")
        << spans << "b1" << int(DECMD_DELETEROWS)
        << "<table border=\"1\"><tbody>"
           "<tr><td>a1</td><td>b2</td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // Deleting row 2 shortens a1 from rowspan 2 to 1, and the attribute disappears.
    QTest::newRow("deleting a row a span reaches into shortens it")
        << spans << "c2" << int(DECMD_DELETEROWS)
        << "<table border=\"1\"><tbody>"
           "<tr><td>a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // Inserting left of column 3 widens b1 to colspan 3. Rows 2 and 3 each get an empty cell
    // before their column 3 cell.
    QTest::newRow("column left of a column a span crosses")
        << spans << "c2" << int(DECMD_INSERTCOL)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td colspan=\"3\">b1</td></tr>"
           "<tr><td>b2</td><td></td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td></td><td>c3</td></tr></tbody></table>";
    // The new first column copies a1's height. Row 1 gets an empty cell with rowspan 2, and row 3
    // gets a plain empty cell.
    QTest::newRow("column left of a tall cell gets as tall")
        << spans << "a3" << int(DECMD_INSERTCOL)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\"></td><td rowspan=\"2\">a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td>b2</td><td>c2</td></tr>"
           "<tr><td></td><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // Deleting column 3 narrows b1 to one column and removes c2 and c3.
    QTest::newRow("deleting a column a span crosses narrows it")
        << spans << "c3" << int(DECMD_DELETECOLS)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td>b1</td></tr>"
           "<tr><td>b2</td></tr>"
           "<tr><td>a3</td><td>b3</td></tr></tbody></table>";
    // Splitting b1 leaves b1 in column 2 and adds an empty cell for column 3.
    QTest::newRow("splitting a wide cell")
        << spans << "b1" << int(DECMD_SPLITCELL)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td>b1</td><td></td></tr>"
           "<tr><td>b2</td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // Splitting a1 keeps it in row 1 and puts an empty cell at the start of row 2.
    QTest::newRow("splitting a tall cell")
        << spans << "a1" << int(DECMD_SPLITCELL)
        << "<table border=\"1\"><tbody>"
           "<tr><td>a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td></td><td>b2</td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // Splitting b3 adds a column after it. The other cells covering column 2 widen: b1 to colspan
    // 3 and b2 to colspan 2.
    QTest::newRow("splitting a plain cell widens its column")
        << spans << "b3" << int(DECMD_SPLITCELL)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td colspan=\"3\">b1</td></tr>"
           "<tr><td colspan=\"2\">b2</td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td></td><td>c3</td></tr></tbody></table>";
    // "b2c2" matches across the two adjacent cells, so both are selected. They merge into one cell
    // with their texts joined by a space.
    QTest::newRow("merging grows to whole cells")
        << spans << "b2c2" << int(DECMD_MERGECELLS)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td colspan=\"2\">b2 c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td>c3</td></tr></tbody></table>";
    // The selection runs from c2 to a3. The merged rectangle grows until it holds only whole
    // cells, which brings in a1 and b1 and ends at all nine cells, leaving two empty rows.
    QTest::newRow("merging across a span")
        << spans << "c2a3" << int(DECMD_MERGECELLS)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"3\" colspan=\"3\">a1 b1 b2 c2 a3 b3 c3</td></tr>"
           "<tr></tr><tr></tr></tbody></table>";
    // An empty cell goes in before c3, and row 3 becomes four cells wide.
    QTest::newRow("a cell before the current one")
        << spans << "c3" << int(DECMD_INSERTCELL)
        << "<table border=\"1\"><tbody>"
           "<tr><td rowspan=\"2\">a1</td><td colspan=\"2\">b1</td></tr>"
           "<tr><td>b2</td><td>c2</td></tr>"
           "<tr><td>a3</td><td>b3</td><td></td><td>c3</td></tr></tbody></table>";
    // Selecting the text of both rows and deleting rows removes the whole table, so tableOf finds
    // nothing.
    QTest::newRow("deleting every row deletes the table")
        << QStringLiteral("<table><tbody><tr><td>x1</td></tr><tr><td>x2</td></tr></tbody></table>")
        << "x1x2" << int(DECMD_DELETEROWS) << "";
}

void TestDesignerEngine::tableCommands() {
    QFETCH(QString, table);
    QFETCH(QString, selection);
    QFETCH(int, command);
    QFETCH(QString, expected);
    // The paragraphs before and after keep the table from being the page's only content.
    HtmlEditor* editor = loadEditor(QStringLiteral("<html><body><p>before</p>") + table +
                                    QStringLiteral("<p>after</p></body></html>"));
    QVERIFY(editor);
    const QString original = html(editor);
    // The editor must serialise the table exactly as written, so the expected strings can be
    // written in the same form.
    QCOMPARE(tableOf(original), table);
    QVERIFY(select(editor, selection));
    // INSERTCELL reports enabled only with the selection in a table;
    // formattingValuesInThePartsForm shows it disabled outside one.
    QCOMPARE(editor->QueryStatus(DECMD_INSERTCELL), std::optional<int>(DECMDF_ENABLED));
    const auto done = editor->ExecCommand(command, OLECMDEXECOPT_DODEFAULT);
    // An empty optional or a false result means the command did not run.
    QVERIFY(done && done->toBool());
    QCOMPARE(tableOf(html(editor)), expected);
    QVERIFY(editor->DocumentHTML()->edited);
    // One step back gives the table exactly as it was; one forward gives the change again.
    QVERIFY(editor->ExecCommand(DECMD_UNDO).value_or(false).toBool());
    QCOMPARE(html(editor), original);
    QVERIFY(!editor->DocumentHTML()->edited);
    QVERIFY(editor->ExecCommand(DECMD_REDO).value_or(false).toBool());
    QCOMPARE(tableOf(html(editor)), expected);
}

void TestDesignerEngine::insertionsArePastedAsWritten_data() {
    // Each row is markup that an element dialog hands over, and the body expected once it replaces
    // SELECTED inside "[...]".
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");
    // A table cannot sit inside a paragraph, so the brackets end up in paragraphs of their own.
    // The serialiser adds tbody, turns CRLF into LF, and drops the doubled space between
    // attributes.
    QTest::newRow("table (InTable)")
        << "<table border=\"2\" width=\"300\"  height=\"100\" cellpadding=\"3\" "
           "bgcolor=\"#FF0000\">\r\n<tr>\r\n<td></td>\r\n<td></td>\r\n</tr>\r\n</table>\r\n"
        << "<p>[</p><table border=\"2\" width=\"300\" height=\"100\" cellpadding=\"3\" "
           "bgcolor=\"#FF0000\">\n<tbody><tr>\n<td></td>\n<td></td>\n</tr>\n</tbody></table>\n"
           "<p>]</p>";
    // Boolean attributes such as noshade come back with an empty value.
    QTest::newRow("rule (HRLine)")
        << "<hr align=\"left\" width=\"50%\" size=\"3\" color=\"#0000FF\" noshade>"
        << "<p>[</p><hr align=\"left\" width=\"50%\" size=\"3\" color=\"#0000FF\" noshade=\"\">"
           "<p>]</p>";
    QTest::newRow("marquee (MoveText)")
        << "<marquee behavior=\"alternate\" bgcolor=\"#FFFF00\">움직이는 \"글자\"</marquee>"
        << "<p>[<marquee behavior=\"alternate\" bgcolor=\"#FFFF00\">움직이는 \"글자\"</marquee>]"
           "</p>";
    QTest::newRow("text box (TextBox)")
        << "<input type=\"text\" name=\"이름\" value=\"a&amp;b\" size=\"20\" maxlength=\"10\">"
        << "<p>[<input type=\"text\" name=\"이름\" value=\"a&amp;b\" size=\"20\" "
           "maxlength=\"10\">]</p>";
    // Markup inside a textarea is text, so it returns escaped.
    QTest::newRow("text area (TextArea)")
        << "<textarea name=\"t\" rows=\"3\" cols=\"20\">첫 줄\r\n<b>둘째</b></textarea>"
        << "<p>[<textarea name=\"t\" rows=\"3\" cols=\"20\">첫 줄\n&lt;b&gt;둘째&lt;/b&gt;"
           "</textarea>]</p>";
    QTest::newRow("check box and radio button")
        << "<input type=\"checkbox\" name=\"c\" value=\"1\" checked><input type=\"radio\" "
           "name=\"r\" value=\"2\">"
        << "<p>[<input type=\"checkbox\" name=\"c\" value=\"1\" checked=\"\"><input "
           "type=\"radio\" name=\"r\" value=\"2\">]</p>";
    QTest::newRow("button with a script (Button)")
        << "<input type=\"button\" name=\"b\" value=\"누르기\" "
           "onclick=\"window.status='hi'\">"
        << "<p>[<input type=\"button\" name=\"b\" value=\"누르기\" "
           "onclick=\"window.status='hi'\">]</p>";
    QTest::newRow("list box (ComBox)")
        << "<select name=\"s\" size=\"1\">\r\n<option value=\"1\" selected>하나</option>\r\n"
           "<option>둘</option>\r\n</select>"
        << "<p>[<select name=\"s\" size=\"1\">\n<option value=\"1\" selected=\"\">하나</option>"
           "\n<option>둘</option>\n</select>]</p>";
    // A backslashed Windows path in src is kept as written.
    QTest::newRow("image button (IMG)")
        << "<input type=\"image\" src=\"C:\\그림\\a.gif\" name=\"i\" border=\"0\">"
        << "<p>[<input type=\"image\" src=\"C:\\그림\\a.gif\" name=\"i\" border=\"0\">]</p>";
    // A bare "<" is escaped while the entities already present stay as they are.
    QTest::newRow("special characters (SText)") << "※☆&amp;&nbsp;<"
                                                << "<p>[※☆&amp;&nbsp;&lt;]</p>";
}

// Runs a paste through the same routing the element dialogs use while the designer is open, then
// compares the editor's body.
void TestDesignerEngine::insertionsArePastedAsWritten() {
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    RoriMain* designer = openDesigner(QStringLiteral("<html><body><p>[SELECTED]</p></body></html>"),
                                      path("page.htm"));
    QVERIFY(designer);
    QVERIFY(select(designer->DHTMLEdit1, QStringLiteral("SELECTED")));
    // The way every shared element dialog ends: its OK hands the markup to InsertMarkup.
    QVERIFY(InsertionTarget::instance().designerActive());
    // InsertMarkup follows InsertionTarget, which reports the designer as active, so the markup
    // goes into the designer.
    InsertMarkup(nullptr, markup);
    QCOMPARE(bodyOf(html(designer->DHTMLEdit1)), expected);
    // Pasting changes only the designer's page. The host's text stays as it was until the designer
    // is closed.
    QCOMPARE(m_source, QStringLiteral("<html><body><p>[SELECTED]</p></body></html>"));
}

void TestDesignerEngine::formattingValuesInThePartsForm() {
    // The font face lists a quoted family followed by a fallback.
    HtmlEditor* editor = loadEditor(QStringLiteral(
        "<p>plain <font face=\"'Noto Sans CJK KR', serif\" color=\"#ff8000\" size=\"5\">"
        "styled</font> <b>bold</b><i>ital</i></p>"));
    QVERIFY(editor);
    QVERIFY(select(editor, QStringLiteral("styled")));
    const QList<int> values = {DECMD_GETFONTNAME, DECMD_GETFONTSIZE, DECMD_GETFORECOLOR,
                               DECMD_GETBLOCKFMT};
    // One query returns the status of three commands and the values of four getters for the same
    // selection.
    auto state = editor->QueryState({DECMD_BOLD, DECMD_CUT, DECMD_INSERTCELL}, values);
    QVERIFY(state);
    // Only the first family comes back, without its quotes.
    QCOMPARE(state->value.value(DECMD_GETFONTNAME).toString(), QStringLiteral("Noto Sans CJK KR"));
    QCOMPARE(state->value.value(DECMD_GETFONTSIZE).toInt(), 5);
    // The colour is reported in upper-case hex whatever the case of the source attribute.
    QCOMPARE(state->value.value(DECMD_GETFORECOLOR).toString(), QStringLiteral("#FF8000"));
    QCOMPARE(state->value.value(DECMD_GETBLOCKFMT).toString(), QStringLiteral("표준"));
    QCOMPARE(state->status.value(DECMD_BOLD), int(DECMDF_ENABLED));
    QCOMPARE(state->status.value(DECMD_CUT), int(DECMDF_ENABLED));
    // With no table on the page, INSERTCELL is disabled.
    QCOMPARE(state->status.value(DECMD_INSERTCELL), int(DECMDF_DISABLED));

    QVERIFY(select(editor, QStringLiteral("bold")));
    // A selection that is all bold reports LATCHED. "boldital" covers both bold and plain-weight
    // text, so the mixed state reads NINCHED.
    QCOMPARE(editor->QueryStatus(DECMD_BOLD), std::optional<int>(DECMDF_LATCHED));
    QVERIFY(select(editor, QStringLiteral("boldital")));
    QCOMPARE(editor->QueryStatus(DECMD_BOLD), std::optional<int>(DECMDF_NINCHED));

    // Commands with values; each is one step back.
    const QString before = html(editor);
    QVERIFY(select(editor, QStringLiteral("plain")));
    // Each of the three value commands uses DONTPROMPTUSER, so no dialog is shown.
    QVERIFY(editor
                ->ExecCommand(DECMD_SETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER,
                              QStringLiteral("#0000FF"))
                .value_or(false)
                .toBool());
    QVERIFY(editor->ExecCommand(DECMD_SETFONTSIZE, OLECMDEXECOPT_DONTPROMPTUSER, 6)
                .value_or(false)
                .toBool());
    QVERIFY(
        editor->ExecCommand(DECMD_SETFONTNAME, OLECMDEXECOPT_DONTPROMPTUSER, QStringLiteral("굴림"))
            .value_or(false)
            .toBool());
    state = editor->QueryState({}, values);
    QCOMPARE(state->value.value(DECMD_GETFORECOLOR).toString(), QStringLiteral("#0000FF"));
    QCOMPARE(state->value.value(DECMD_GETFONTSIZE).toInt(), 6);
    QCOMPARE(state->value.value(DECMD_GETFONTNAME).toString(), QStringLiteral("굴림"));
    // Values the surface cannot take change nothing.
    QCOMPARE(editor->ExecCommand(DECMD_SETFONTSIZE, OLECMDEXECOPT_DONTPROMPTUSER, 9),
             std::optional<QVariant>(false));
    QCOMPARE(editor->ExecCommand(DECMD_SETFORECOLOR, OLECMDEXECOPT_DONTPROMPTUSER,
                                 QStringLiteral("blue")),
             std::optional<QVariant>(false));
    // Three undos, one for each accepted command, restore the page. The fourth fails because
    // loading left no history and the refused commands added none.
    for (int i = 0; i < 3; ++i)
        QVERIFY(editor->ExecCommand(DECMD_UNDO).value_or(false).toBool());
    QCOMPARE(html(editor), before);
    QCOMPARE(editor->ExecCommand(DECMD_UNDO), std::optional<QVariant>(false));
}

void TestDesignerEngine::blockFormatsAndLists() {
    HtmlEditor* editor = loadEditor(QStringLiteral("<p>first</p><p>second</p>"));
    QVERIFY(editor);
    // The block format names come back as a string list of display names. Setting a format takes
    // one of these names.
    const auto names = editor->ExecCommand(DECMD_GETBLOCKFMTNAMES, OLECMDEXECOPT_DONTPROMPTUSER);
    QVERIFY(names);
    const QStringList list = names->toStringList();
    QVERIFY(list.contains(QStringLiteral("제목 1")));
    QVERIFY(list.contains(QStringLiteral("서식 있는 텍스트")));
    QVERIFY(select(editor, QStringLiteral("first")));
    QVERIFY(
        editor
            ->ExecCommand(DECMD_SETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER, QStringLiteral("제목 1"))
            .value_or(false)
            .toBool());
    QCOMPARE(editor->ExecCommand(DECMD_GETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER),
             std::optional<QVariant>(QStringLiteral("제목 1")));
    QVERIFY(select(editor, QStringLiteral("second")));
    QVERIFY(editor->ExecCommand(DECMD_UNORDERLIST, OLECMDEXECOPT_DONTPROMPTUSER)
                .value_or(false)
                .toBool());
    QCOMPARE(editor->QueryStatus(DECMD_UNORDERLIST), std::optional<int>(DECMDF_LATCHED));
    // The first paragraph became a heading and the second an unordered list item.
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<h1>first</h1><ul><li>second</li></ul>"));
    // A name the surface does not offer changes nothing.
    QCOMPARE(editor->ExecCommand(DECMD_SETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER,
                                 QStringLiteral("없는 형식")),
             std::optional<QVariant>(false));

    // A heading on a list item makes that item's text a heading; the list stays as it is.
    editor = loadEditor(QStringLiteral("<ul><li>one</li><li>two</li><li>three</li></ul>"));
    QVERIFY(editor);
    QVERIFY(select(editor, QStringLiteral("two")));
    QVERIFY(
        editor
            ->ExecCommand(DECMD_SETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER, QStringLiteral("제목 2"))
            .value_or(false)
            .toBool());
    QCOMPARE(bodyOf(html(editor)),
             QStringLiteral("<ul><li>one</li><li><h2>two</h2></li><li>three</li></ul>"));
    QCOMPARE(editor->ExecCommand(DECMD_GETBLOCKFMT, OLECMDEXECOPT_DONTPROMPTUSER),
             std::optional<QVariant>(QStringLiteral("제목 2")));
}

// Each row sits on its own line. Deleting the first, middle or last row must also remove the line
// end after it. For example, deleting "b" leaves the lines for "a" and "c" next to each other.
void TestDesignerEngine::deletingARowLeavesNoEmptyLine() {
    const QString source = QStringLiteral("<table>\n<tbody>\n<tr><td>a</td></tr>\n"
                                          "<tr><td>b</td></tr>\n<tr><td>c</td></tr>\n"
                                          "</tbody>\n</table>");
    const QStringList removed = {"a", "b", "c"};
    for (const QString& row : removed) {
        // Each pass starts from a fresh copy of the page.
        HtmlEditor* editor = loadEditor(source);
        QVERIFY(editor);
        QVERIFY(select(editor, row));
        QVERIFY(editor->ExecCommand(DECMD_DELETEROWS, OLECMDEXECOPT_DONTPROMPTUSER)
                    .value_or(false)
                    .toBool());
        QString expected = source;
        // Removes the row and its trailing LF from the source to build the expected table.
        expected.remove(QStringLiteral("<tr><td>%1</td></tr>\n").arg(row));
        QCOMPARE(tableOf(html(editor)), tableOf(expected));
    }
}

void TestDesignerEngine::findSelectsTheText() {
    HtmlEditor* editor =
        loadEditor(QStringLiteral("<p>Alpha beta <b>gam</b>ma alphabet ALPHA</p>"));
    QVERIFY(editor);
    HtmlEditor::FindRequest request;
    // Matching "gamma" across the bold boundary selects parts of two elements at once.
    request.text = QStringLiteral("gamma"); // across elements
    QVERIFY(editor->findText(request));
    QVERIFY(editor->pasteHTML(QStringLiteral("G")));
    // The selection is replaced; formatting it emptied does not stay behind.
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<p>Alpha beta G alphabet ALPHA</p>"));

    request.text = QStringLiteral("alpha");
    request.wholeWord = true;
    // wholeWord skips "alphabet". The search starts after the current selection, so "Alpha" is
    // only reached after wrapping.
    QVERIFY(editor->findText(request)); // the next whole word, any case: ALPHA
    QVERIFY(editor->pasteHTML(QStringLiteral("1")));
    QVERIFY(editor->findText(request)); // wraps around to the first
    QVERIFY(editor->pasteHTML(QStringLiteral("2")));
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<p>2 beta G alphabet 1</p>"));
    // Case now matters, and the page has only "beta", so "Beta" is not found. wholeWord is still
    // set from before.
    request.matchCase = true;
    request.text = QStringLiteral("Beta");
    QVERIFY(!editor->findText(request));
    // Upwards from the selection: the nearest before it; from the top it wraps to the last.
    QVERIFY(select(editor, QStringLiteral("G")));
    request.matchCase = false;
    request.wholeWord = false;
    request.up = true;
    // Searching up for "a" from G finds the last "a" of "beta" first.
    request.text = QStringLiteral("a");
    QVERIFY(editor->findText(request));
    QVERIFY(editor->pasteHTML(QStringLiteral("_")));
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<p>2 bet_ G alphabet 1</p>"));
    QVERIFY(select(editor, QStringLiteral("2")));
    // Searching up from "2", the first thing on the page, wraps to the page's last "a", the second
    // "a" of "alphabet".
    QVERIFY(editor->findText(request));
    QVERIFY(editor->pasteHTML(QStringLiteral("_")));
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<p>2 bet_ G alph_bet 1</p>"));
}

// Typed keys, a menu command and Ctrl+Z must all land in one undo history.
void TestDesignerEngine::typingAndCommandsShareOneHistory() {
    HtmlEditor* editor = loadEditor(QStringLiteral("<p>start</p>"));
    QVERIFY(editor);
    const QString original = html(editor);
    QVERIFY(select(editor, QStringLiteral("start")));
    editor->SetFocus();
    // Key events go to the focus proxy of the engine's widget, which receives typing on the
    // surface.
    QWidget* surface = editor->engine()->widget()->focusProxy();
    QVERIFY(surface);
    QTest::keyClicks(surface, QStringLiteral("typed"));
    // Typing arrives asynchronously, so the comparison retries until the body matches.
    QTRY_COMPARE(bodyOf(html(editor)), QStringLiteral("<p>typed</p>"));
    QVERIFY(select(editor, QStringLiteral("typed")));
    QVERIFY(editor->ExecCommand(DECMD_BOLD, OLECMDEXECOPT_DONTPROMPTUSER).value_or(false).toBool());
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<p><b>typed</b></p>"));
    // Ctrl+Z goes through the same history as the menu.
    QTest::keyClick(surface, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(bodyOf(html(editor)), QStringLiteral("<p>typed</p>"));
    // A second undo removes the typing as well and returns the page to its loaded state with the
    // edited flag cleared.
    QVERIFY(editor->ExecCommand(DECMD_UNDO).value_or(false).toBool());
    QCOMPARE(html(editor), original);
    QVERIFY(!editor->DocumentHTML()->edited);
    // Redo re-applies the typing only; the bold step undone by Ctrl+Z stays undone.
    QVERIFY(editor->ExecCommand(DECMD_REDO).value_or(false).toBool());
    QCOMPARE(bodyOf(html(editor)), QStringLiteral("<p>typed</p>"));
}

void TestDesignerEngine::detailMarksNeverReachTheDocument() {
    // The page holds an empty anchor, a line break, a script and an empty table, all of which can
    // get a mark when details are shown.
    HtmlEditor* editor = loadEditor(QStringLiteral(
        "<p>text<a name=\"here\"></a><br><script>var x;</script></p><table><tr><td></td></tr>"
        "</table>"));
    QVERIFY(editor);
    const QString before = html(editor);
    QWidget* view = editor->engine()->widget();
    // A grab taken before details are turned on serves as the image to compare against.
    const QImage plain = view->grab().toImage();
    editor->SetShowDetails(true);
    QVERIFY(editor->ShowDetails());
    // The marks show on the page...
    QTRY_VERIFY_WITH_TIMEOUT(view->grab().toImage() != plain, 5000);
    // ...and never in the document.
    QCOMPARE(html(editor), before);
    QVERIFY(!editor->DocumentHTML()->edited);
    editor->SetShowDetails(false);
    QCOMPARE(html(editor), before);
}

// After one query times out, a later query must not pick up the reply that was meant for the
// earlier one.
void TestDesignerEngine::aQueryAfterATimeOutGetsItsOwnAnswer() {
    HtmlEditor* editor = loadEditor(QStringLiteral("<p>a <b>bold</b> <i>italic</i></p>"));
    QVERIFY(editor);
    QVERIFY(select(editor, QStringLiteral("bold")));
    // A timeout of zero gives the query no time to answer, so it returns no value.
    editor->setCallTimeout(0);
    QCOMPARE(editor->QueryStatus(DECMD_BOLD), std::nullopt);
    editor->setCallTimeout(5000);
    QVERIFY(select(editor, QStringLiteral("italic")));
    // If the late reply for the bold selection were taken as this answer, BOLD would read LATCHED
    // here. The italic selection must report ENABLED.
    QCOMPARE(editor->QueryStatus(DECMD_BOLD), std::optional<int>(DECMDF_ENABLED));
    QCOMPARE(editor->QueryStatus(DECMD_ITALIC), std::optional<int>(DECMDF_LATCHED));
}

// ---- safety -----------------------------------------------------------------------------

void TestDesignerEngine::aHostilePageDoesNothing() {
    // A local HTTP server records every request it receives. Any request at all fails the case.
    LoopbackHttp server;
    QVERIFY(server.isListening());
    server.page("/x", "x", "text/plain");
    writeFile(path("secret.txt"), "secret");
    writeFile(path("other.htm"), "<title>other</title><p>other page</p>");
    const QString remote = server.base();
    // The page tries a refresh to a sibling file, a remote stylesheet, a pop-up on load, a remote
    // image, a script that rewrites text and reads secret.txt, a fetch, a link with target _blank,
    // and a form post.
    const QString source =
        QStringLiteral("<html><head><title>hostile</title>"
                       "<meta http-equiv=\"refresh\" content=\"0;url=other.htm\">"
                       "<link rel=\"stylesheet\" href=\"%1/style.css\">"
                       "</head><body onload=\"window.open('%1/open')\">"
                       "<p id=t>untouched</p><img src=\"%1/remote.gif\">"
                       "<script>document.getElementById('t').textContent = 'changed';"
                       "fetch('secret.txt').then(r => r.text()).then(t => document.title = t);"
                       "fetch('%1/fetch');</script>"
                       "<a id=l href=\"other.htm\" target=\"_blank\">link</a>"
                       "<form action=\"%1/post\" method=\"post\"><input type=submit id=s></form>"
                       "</body></html>")
            .arg(remote);
    // Counts visible top-level widgets, so that a window the page opened would change the count.
    const auto windows = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            shown += w->isVisible() ? 1 : 0;
        return shown;
    };
    RoriMain* designer = openDesigner(source, path("page.htm"));
    QVERIFY(designer);
    HtmlEditor* editor = designer->DHTMLEdit1;
    // Give the refresh, the requests and the window a chance to happen; none of them may.
    const int shown = windows();
    // qWaitFor returns true as soon as a request arrives. Over 1.5 s it must never do so.
    QVERIFY(!QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 1500));
    const auto serialised = editor->DocumentHTML();
    QVERIFY(serialised);
    QVERIFY(!serialised->edited);
    // The serialiser quotes the id, and the text is still the original, so the script did not run.
    QVERIFY(serialised->html.contains(QStringLiteral("<p id=\"t\">untouched</p>")));
    // The title is neither the secret nor the other page's title, so neither the fetch nor the
    // refresh took effect.
    QVERIFY(serialised->html.contains(QStringLiteral("<title>hostile</title>")));
    QCOMPARE(windows(), shown);
    // A click on the link goes nowhere either.
    QVERIFY(select(editor, QStringLiteral("link")));
    editor->SetFocus();
    // Pressing Return on the selected link would follow it if links worked.
    QTest::keyClick(editor->engine()->widget()->focusProxy(), Qt::Key_Return);
    QVERIFY(!QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 300));
    QVERIFY(html(editor).contains(QStringLiteral("<title>hostile</title>")));
    QVERIFY(closeDesigner(Dialogs::Answer::Yes));
    QVERIFY(server.requests().isEmpty());
}

// The page sits in site. It tries to show a file from the parent folder in a frame and a picture
// from a sibling folder, next to a picture from its own folder.
void TestDesignerEngine::thePageShowsOnlyFilesOfItsFolder() {
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("site")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("elsewhere")));
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(path("elsewhere/red.png")));
    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(path("site/blue.png")));
    // The secret page paints red at its top left, so a loaded frame would show red at the sampled
    // column.
    writeFile(path("secret.htm"), "<body style=\"margin:0;background:#f00\">secret</body>");
    // A frame with a file beside the page, a picture of another folder, and one of its own.
    const QString source = QStringLiteral(
        "<html><body style=\"margin:0\"><iframe src=\"../secret.htm\" style=\"border:0;"
        "display:block;width:100px;height:100px\"></iframe><img src=\"../elsewhere/red.png\" "
        "style=\"display:block;width:100px;height:100px\"><img src=\"blue.png\" "
        "style=\"display:block\"></body></html>");
    // Layout from the top: the frame covers y 0 to 100, the other folder's picture covers 100 to
    // 200, and the own blue 100x100 picture covers 200 to 300.
    RoriMain* designer = openDesigner(source, path("site/page.htm"));
    QVERIFY(designer);
    QWidget* view = designer->DHTMLEdit1->engine()->widget();
    // Samples column 50 of a fresh grab at the given height.
    const auto colourAt = [view](int y) { return QColor(view->grab().toImage().pixel(50, y)); };
    // Waiting up to 10 s for blue at y 250 proves the page has painted before the other two areas
    // are checked.
    QTRY_COMPARE_WITH_TIMEOUT(colourAt(250), QColor(Qt::blue), 10000);
    // At y 50, the frame must not show the secret page's red.
    QVERIFY(colourAt(50) != QColor(Qt::red));
    // At y 150, the picture from the other folder must not appear.
    QVERIFY(colourAt(150) != QColor(Qt::red));
    QVERIFY(closeDesigner(Dialogs::Answer::No));
}

QTEST_MAIN(TestDesignerEngine)
#include "tst_designerengine.moc"
