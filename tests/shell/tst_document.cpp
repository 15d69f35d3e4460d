/*
 * Qt Test suite that drives the editor's main window and its Document through files in a fresh
 * temporary folder. Each test writes bytes, opens them, edits the rich text box, then checks the
 * saved bytes, the byte-count panel, the modified indicator and the messages recorded by the
 * scripted dialog backend. Answers and file names for dialogs are queued in m_dialogs before the
 * action that asks for them. TextFile::Testing injects failures into the write steps. endProgram
 * is replaced by a counter, so an exit never ends the test process.
 */
#include "colortag/realcolor.h"
#include "platform/codepage.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/shell.h"
#include "platform/textfile_testing.h"
#include "shell/colourconversion.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

using namespace korvel;
using Dialogs::Answer;

namespace {
// A file that cannot be opened yields a marker instead of an empty array, so an expected empty
// content never matches a missing file.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY inside this void helper only returns from the helper: the failure is recorded, but the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// KORVEL_FIXTURES must expand to a string literal, because it is joined to "/shell/" by
// adjacent-literal concatenation.
QString fixture(const QString& name) {
    return QStringLiteral(KORVEL_FIXTURES "/shell/") + name;
}

// First line of every failure message; tests build the full text as this line, CR LF, the native
// path, CR LF, then the reason.
const QString kSaveFailed = QStringLiteral("파일을 저장하지 못했습니다.");
const QString kOpenFailed = QStringLiteral("파일을 열지 못했습니다.");
} // namespace
// Needed so the Step enum can be a column of addColumn and be read back with QFETCH.
Q_DECLARE_METATYPE(TextFile::Testing::Step)

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, so every test starts on its
    // own folder, dialog backend and window.
    void init();
    void cleanup();

    void fileMenu();
    void byteCountFollowsTyping();
    // Each _data slot fills the table that its namesake then runs once per row.
    void byteCountIsOfTheFilesBytes_data();
    void byteCountIsOfTheFilesBytes();
    void typingAndDeletingReturnsToClean();
    void formattingDoesNotModify();
    void modifiedAgreesWithWholeTextCompare();
    void roundTripIsByteIdentical_data();
    void roundTripIsByteIdentical();
    void typedTextTakesTheFilesEncoding_data();
    void typedTextTakesTheFilesEncoding();
    void saveAs();
    void saveAsConfirmsReplacingAnotherFile_data();
    void saveAsConfirmsReplacingAnotherFile();
    void failedSaveIsReportedAndKeepsState_data();
    void failedSaveIsReportedAndKeepsState();
    void failedWriteStepIsReportedAndKeepsState_data();
    void failedWriteStepIsReportedAndKeepsState();
    void saveInAFolderThatTakesNoNewFile();
    void saveAsOntoAFolderAsksAgain();
    void failedOpenChangesNothing_data();
    void failedOpenChangesNothing();
    void undoAfterOpenKeepsColours();
    void openingRemovesStaleTemporaryFiles();
    void stateIsAnnounced();
    void unrepresentableCharacters_data();
    void unrepresentableCharacters();
    void utf8SaveReadsBackAsWritten_data();
    void utf8SaveReadsBackAsWritten();
    void declarationAgreesWithTheBytes();
    void selectionSavedAsUtf8ReadsBack();
    void saveSelection();
    void exitSequence_data();
    void exitSequence();
    void exitKeepsPreviewNamesItDidNotWrite();
    void newWindow();
    void printerSetupWithoutPrinter();

private:
    // A main window on a document copied from bytes into the temporary folder.
    void open(const QByteArray& bytes, const QString& name = QStringLiteral("doc.htm"));
    // keyClicks sends real key events, so this path goes through keyboard handling, unlike
    // SetSelText, which edits the box directly.
    void type(const QString& text) { QTest::keyClicks(m_form->Text1, text); }
    // Compared as QImage because QPixmap has no equality operator.
    bool showsClean() const { return m_form->CH1->pixmap().toImage() == m_form->Chkk[0].toImage(); }

    // Deleting the QTemporaryDir removes the folder and every file a test left in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
    // Path of the file last written and opened by open(); tests compare the document's path and
    // file bytes against it.
    QString m_path;
    // Counts the calls of the replaced endProgram; 0 means the window chose not to end.
    int m_ended = 0;
};

void TestDocument::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    // The form gets the temporary folder; newWindow expects the program it starts to be looked up
    // in this same folder.
    m_form = std::make_unique<Form1>(m_dir->path());
    m_ended = 0;
    // Replacing endProgram lets an exit be observed as a count instead of ending the test run.
    m_form->endProgram = [this] { ++m_ended; };
    m_form->show();
}

void TestDocument::cleanup() {
    // Clears any armed write failure, including one left behind by a test that returned early
    // between failAt and its own reset.
    TextFile::Testing::reset();
    // Drops the conversion that undoAfterOpenKeepsColours installs, so later opens load without
    // it.
    setColourConversion({});
    // Destroys the window before the dialog backend, the reverse of the order init created them.
    m_form.reset();
    m_dialogs.reset();
    // newWindow passes the address of a local Hooks object, which dies when that test returns, so
    // the pointer is cleared here.
    Shell::setHooks(nullptr);
}

void TestDocument::open(const QByteArray& bytes, const QString& name) {
    // An existing file of the same name is overwritten, which is how declarationAgreesWithTheBytes
    // opens a second file in the same test.
    m_path = m_dir->filePath(name);
    writeBytes(m_path, bytes);
    QVERIFY(m_form->document().openAt(m_path));
}

void TestDocument::fileMenu() {
    // Fifteen entries in menu order; an empty caption marks the place of a separator.
    const QStringList captions = {"새로운 창 만들기(&N)",
                                  "새글로 작업하기(&D)",
                                  "사용자 정의 HTML 문서(&U)",
                                  "",
                                  "불러오기(&O)",
                                  "웹 페이지 읽어오기(&W)",
                                  "",
                                  "저장하기(&S)",
                                  "다른 이름으로 저장(&A)",
                                  "선택 영역 저장(&B)",
                                  "",
                                  "프린터 설정(&T)",
                                  "인쇄(&P)",
                                  "",
                                  "종료(&X)"};
    QMenu* file = m_form->findChild<QMenu*>("File");
    QVERIFY(file);
    QCOMPARE(file->title(), QStringLiteral("파일(&F)"));
    const QList<QAction*> actions = file->actions();
    QCOMPARE(actions.size(), captions.size());
    for (int i = 0; i < actions.size(); ++i) {
        // A separator must sit exactly where a caption is empty, and only there.
        QCOMPARE(actions[i]->isSeparator(), captions[i].isEmpty());
        if (!captions[i].isEmpty()) QCOMPARE(actions[i]->text(), captions[i]);
    }
    const QMap<QString, QKeySequence> shortcuts = {{"F1", QKeySequence("Ctrl+N")},
                                                   {"F4", QKeySequence("Ctrl+O")},
                                                   {"F6", QKeySequence("Ctrl+S")},
                                                   {"F10", QKeySequence("Ctrl+P")}};
    for (int i = 1; i <= 11; ++i) {
        QAction* item = m_form->F[size_t(i)];
        QCOMPARE(item->objectName(), QStringLiteral("F%1").arg(i));
        // value() returns an empty QKeySequence for names not in the map, so every other item must
        // carry no shortcut at all.
        QCOMPARE(item->shortcut(), shortcuts.value(item->objectName()));
    }
    // Untitled: nothing to save to, nothing selected.
    QVERIFY(!m_form->F[6]->isEnabled());
    QVERIFY(!m_form->F[8]->isEnabled());
    // Only the fixed 26-character start of the title is compared.
    QCOMPARE(m_form->windowTitle().left(26), QStringLiteral("Korvel HTML Editor   -   h"));
    // Exact sizes pin the layout of the central widget and the text box.
    QCOMPARE(m_form->centralWidget()->size(), QSize(722, 500));
    QCOMPARE(m_form->Text1->geometry(), QRect(146, 73, 547, 405));
    QCOMPARE(m_form->Text1->RightMargin(), 99999);
    // Each of the five panels must carry a tooltip.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(m_form->panels[size_t(i - 1)]->toolTip().isEmpty(), false);
}

void TestDocument::byteCountFollowsTyping() {
    open("  <p>\xb0\xa1</p>  ");
    QCOMPARE(m_form->panelText(2), QStringLiteral("9 바이트"));
    m_form->Text1->SetSelStart(5);
    m_form->Text1->SetSelText(QStringLiteral("나"));
    // One Hangul syllable in code page 949 adds two bytes, taking the count from 9 to 11.
    QCOMPARE(m_form->panelText(2), QStringLiteral("11 바이트"));
    QTest::keyClick(m_form->Text1, Qt::Key_Return);
    // A typed Return adds two bytes (11 to 13), so a line break is counted as CR LF.
    QCOMPARE(m_form->panelText(2), QStringLiteral("13 바이트"));
    m_form->Text1->SetText(QString());
    QCOMPARE(m_form->panelText(2), QStringLiteral("0 바이트"));
}

// A page counts the bytes its file takes in its own encoding (the byte-order mark aside).
void TestDocument::byteCountIsOfTheFilesBytes_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("mark"); // bytes of the byte-order mark
    // The mark column is 0 for files without a byte-order mark, and 3 for UTF-8 with one (EF BB
    // BF).
    QTest::newRow("code page 949") << "cp949_crlf.htm" << 0;
    QTest::newRow("UTF-8, CR") << "utf8_cr.htm" << 0;
    QTest::newRow("UTF-8 with BOM, LF") << "utf8_bom_lf.htm" << 3;
}

void TestDocument::byteCountIsOfTheFilesBytes() {
    QFETCH(QString, file);
    QFETCH(int, mark);
    const QByteArray bytes = readBytes(fixture(file));
    open(bytes);
    // The panel must equal the file size minus the mark; for the BOM row, a file of n bytes shows
    // n - 3.
    QCOMPARE(m_form->panelText(2), QString::number(bytes.size() - mark) + u" 바이트"_qs);
    // A Hangul syllable typed takes what it takes in that encoding.
    m_form->Text1->SetSelStart(0);
    m_form->Text1->SetSelText(QStringLiteral("한"));
    // The file is saved and measured again, so the count after typing must match whatever the
    // encoding actually took for the syllable.
    QVERIFY(m_form->document().save());
    QCOMPARE(m_form->panelText(2),
             QString::number(readBytes(m_path).size() - mark) + u" 바이트"_qs);
}

void TestDocument::typingAndDeletingReturnsToClean() {
    open("<html>\r\n<body>\r\n</body>\r\n</html>\r\n");
    QVERIFY(showsClean());
    // Offset 14 is just after "<body>": "<html>" takes 6, CR LF 2 and "<body>" 6, so a line break
    // counts as two positions.
    m_form->Text1->SetSelStart(14);
    type(QStringLiteral("x"));
    QVERIFY(m_form->document().isModified());
    QVERIFY(!showsClean());
    // Backspace removes the x; the flag returns to false, so modified is judged by the text itself
    // and not by whether an edit happened.
    QTest::keyClick(m_form->Text1, Qt::Key_Backspace);
    QVERIFY(!m_form->document().isModified());
    QVERIFY(showsClean());
    // Same length, different text: still modified.
    m_form->Text1->SetSelStart(1);
    m_form->Text1->SetSelLength(4);
    // Positions 1 to 4 turn "<html>" into "<HTML>": the length is the same but the text differs,
    // so it must read as modified.
    m_form->Text1->SetSelText(QStringLiteral("HTML"));
    QVERIFY(m_form->document().isModified());
    QVERIFY(!showsClean());
}

void TestDocument::formattingDoesNotModify() {
    open("<p>colour me</p>");
    m_form->Text1->SetSelStart(0);
    m_form->Text1->SetSelLength(3);
    // Colour and bold on the first three characters change only formatting; the text, and with it
    // the modified state, stays the same.
    m_form->Text1->SetSelColor(rgbColor(255, 0, 0));
    m_form->Text1->SetSelBold(true);
    // Collapses the selection before checking the state.
    m_form->Text1->SetSelStart(4);
    QVERIFY(!m_form->document().isModified());
    QVERIFY(showsClean());
}

// Edits that put back what they took (typing then deleting, undo, a character replaced by
// itself or by another and back) in every part of the text, with formatting in between: the
// indicator must say exactly whether the text differs from the copy taken at the load.
void TestDocument::modifiedAgreesWithWholeTextCompare() {
    open("<html>\r\n<body>\r\n<p>\xc7\xd1\xb1\xdb</p>\r\n\r\n</body>\r\n</html>");
    RichTextBox& box = *m_form->Text1;
    const QString original = box.Text();
    const QString pieces[] = {"a", "\r\n", "한", " ", "x\r\ny", ">"};
    // The fixed seed makes the 400 steps repeat exactly; on failure, the step number in the
    // message tells which one broke.
    QRandomGenerator rng(77);
    for (int step = 0; step < 400; ++step) {
        const int length = box.textLength();
        // length + 1 allows the caret to sit after the last character.
        const int at = rng.bounded(length + 1);
        box.SetSelStart(at);
        switch (rng.bounded(6)) {
        // Net effect none: the piece is inserted at `at`, then that same span is selected and
        // cleared.
        case 0: { // type a piece and delete it again
            const QString piece = pieces[rng.bounded(6)];
            box.SetSelText(piece);
            box.SetSelStart(at);
            box.SetSelLength(int(piece.size()));
            box.SetSelText(QString());
            break;
        }
        case 1: // replace a character by one of the same length
            box.SetSelLength(1);
            // Either puts the selected character back over itself (text unchanged) or writes "b"
            // (text changes unless it already was "b").
            box.SetSelText(rng.bounded(2) ? box.SelText() : QStringLiteral("b"));
            break;
        case 2:
            box.SetSelText(pieces[rng.bounded(6)]);
            break;
        case 3:
            // Deletes 0 to 3 characters from `at`.
            box.SetSelLength(rng.bounded(4));
            box.SetSelText(QString());
            break;
        case 4:
            // Undo may take back any earlier step, formatting included, so the text can move
            // either toward or away from the original.
            box.document()->undo();
            break;
        default:
            // Colour only; the text stays as it was, and so must the verdict.
            box.SetSelLength(rng.bounded(6));
            box.SetSelColor(rgbColor(rng.bounded(256), 0, 0));
            break;
        }
        // The whole-text comparison with the loaded copy is the ground truth that both the flag
        // and the indicator must match at every step.
        const bool differs = box.Text() != original;
        QVERIFY2(m_form->document().isModified() == differs, qPrintable(QString::number(step)));
        QVERIFY2(showsClean() == !differs, qPrintable(QString::number(step)));
    }
    // Everything put back by hand counts as clean again.
    box.SetText(original);
    QVERIFY(!m_form->document().isModified());
    QVERIFY(showsClean());
}

void TestDocument::roundTripIsByteIdentical_data() {
    QTest::addColumn<QString>("file");
    // The rows cover code page 949, UTF-8 with and without a mark, UTF-16 in both byte orders,
    // bytes that decode to no text, and mixed or unusual line breaks.
    QTest::newRow("code page 949, CR LF") << "cp949_crlf.htm";
    QTest::newRow("UTF-8 with BOM, LF") << "utf8_bom_lf.htm";
    QTest::newRow("UTF-8, CR") << "utf8_cr.htm";
    QTest::newRow("bytes that are no text") << "bad_bytes.htm";
    QTest::newRow("mixed breaks") << "mixed_breaks.htm";
    QTest::newRow("CR before CR LF") << "cr_crlf.htm";
    QTest::newRow("separators are characters") << "separators_utf8.htm";
    QTest::newRow("UTF-16LE") << "utf16le.htm";
    QTest::newRow("UTF-16BE") << "utf16be.htm";
    QTest::newRow("code page 949 that is valid UTF-8") << "cp949_looks_utf8.htm";
}

void TestDocument::roundTripIsByteIdentical() {
    QFETCH(QString, file);
    const QByteArray original = readBytes(fixture(file));
    open(original);
    QVERIFY(m_form->document().save());
    // Saving untouched text must write back exactly the bytes read, line breaks and mark included.
    QCOMPARE(readBytes(m_path), original);
    // An edit undone before saving still writes the file's own format.
    m_form->Text1->SetSelStart(0);
    // A typed z at 0 and a Backspace leave the text as loaded; the second save must still
    // reproduce the original bytes.
    type(QStringLiteral("z"));
    QTest::keyClick(m_form->Text1, Qt::Key_Backspace);
    QVERIFY(m_form->document().save());
    QCOMPARE(readBytes(m_path), original);
    // No row may raise a question or an error.
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestDocument::typedTextTakesTheFilesEncoding_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("start"); // the file's first bytes once 한 is typed first
    QTest::newRow("code page 949 that is valid UTF-8")
        << "cp949_looks_utf8.htm" << QByteArray("\xc7\xd1<title>\xc3\xa5");
    QTest::newRow("UTF-8 with BOM") << "utf8_bom_lf.htm" << QByteArray("\xef\xbb\xbf\xed\x95\x9c");
    // The UTF-16 rows start with their byte-order mark (FF FE or FE FF); the syllable's two bytes
    // and the zero byte beside "<" appear in swapped order between the rows.
    QTest::newRow("UTF-16LE") << "utf16le.htm" << QByteArray("\xff\xfe\x5c\xd5<\0");
    QTest::newRow("UTF-16BE") << "utf16be.htm" << QByteArray("\xfe\xff\xd5\x5c\0<");
}

void TestDocument::typedTextTakesTheFilesEncoding() {
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    const QByteArray original = readBytes(fixture(file));
    open(original);
    m_form->Text1->SetSelStart(0);
    m_form->Text1->SetSelText(QStringLiteral("한"));
    QVERIFY(m_form->document().save());
    const QByteArray saved = readBytes(m_path);
    QVERIFY2(saved.startsWith(start), saved.toHex(' ').constData());
    // Nothing else changed: the rest is the file as it was.
    QVERIFY(saved.endsWith(original.right(8)));
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestDocument::saveAs() {
    open("<p>first</p>");
    type(QStringLiteral("!"));
    const QString target = m_dir->filePath("renamed"); // no extension: none is added
    // The queued name is what the next file dialog returns.
    m_dialogs->fileNames.push_back(target);
    QVERIFY(m_form->document().saveAs());
    QCOMPARE(m_dialogs->fileRequests.size(), 1);
    const Dialogs::FileRequest& asked = m_dialogs->fileRequests.first();
    QCOMPARE(asked.title, QStringLiteral("다른 이름으로 저장하기"));
    QCOMPARE(
        asked.filter,
        QStringLiteral("홈페이지 문서(*.HTM)|*.HTM|문서 파일(*.TXT)|*.TXT|모든 파일(*.*)|*.*"));
    // The dialog starts on the current file's path.
    QCOMPARE(asked.fileName, m_path);
    QCOMPARE(readBytes(target), QByteArray("!<p>first</p>"));
    QVERIFY(!QFile::exists(target + ".HTM"));
    QCOMPARE(m_form->FileCap->text(), target);
    QCOMPARE(m_form->document().path(), target);
    QVERIFY(m_form->F[6]->isEnabled());
    QVERIFY(showsClean());
    // Save as writes only the new file; the previous one keeps its old bytes.
    QCOMPARE(readBytes(m_path), QByteArray("<p>first</p>"));

    // Cancelled: nothing changes.
    type(QStringLiteral("?"));
    // With no name queued the file dialog returns none, so saveAs reports false and path and
    // modified state stay unchanged.
    QVERIFY(!m_form->document().saveAs());
    QCOMPARE(m_form->document().path(), target);
    QVERIFY(m_form->document().isModified());
}

void TestDocument::saveAsConfirmsReplacingAnotherFile_data() {
    QTest::addColumn<bool>("ownPath");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("other file, No") << false << Answer::No << false;
    QTest::newRow("other file, Yes") << false << Answer::Yes << true;
    // The queued No is never consumed: saving onto the document's own path asks no question.
    QTest::newRow("own path, not asked") << true << Answer::No << true;
}

void TestDocument::saveAsConfirmsReplacingAnotherFile() {
    QFETCH(bool, ownPath);
    QFETCH(Answer, answer);
    QFETCH(bool, written);
    open("<p>mine</p>");
    const QString other = m_dir->filePath("other.htm");
    // Filled beforehand, so an overwrite against the user's No would show in the bytes.
    writeBytes(other, "keep me");
    const QString target = ownPath ? m_path : other;
    type(QStringLiteral("+"));
    m_dialogs->fileNames.push_back(target);
    m_dialogs->answers.push_back(answer);
    QCOMPARE(m_form->document().saveAs(), written);
    if (ownPath) {
        QVERIFY(m_dialogs->messages.isEmpty());
    } else {
        QCOMPARE(m_dialogs->messages.size(), 1);
        // The question names the chosen file in native separators, followed by the fixed Korean
        // sentence.
        QCOMPARE(m_dialogs->messages[0].text,
                 QDir::toNativeSeparators(other) +
                     QStringLiteral(" 파일이 이미 있습니다. 바꿀까요?"));
        QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("다른 이름으로 저장하기"));
        QCOMPARE(m_dialogs->messages[0].buttons, Dialogs::Buttons::YesNo);
    }
    // Written means the typed "+" reached the target; for the other file a No must leave "keep
    // me".
    QCOMPARE(readBytes(target), written ? QByteArray("+<p>mine</p>")
                                        : (ownPath ? QByteArray("<p>mine</p>") : "keep me"));
    QCOMPARE(m_form->document().isModified(), !written);
    // The document moves to the target only when the save went through.
    QCOMPARE(m_form->document().path(), written ? target : m_path);
}

void TestDocument::failedSaveIsReportedAndKeepsState_data() {
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<bool>("viaSaveAs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing folder, save as")
        << "no/such/folder/x.htm" << true << QStringLiteral("폴더가 없습니다.");
    // 300 characters exceed the 255-byte name limit of common file systems, so creating the file
    // fails with "name too long".
    QTest::newRow("name too long, save as")
        << QString(300, u'n') << true << QStringLiteral("파일 이름이 너무 깁니다.");
}

void TestDocument::failedSaveIsReportedAndKeepsState() {
    QFETCH(QString, target);
    QFETCH(bool, viaSaveAs);
    QFETCH(QString, reason);
    open("<p>text</p>");
    const QString before = m_path;
    // Relative targets become paths inside the temporary folder; the missing-folder row nests
    // three folders that do not exist.
    const QString path = m_dir->filePath(target);
    type(QStringLiteral("edit "));
    bool saved;
    if (viaSaveAs) {
        m_dialogs->fileNames.push_back(path);
        saved = m_form->document().saveAs();
    } else {
        saved = m_form->document().save();
    }
    QVERIFY(!saved);
    QCOMPARE(m_dialogs->messages.size(), 1);
    const Dialogs::ShownMessage& shown = m_dialogs->messages.last();
    // Error text: the fixed first line, the native path, then the reason for the failure,
    // separated by CR LF.
    QCOMPARE(shown.text, kSaveFailed + "\r\n" + QDir::toNativeSeparators(path) + "\r\n" + reason);
    QCOMPARE(shown.title, QStringLiteral("Korvel HTML Editor"));
    QCOMPARE(shown.icon, Dialogs::Icon::Critical);
    QCOMPARE(shown.buttons, Dialogs::Buttons::Ok);
    // The failed save must leave everything as it was: modified, same path and caption, old bytes
    // on disk.
    QVERIFY(m_form->document().isModified());
    QVERIFY(!showsClean());
    QCOMPARE(m_form->document().path(), before);
    QCOMPARE(m_form->FileCap->text(), before);
    QCOMPARE(readBytes(before), QByteArray("<p>text</p>"));
}

// Each step of writing the file can fail (a full disk shows at the write, at the sync or only at
// the close): the file stays as it was, no temporary file is left, the user is told why in
// Korean, and the document stays modified so that exit still asks.
void TestDocument::failedWriteStepIsReportedAndKeepsState_data() {
    using S = TextFile::Testing::Step;
    QTest::addColumn<S>("step");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // EDQUOT shares the disk-full message with ENOSPC, while EROFS and EFBIG each have their own.
    QTest::newRow("write, disk full") << S::Write << ENOSPC << u"디스크에 남은 공간이 없습니다."_qs;
    QTest::newRow("sync, disk full") << S::Sync << ENOSPC << u"디스크에 남은 공간이 없습니다."_qs;
    QTest::newRow("close, quota") << S::Close << EDQUOT << u"디스크에 남은 공간이 없습니다."_qs;
    QTest::newRow("rename, read-only") << S::Rename << EROFS << u"읽기 전용 파일 시스템입니다."_qs;
    QTest::newRow("write, too large") << S::Write << EFBIG << u"파일이 너무 큽니다."_qs;
}

void TestDocument::failedWriteStepIsReportedAndKeepsState() {
    QFETCH(TextFile::Testing::Step, step);
    QFETCH(int, error);
    QFETCH(QString, reason);
    open("<p>text</p>\r\n");
    type(QStringLiteral("edit "));
    TextFile::Testing::failAt(step, error);
    const bool saved = m_form->document().save();
    TextFile::Testing::reset();
    QVERIFY(!saved);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             kSaveFailed + "\r\n" + QDir::toNativeSeparators(m_path) + "\r\n" + reason);
    QCOMPARE(readBytes(m_path), QByteArray("<p>text</p>\r\n"));
    // QDir::Hidden is included because temporary files start with a dot (see
    // openingRemovesStaleTemporaryFiles); only doc.htm may remain.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.htm"});
    QVERIFY(m_form->document().isModified());
    QVERIFY(!showsClean());
    // Exit asks, and a No leaves the file as it was.
    m_dialogs->answers.push_back(Answer::No);
    m_form->F[11]->trigger();
    QCOMPARE(m_dialogs->messages.last().text,
             QStringLiteral("현재 작업중인 파일이 있습니다. 저장할까요?"));
    QCOMPARE(m_ended, 1);
    // Once the disk takes it, Ctrl+S writes it.
    QVERIFY(m_form->document().save());
    QCOMPARE(readBytes(m_path), QByteArray("edit <p>text</p>\r\n"));
    QVERIFY(showsClean());
}

// A writable file in a folder that takes no new file (as for a user who may change the file but
// not the folder): the file is written where it is.
void TestDocument::saveInAFolderThatTakesNoNewFile() {
    open("<p>text</p>");
    type(QStringLiteral("more "));
    // Creating the temporary file is refused with EACCES; the save must still succeed, writing
    // straight into the existing file, and show no message.
    TextFile::Testing::failAt(TextFile::Testing::Step::CreateTemporary, EACCES);
    const bool saved = m_form->document().save();
    TextFile::Testing::reset();
    QVERIFY(saved);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(readBytes(m_path), QByteArray("more <p>text</p>"));
    QVERIFY(showsClean());
}

void TestDocument::saveAsOntoAFolderAsksAgain() {
    open("<p>x</p>");
    const QString folder = m_dir->filePath("folder");
    QVERIFY(QDir(m_dir->path()).mkpath("folder"));
    const QString target = m_dir->filePath("chosen.htm");
    // Two names queued: first the folder, which is refused with a notice, then the real target for
    // the second dialog.
    m_dialogs->fileNames = {folder, target};
    QVERIFY(m_form->document().saveAs());
    QCOMPARE(m_dialogs->fileRequests.size(), 2);
    // The second dialog starts on the folder that was just refused.
    QCOMPARE(m_dialogs->fileRequests[1].fileName, folder);
    // Exactly one message, the folder notice; no replace question is asked about the folder.
    QCOMPARE(m_dialogs->messages.size(), 1); // no question about replacing the folder
    QCOMPARE(m_dialogs->messages[0].text,
             QDir::toNativeSeparators(folder) +
                 u"\r\n폴더입니다. 저장할 파일 이름을 골라 주세요."_qs);
    QCOMPARE(m_dialogs->messages[0].buttons, Dialogs::Buttons::Ok);
    QCOMPARE(readBytes(target), QByteArray("<p>x</p>"));
    QCOMPARE(m_form->document().path(), target);
    // The folder must still exist after the save.
    QVERIFY(QFileInfo(folder).isDir());
}

void TestDocument::failedOpenChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // written under the name unless empty
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.htm" << QByteArray() << u"파일이 없습니다."_qs;
    QTest::newRow("a folder") << "folder" << QByteArray() << u"파일이 아니라 폴더입니다."_qs;
    // The length 7 is needed because the constructor from a char pointer alone stops at the first
    // zero byte; after the 2-byte mark, 5 bytes remain, an odd count that cannot form whole UTF-16
    // units.
    QTest::newRow("UTF-16 that is not") << "broken16.htm" << QByteArray("\xFF\xFE<\0p\0>", 7)
                                        << u"UTF-16 파일인데 UTF-16으로 읽을 수 없는 바이트가 "
                                           u"있어 열지 않았습니다."_qs;
}

void TestDocument::failedOpenChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Made in every row so the "folder" row names a real folder.
    QVERIFY(QDir(m_dir->path()).mkpath("folder"));
    const QString other = m_dir->filePath(name);
    if (!bytes.isEmpty()) writeBytes(other, bytes);
    open("<p>A</p>");
    type(QStringLiteral("edited "));
    const QString text = m_form->Text1->Text();
    // Any title announcement during the failed open would show that state was changed.
    QSignalSpy titles(&m_form->document(), &Document::titleChanged);
    QVERIFY(!m_form->document().openAt(other));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             kOpenFailed + "\r\n" + QDir::toNativeSeparators(other) + "\r\n" + reason);
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(m_form->Text1->Text(), text);
    QCOMPARE(m_form->document().path(), m_path);
    QCOMPARE(m_form->FileCap->text(), m_path);
    QVERIFY(titles.isEmpty());
    QVERIFY(m_form->document().isModified());
    QVERIFY(!showsClean());
    // The failed open must not rewrite the file it tried to read.
    if (!bytes.isEmpty()) QCOMPARE(readBytes(other), bytes);
    // Exit still asks about the edits.
    m_dialogs->answers.push_back(Answer::Cancel);
    m_form->F[11]->trigger();
    QCOMPARE(m_dialogs->messages.last().text,
             QStringLiteral("현재 작업중인 파일이 있습니다. 저장할까요?"));
    QCOMPARE(m_ended, 0);
}

// A save killed half-way left its hidden temporary file; opening the document again removes it.
void TestDocument::openingRemovesStaleTemporaryFiles() {
    // A dot, the document's name, then a suffix: the form of a hidden temporary file left next to
    // doc.htm.
    const QString stale = m_dir->filePath(".doc.htm.Q1w2E3");
    writeBytes(stale, "<p>half a sa");
    // Both access and modification time are set back 2 * 60 * 60 = 7200 seconds.
    const timespec past{::time(nullptr) - 2 * 60 * 60, 0};
    const timespec times[2] = {past, past};
    // times[0] is the access time and times[1] the modification time; AT_FDCWD resolves relative
    // paths from the working directory, though this path is absolute.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(stale).constData(), times, 0), 0);
    open("<p>x</p>");
    QVERIFY(!QFile::exists(stale));
}

// The colour conversion is no step of the undo history: Ctrl+Z right after opening changes
// nothing, and after an edit it takes the edit back, not only the colours.
void TestDocument::undoAfterOpenKeepsColours() {
    // Runs the colour conversion over a box through RealColor with fixed arguments.
    auto convert = [](RichTextBox& source) {
        RealColor form(source, {QStringLiteral("7000"), QString(), QStringLiteral("10"),
                                QStringLiteral("False"), QStringLiteral("False")});
        form.runConversion();
    };
    // Installed only for the open below and removed right after, so later steps call convert
    // explicitly.
    setColourConversion(convert);
    auto coloured = [this] {
        m_form->Text1->SetSelStart(1);
        m_form->Text1->SetSelLength(1);
        // Selects the second character and reports whether its colour differs from 0x80000008u.
        return m_form->Text1->SelColor() != 0x80000008u;
    };
    open("<p class=a>text</p>\r\n<!-- note -->\r\n");
    setColourConversion({});
    const QString text = m_form->Text1->Text();
    QVERIFY(coloured());
    m_form->Text1->SetSelStart(0);
    // Ctrl+Z right after opening must change neither the text nor the colours, and must leave
    // nothing to undo.
    QTest::keyClick(m_form->Text1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(coloured());
    QCOMPARE(m_form->Text1->Text(), text);
    QVERIFY(!m_form->Text1->document()->isUndoAvailable());
    QVERIFY(showsClean());

    // An edit, then the conversion again (the Tools menu's): Ctrl+Z takes the edit back.
    m_form->Text1->SetSelStart(int(text.size()));
    type(QStringLiteral("<b>"));
    convert(*m_form->Text1);
    // A single Ctrl+Z after typing and converting must restore the text as loaded, so the
    // conversion added no undo step of its own.
    QTest::keyClick(m_form->Text1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->Text1->Text(), text);
    QVERIFY(showsClean());
}

// The document owns its state; the window's widgets show what it announces.
void TestDocument::stateIsAnnounced() {
    Document& doc = m_form->document();
    QSignalSpy paths(&doc, &Document::pathChanged);
    QSignalSpy titles(&doc, &Document::titleChanged);
    QSignalSpy modified(&doc, &Document::modifiedChanged);
    QSignalSpy saveEnabled(&doc, &Document::saveEnabledChanged);
    QSignalSpy bytes(&doc, &Document::byteCountChanged);
    open("<p>\xc7\xd1</p>");
    // Opening announces the path exactly once, carrying m_path.
    QCOMPARE(paths.size(), 1);
    QCOMPARE(paths[0][0].toString(), m_path);
    QCOMPARE(titles.last()[0].toString(), m_path);
    QCOMPARE(saveEnabled.size(), 1);
    QVERIFY(saveEnabled[0][0].toBool());
    QCOMPARE(bytes.last()[0].value<qsizetype>(), 9);
    QCOMPARE(m_form->DB.fileName, m_path);
    type(QStringLiteral("x"));
    QCOMPARE(modified.size(), 1);
    QVERIFY(modified[0][0].toBool());
    QCOMPARE(m_form->panelText(2), QStringLiteral("10 바이트"));
    type(QStringLiteral("y"));
    // modifiedChanged fires only on a change of value, so a second edit while already modified
    // emits nothing.
    QCOMPARE(modified.size(), 1); // only changes are announced
    QVERIFY(doc.save());
    QCOMPARE(modified.size(), 2);
    QVERIFY(!modified[1][0].toBool());
    QVERIFY(showsClean());
    // Going untitled puts the Korean untitled caption in title and caption and clears DB.fileName.
    doc.setUntitled();
    QCOMPARE(titles.last()[0].toString(), QStringLiteral("제목없음"));
    QCOMPARE(m_form->FileCap->text(), QStringLiteral("제목없음"));
    QVERIFY(!m_form->F[6]->isEnabled());
    QCOMPARE(m_form->DB.fileName, QString());
}

void TestDocument::unrepresentableCharacters_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("keep the file, cancel") << Answer::No;
    QTest::newRow("save as UTF-8") << Answer::Yes;
}

void TestDocument::unrepresentableCharacters() {
    QFETCH(Answer, answer);
    open("<p>\xc7\xd1</p>\r\n");
    m_form->Text1->SetSelStart(3);
    m_form->Text1->SetSelText(QStringLiteral("ก😀"));
    m_dialogs->answers.push_back(answer);
    const bool saved = m_form->document().save();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QStringLiteral(
                 "이 문서에는 CP949(으)로 저장할 수 없는 글자가 있습니다. UTF-8로 저장할까요?"));
    QCOMPARE(m_dialogs->messages[0].buttons, Dialogs::Buttons::YesNo);
    // No: nothing is written, and the document stays modified, so the edit is not lost.
    if (answer == Answer::No) {
        QVERIFY(!saved);
        QCOMPARE(readBytes(m_path), QByteArray("<p>\xc7\xd1</p>\r\n"));
        QVERIFY(m_form->document().isModified());
    } else {
        QVERIFY(saved);
        QCOMPARE(readBytes(m_path), QStringLiteral("<p>ก😀한</p>\r\n").toUtf8());
        QVERIFY(!m_form->document().isModified());
        // The byte count is now the file's UTF-8 size.
        QCOMPARE(m_form->panelText(2),
                 QString::number(readBytes(m_path).size()) + QStringLiteral(" 바이트"));
    }
}

// Saving as UTF-8 what code page 949 cannot hold: the file must read back as the window showed
// it, so a declaration that names another charset changes with it (one step of the history) and
// a page without one gets a byte-order mark when its bytes alone would not say UTF-8.
void TestDocument::utf8SaveReadsBackAsWritten_data() {
    QTest::addColumn<QByteArray>("file");
    // Offsets count CR LF as two positions: in the KS_C row, the 31-character tag plus CR LF plus
    // "<p>caf" puts 39 right after "caf".
    QTest::addColumn<int>("at");        // where the character goes
    QTest::addColumn<QString>("typed"); // a character code page 949 has no form for
    QTest::addColumn<QString>("note");  // the question's second line, "" for none
    QTest::addColumn<QByteArray>("saved");
    const QByteArray head = "<html><head><meta http-equiv=\"Content-Type\" "
                            "content=\"text/html; charset=";
    QTest::newRow("declares euc-kr, an emoji typed")
        << head + "euc-kr\"></head>\r\n<body>\xc7\xd1</body></html>\r\n"
        << 96 << QStringLiteral("😀")
        << QStringLiteral("문서에 적힌 문자 집합 선언(euc-kr)도 utf-8로 바꿉니다.")
        << head + "utf-8\"></head>\r\n<body>\xed\x95\x9c\xf0\x9f\x98\x80</body></html>\r\n";
    QTest::newRow("declared in single quotes, upper case")
        << QByteArray("<META charset='KS_C_5601-1987'>\r\n<p>caf</p>") << 39 << QStringLiteral("é")
        << QStringLiteral("문서에 적힌 문자 집합 선언(KS_C_5601-1987)도 utf-8로 바꿉니다.")
        << QByteArray("<META charset='utf-8'>\r\n<p>caf\xc3\xa9</p>");
    // "<p>caf</p>" with é at 6 becomes "<p>café</p>"; this row expects a UTF-8 mark in front,
    // while the next row expects none.
    QTest::newRow("no declaration, café")
        << QByteArray("<p>caf</p>") << 6 << QStringLiteral("é") << QString()
        << QByteArray("\xef\xbb\xbf<p>caf\xc3\xa9</p>");
    QTest::newRow("no declaration, bytes that say UTF-8")
        << QByteArray("<p>\xc7\xd1</p>") << 3 << QStringLiteral("😀") << QString()
        << QByteArray("<p>\xf0\x9f\x98\x80\xed\x95\x9c</p>");
}

void TestDocument::utf8SaveReadsBackAsWritten() {
    QFETCH(QByteArray, file);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QString, note);
    QFETCH(QByteArray, saved);
    open(file);
    m_form->Text1->SetSelStart(at);
    m_form->Text1->SetSelText(typed);
    m_dialogs->answers.push_back(Answer::Yes);
    QVERIFY(m_form->document().save());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QString question = QStringLiteral(
        "이 문서에는 CP949(으)로 저장할 수 없는 글자가 있습니다. UTF-8로 저장할까요?");
    // A note, when given, follows the question after a blank line (two CR LF).
    if (!note.isEmpty()) question += QStringLiteral("\r\n\r\n") + note;
    QCOMPARE(m_dialogs->messages[0].text, question);
    QCOMPARE(readBytes(m_path), saved);
    QVERIFY(!m_form->document().isModified());
    // The window shows what was written, and opening the file again shows the same text.
    const QString shown = m_form->Text1->Text();
    // Decoding the written bytes must give exactly the text the window shows.
    QCOMPARE(TextFile::decode(saved).text, shown);
    QVERIFY(m_form->document().openAt(m_path));
    QCOMPARE(m_form->Text1->Text(), shown);
    // A second save writes the same bytes again, without asking.
    QVERIFY(m_form->document().save());
    QCOMPARE(readBytes(m_path), saved);
    // The second save raises no further question: the message count stays 1.
    QCOMPARE(m_dialogs->messages.size(), 1);
}

// The changed declaration is one step of the history: undo puts the old name back and leaves
// the typed character.
void TestDocument::declarationAgreesWithTheBytes() {
    open("<meta charset=\"euc-kr\">\r\n<p>\xc7\xd1</p>");
    // Offset 29 is just after the syllable: the 23-character meta tag, CR LF 2 and "<p>" 3.
    m_form->Text1->SetSelStart(29);
    type(QStringLiteral("x"));
    m_form->Text1->SetSelText(QStringLiteral("😀"));
    m_dialogs->answers.push_back(Answer::Yes);
    QVERIFY(m_form->document().save());
    // The window's declaration now reads utf-8, matching the bytes written.
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<meta charset=\"utf-8\">\r\n<p>한x😀</p>"));
    // The box needs focus so that the Ctrl+Z key event reaches it.
    m_form->Text1->SetFocus();
    QTest::keyClick(m_form->Text1, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z restores the old name only; the typed x and emoji stay, and the document is
    // modified again.
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<meta charset=\"euc-kr\">\r\n<p>한x😀</p>"));
    QVERIFY(m_form->document().isModified());

    // A declaration typed by hand that names another charset than the file's is made to agree
    // as well: the page is code page 949 and reads back as such.
    open("<p>\xc7\xd1</p>", QStringLiteral("typed.htm"));
    m_form->Text1->SetSelStart(0);
    m_form->Text1->SetSelText(QStringLiteral("<meta charset=utf8>"));
    QVERIFY(m_form->document().save());
    // A hand-typed declaration naming utf8 on a code page 949 page is changed to euc-kr, and the
    // bytes stay in code page 949.
    QCOMPARE(readBytes(m_path), QByteArray("<meta charset=euc-kr><p>\xc7\xd1</p>"));
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<meta charset=euc-kr><p>한</p>"));
}

// A selection saved as UTF-8 leaves the document alone; its file carries a byte-order mark when
// its bytes alone would not read back as UTF-8.
void TestDocument::selectionSavedAsUtf8ReadsBack() {
    open("<meta charset=\"euc-kr\">\r\n<p>caf</p>");
    m_form->Text1->SetSelStart(31);
    m_form->Text1->SetSelText(QStringLiteral("é"));
    m_form->Text1->SetSelStart(0);
    // Selects the whole text, including the é that code page 949 cannot hold.
    m_form->Text1->SetSelLength(m_form->Text1->textLength());
    const QString target = m_dir->filePath("part.htm");
    m_dialogs->fileNames.push_back(target);
    m_dialogs->answers.push_back(Answer::Yes);
    // The Yes queued above answers the UTF-8 question; exactly one message is expected.
    m_form->F[8]->trigger();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(readBytes(target),
             QByteArray("\xef\xbb\xbf<meta charset=\"euc-kr\">\r\n<p>caf\xc3\xa9</p>"));
    // The selection file must decode to the window's text, while the document itself keeps its
    // euc-kr declaration.
    QCOMPARE(TextFile::decode(readBytes(target)).text, m_form->Text1->Text());
}

void TestDocument::saveSelection() {
    open("<p>\xc7\xd1\xb1\xdb</p>\r\n<br>\r\n");
    // Nothing is selected yet.
    QVERIFY(!m_form->F[8]->isEnabled());
    m_form->Text1->SetSelStart(3);
    m_form->Text1->SetSelLength(8); // "한글</p>" and the line break
    QVERIFY(m_form->F[8]->isEnabled());
    const QString target = m_dir->filePath("part.txt");
    m_dialogs->fileNames.push_back(target);
    m_form->F[8]->trigger();
    QCOMPARE(readBytes(target), QByteArray("\xc7\xd1\xb1\xdb</p>\r\n"));
    // A selection save offers TXT first in the filter and starts with no name.
    const Dialogs::FileRequest& asked = m_dialogs->fileRequests.first();
    QCOMPARE(asked.title, QStringLiteral("다른 이름으로 저장하기"));
    QCOMPARE(
        asked.filter,
        QStringLiteral("문서 파일(*.TXT)|*.TXT|홈페이지 문서(*.HTM)|*.HTM|모든 파일(*.*)|*.*"));
    QCOMPARE(asked.fileName, QString());
    // Writing a selection leaves the document's path, caption and clean state alone.
    QCOMPARE(m_form->document().path(), m_path);
    QCOMPARE(m_form->FileCap->text(), m_path);
    QVERIFY(!m_form->document().isModified());
    // The next time starts on the name chosen before.
    m_form->F[8]->trigger();
    QCOMPARE(m_dialogs->fileRequests.last().fileName, target);
    m_form->Text1->SetSelStart(0);
    // With the selection collapsed it is disabled again.
    QVERIFY(!m_form->F[8]->isEnabled());
}

void TestDocument::exitSequence_data() {
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<Answer>("answer");
    // An empty name queues nothing, so the save-as dialog returns none.
    QTest::addColumn<QString>("saveAsName"); // "" cancels the save-as dialog
    QTest::addColumn<bool>("ends");
    // Whether the target file holds exactly the window's text after the exit attempt.
    QTest::addColumn<bool>("written"); // the file holds the text as it is in the window
    // Clean document: no question, the program ends, and the file already holds the text because
    // it was never edited.
    QTest::newRow("clean: no question") << true << false << Answer::Cancel << "" << true << true;
    QTest::newRow("Cancel keeps the window")
        << true << true << Answer::Cancel << "" << false << false;
    QTest::newRow("No discards") << true << true << Answer::No << "" << true << false;
    QTest::newRow("Yes saves a named document")
        << true << true << Answer::Yes << "" << true << true;
    QTest::newRow("Yes, untitled, save as")
        << false << true << Answer::Yes << "new.htm" << true << true;
    QTest::newRow("Yes, untitled, save as cancelled")
        << false << true << Answer::Yes << "" << false << false;
}

void TestDocument::exitSequence() {
    QFETCH(bool, named);
    QFETCH(bool, modified);
    QFETCH(Answer, answer);
    QFETCH(QString, saveAsName);
    QFETCH(bool, ends);
    QFETCH(bool, written);
    if (named)
        open("<p>x</p>");
    else
        m_form->Text1->SetText(QStringLiteral("<p>x</p>")), m_form->document().markSaved();
    if (modified) type(QStringLiteral("y"));
    const QString text = m_form->Text1->Text();
    m_dialogs->answers.push_back(answer);
    if (!saveAsName.isEmpty()) m_dialogs->fileNames.push_back(m_dir->filePath(saveAsName));
    m_form->F[11]->trigger();

    QCOMPARE(m_ended, ends ? 1 : 0);
    // The window stays visible in every row, because ending goes through the replaced endProgram
    // rather than closing it.
    QVERIFY(m_form->isVisible());
    QCOMPARE(m_form->Text1->Text(), text);
    if (modified) {
        QCOMPARE(m_dialogs->messages.first().text,
                 QStringLiteral("현재 작업중인 파일이 있습니다. 저장할까요?"));
        // The exit question offers Yes, No and Cancel.
        QCOMPARE(m_dialogs->messages.first().buttons, Dialogs::Buttons::YesNoCancel);
    } else {
        QVERIFY(m_dialogs->messages.isEmpty());
    }
    // Only a save writes an edit; nothing else touches the disk.
    const QString target = named ? m_path : m_dir->filePath(saveAsName);
    // text.toUtf8 matches the file here because every row's text is plain ASCII.
    const bool holdsEdit = QFileInfo(target).isFile() && readBytes(target) == text.toUtf8();
    QCOMPARE(holdsEdit, written);
    // For an untitled document, only the save-as file may appear in the folder, and only when it
    // was written.
    if (!named) QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), written ? 1 : 0);
}

void TestDocument::exitKeepsPreviewNamesItDidNotWrite() {
    // Files that merely carry a preview file's name belong to the user: exit leaves them.
    open("<p>x</p>");
    // A file whose name is the document's path with "pre.htm" appended, already present before the
    // exit.
    writeBytes(m_path + "pre.htm", "preview");
    const QString untitledPreview = m_dir->filePath("preview.htm");
    writeBytes(untitledPreview, "preview");
    bool released = false;
    // Records that closing calls releaseBanner.
    m_form->releaseBanner = [&] { released = true; };
    m_form->close();
    QCOMPARE(m_ended, 1);
    // Closing ends the program once and releases the banner.
    QVERIFY(released);
    // The existing file must keep its bytes: closing does not remove or overwrite it.
    QCOMPARE(readBytes(m_path + "pre.htm"), QByteArray("preview"));
    m_form->document().setUntitled();
    m_form->close();
    // The same holds for preview.htm once the document is untitled.
    QCOMPARE(readBytes(untitledPreview), QByteArray("preview"));
}

void TestDocument::newWindow() {
    QString program;
    QStringList args{"unset"};
    Shell::WindowStyle style = Shell::WindowStyle::Normal;
    bool canStart = true;
    Shell::Hooks hooks;
    // Records what the window asks the shell to start; the return value decides whether the start
    // succeeds.
    hooks.start = [&](const QString& p, const QStringList& a, Shell::WindowStyle s) {
        program = p, args = a, style = s;
        return canStart;
    };
    Shell::setHooks(&hooks);
    m_form->F[1]->trigger();
    // The program is looked up in the folder given to the form, started without arguments and
    // minimized.
    QCOMPARE(program, QDir(m_dir->path()).filePath("korvelhtml"));
    QVERIFY(args.isEmpty());
    QCOMPARE(style, Shell::WindowStyle::Minimized);
    QVERIFY(m_dialogs->messages.isEmpty());

    // A start that fails must show the reinstall message as a critical error with the editor's
    // title.
    canStart = false;
    m_form->F[1]->trigger();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QStringLiteral("새로운 창을 불러올수 없습니다. 파일이 손상되었거나 없으므로 다시 "
                            "설치해 주세요."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("Korvel HTML Editor"));
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Critical);
}

void TestDocument::printerSetupWithoutPrinter() {
    // With a printer installed, the no-printer message would not appear, so the test is skipped.
    if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("a printer is installed here");
    m_form->F[9]->trigger();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QStringLiteral("프린터가 없습니다. 프린터를 연결해 주세요."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("Z - UVAR Ovizev"));
    // Printing with no printer shows nothing; the count stays at the one setup message.
    m_form->F[10]->trigger(); // nothing to print on: silent
    QCOMPARE(m_dialogs->messages.size(), 1);
}

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
