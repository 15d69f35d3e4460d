// The Edit menu and the source window's pop-up: enabling by selection and clipboard, the
// clipboard's contents for this and other programs, Del, inserting a file, undo.
#include "platform/codepage.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "shell/editcommands.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace korvel;

namespace {
// Builds the path of a test input file: the KORVEL_FIXTURES build definition, then the shell
// subfolder, then the given name.
QString fixture(const QString& name) {
    return QStringLiteral(KORVEL_FIXTURES "/shell/") + name;
}

// Item names the tests expect to be enabled exactly when the source text has a non-empty
// selection; enablingFollowsSelection walks each of them at a bare caret and at a five-character
// selection.
const QStringList kBySelection = {"F8", "E2", "E3", "E5", "p1", "p2", "p4"};
// Button keys, looked up through the form's button(), that follow the same selection rule as
// kBySelection.
const QStringList kSelectionButtons = {"A5", "A6", "A8"};
// Item names expected to be enabled only while the clipboard holds non-empty text;
// pasteFollowsClipboard checks button A7 against the same rule.
const QStringList kByClipboard = {"E4", "p3"};
} // namespace

class TestEditCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void enablingFollowsSelection();
    void pasteFollowsClipboard();
    void cutAndPasteKeepColours();
    void copyGivesOtherProgramsPlainText();
    void pasteFromOtherPrograms_data();
    void pasteFromOtherPrograms();
    void deleteKey_data();
    void deleteKey();
    void insertFile_data();
    void insertFile();
    void insertFileCancelledOrUnreadable();
    void popupOnRightButton();
    void undo();
    void keepOnTop();

private:
    // The start is set before the length, so the length counts from the new start; a length of
    // zero leaves a bare caret.
    void select(int start, int length) {
        m_form->Text1->SetSelStart(start);
        m_form->Text1->SetSelLength(length);
    }
    // The item is looked up by name on each call, so a check sees its enabled state at that
    // moment.
    bool enabled(const QString& name) const { return m_form->item(name)->isEnabled(); }

    // Created fresh in init for every test and released in cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
};

void TestEditCommands::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    // The clipboard is cleared before the form exists, so the paste items start disabled, which
    // pasteFollowsClipboard checks first.
    QGuiApplication::clipboard()->clear();
    m_form = std::make_unique<Form1>(m_dir->path());
    // endProgram is replaced by a lambda that does nothing, so any call to it during a test has no
    // effect.
    m_form->endProgram = [] {};
    m_form->show();
    m_form->activateWindow();
    // Key clicks and hasFocus checks later need the form to be the active window; the test stops
    // here if it never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Every test starts from this text: "<p>" at 0 to 2, "hello" at 3 to 7, " world" at 8 to 13
    // and "</p>" at 14 to 17.
    m_form->Text1->SetText("<p>hello world</p>");
    m_form->Text1->SetFocus();
}

void TestEditCommands::cleanup() {
    // Released in reverse order of creation, so the form goes before the dialog backend and the
    // temporary folder whose path it was given.
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

void TestEditCommands::enablingFollowsSelection() {
    select(3, 0);
    for (const QString& name : kBySelection)
        QVERIFY2(!enabled(name), qPrintable(name));
    for (const QString& key : kSelectionButtons)
        QVERIFY2(!m_form->button(key)->isEnabled(), qPrintable(key));
    // Selecting "hello", 3 to 7, enables every item and button in both lists.
    select(3, 5);
    for (const QString& name : kBySelection)
        QVERIFY2(enabled(name), qPrintable(name));
    for (const QString& key : kSelectionButtons)
        QVERIFY2(m_form->button(key)->isEnabled(), qPrintable(key));
    // Typing over the selection leaves none.
    QTest::keyClick(m_form->Text1, Qt::Key_X);
    // The typed X replaced "hello" and left a caret after it at 4, so all are off again.
    for (const QString& name : kBySelection)
        QVERIFY2(!enabled(name), qPrintable(name));
    // Keys that select enable them again.
    QTest::keyClick(m_form->Text1, Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left selected the X just typed; one character is enough to enable the items again.
    QVERIFY(enabled("E2"));
    QVERIFY(enabled("F8"));
}

void TestEditCommands::pasteFollowsClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // init cleared the clipboard, so nothing can be pasted at the start.
    for (const QString& name : kByClipboard)
        QVERIFY2(!enabled(name), qPrintable(name));
    QVERIFY(!m_form->button("A7")->isEnabled());
    clipboard->setText(QStringLiteral("<b>"));
    // QTRY_VERIFY waits because the form may learn of clipboard changes only through the event
    // loop.
    QTRY_VERIFY(enabled("E4"));
    QVERIFY(enabled("p3"));
    QVERIFY(m_form->button("A7")->isEnabled());
    // Empty text and data without text leave nothing to paste.
    clipboard->setText(QString());
    QTRY_VERIFY(!enabled("E4"));
    // QClipboard takes ownership of mime data set on it, so this object is not deleted here.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    clipboard->setMimeData(image);
    // Image data alone carries no text, so p3 and A7 go off as well.
    QTRY_VERIFY(!enabled("p3"));
    QVERIFY(!m_form->button("A7")->isEnabled());
}

void TestEditCommands::cutAndPasteKeepColours() {
    RichTextBox& text = *m_form->Text1;
    text.SetText("<p>hello world</p>");
    select(0, 3);
    text.SetSelColor(0x0000FF); // red
    select(3, 5);
    text.SetSelColor(0xFF0000); // blue
    // Selecting 0 to 8 takes "<p>hello", which spans both colours.
    select(0, 8);
    m_form->item("E2")->trigger();
    QCOMPARE(text.Text(), QStringLiteral(" world</p>"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<p>hello"));
    QTRY_VERIFY(enabled("E4"));
    select(0, 0);
    // Pasting at the caret at 0 puts the eight characters back and leaves the caret after them, at
    // 8.
    m_form->item("E4")->trigger();
    QCOMPARE(text.Text(), QStringLiteral("<p>hello world</p>"));
    QCOMPARE(text.SelStart(), 8);
    // Position 1 is the "p" of "<p>", made red before the cut; position 5 is an "l" of "hello",
    // made blue; both colours must survive the trip through the clipboard.
    select(1, 1);
    QCOMPARE(text.SelColor(), OleColor(0x0000FF));
    select(5, 1);
    QCOMPARE(text.SelColor(), OleColor(0xFF0000));
    QVERIFY(text.hasFocus());
    // The pop-up's items do the same.
    select(0, 3);
    // p1 cuts the three-character "<p>", leaving the caret at 0, and p3 pastes it back there with
    // its red.
    m_form->item("p1")->trigger();
    QCOMPARE(text.Text(), QStringLiteral("hello world</p>"));
    m_form->item("p3")->trigger();
    QCOMPARE(text.Text(), QStringLiteral("<p>hello world</p>"));
    select(1, 1);
    QCOMPARE(text.SelColor(), OleColor(0x0000FF));
}

void TestEditCommands::copyGivesOtherProgramsPlainText() {
    RichTextBox& text = *m_form->Text1;
    // The text mixes a Hangul syllable with a CR LF pair and is coloured throughout, so both the
    // plain and the rich form have something to carry.
    text.SetText(QStringLiteral("<p>한</p>\r\n<br>"));
    select(0, text.textLength());
    text.SetSelColor(0x0000FF);
    m_form->item("E3")->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    // Other programs read the HTML itself, with this system's line ends.
    QCOMPARE(data->text(), QStringLiteral("<p>한</p>\n<br>"));
    // Beside the plain text the copy also offers rich text, whose data starts with the RTF header.
    QVERIFY(data->hasFormat("text/rtf"));
    QVERIFY(data->data("text/rtf").startsWith("{\\rtf"));
    QCOMPARE(text.Text(), QStringLiteral("<p>한</p>\r\n<br>")); // copy leaves the text
    // p2 puts the same plain text on the clipboard, CR LF again turned into LF.
    m_form->item("p2")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<p>한</p>\n<br>"));
}

void TestEditCommands::pasteFromOtherPrograms_data() {
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QByteArray>("rtf"); // offered beside the text; empty: none
    QTest::addColumn<QString>("inserted");
    // A lone LF from another program becomes CR LF in the source text.
    QTest::newRow("plain") << "<i>x</i>\ny" << QByteArray() << "<i>x</i>\r\ny";
    // Text that merely looks like RTF is inserted as it stands, not read as rich text.
    QTest::newRow("text that looks like rtf")
        << "{\\rtf1 {\\b bold}}" << QByteArray() << "{\\rtf1 {\\b bold}}";
    // When another program offers RTF beside plain text, the plain text is inserted and the RTF's
    // colour table is not applied.
    QTest::newRow("another program's rich text")
        << "shown" << QByteArray("{\\rtf1 {\\colortbl;\\red255\\green0\\blue0;}\\cf1 other}")
        << "shown";
}

void TestEditCommands::pasteFromOtherPrograms() {
    QFETCH(QString, plain);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, inserted);
    auto* data = new QMimeData;
    data->setText(plain);
    if (!rtf.isEmpty()) data->setData("text/rtf", rtf);
    QGuiApplication::clipboard()->setMimeData(data);
    QTRY_VERIFY(enabled("E4"));
    RichTextBox& text = *m_form->Text1;
    select(3, 5); // "hello"
    m_form->item("E4")->trigger();
    QCOMPARE(text.Text(), "<p>" + inserted + " world</p>");
    // The caret lands after the inserted text: for the first row, 3 plus the 11 characters of
    // "<i>x</i>\r\ny" gives 14.
    QCOMPARE(text.SelStart(), 3 + int(inserted.size()));
    // Position 4 lies inside the inserted text in every row.
    select(4, 1);
    QCOMPARE(text.SelColor(), OleColor(0x80000008)); // no colour brought in
}

void TestEditCommands::deleteKey_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("after");
    // Five characters from 3 are "hello", so Delete removes them.
    QTest::newRow("selection") << 5 << "Text1"
                               << "<p> world</p>";
    // With a bare caret at 3, Delete removes the one character after it, the "h".
    QTest::newRow("no selection") << 0 << "Text1"
                                  << "<p>ello world</p>";
    // With the focus in the tree or the font combo, Delete must leave the source text alone.
    QTest::newRow("focus in a palette") << 5 << "TreeView1"
                                        << "<p>hello world</p>";
    QTest::newRow("focus in the font list") << 5 << "Combo1"
                                            << "<p>hello world</p>";
}

void TestEditCommands::deleteKey() {
    QFETCH(int, selected);
    QFETCH(QString, focus);
    QFETCH(QString, after);
    // The tree gets an item so a Delete there has something it could remove; the count check below
    // shows it is kept.
    m_form->TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList("<b></b>")));
    select(3, selected);
    // E5 follows the selection: enabled for the five-character rows, disabled for the caret row.
    QCOMPARE(enabled("E5"), selected != 0);
    QWidget* target = m_form->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // The key goes to the widget that really holds the focus, which for the combo may be a child
    // of the widget named.
    QWidget* receiver = QApplication::focusWidget();
    QTest::keyClick(receiver, Qt::Key_Delete);
    QCOMPARE(m_form->Text1->Text(), after);
    QCOMPARE(m_form->TreeView1->topLevelItemCount(), 1);
    // The menu item itself always deletes the selection.
    const QString before = m_form->Text1->Text();
    // Two characters from 3 are removed even with the focus in the tree or combo; for the
    // "selection" row "<p> world</p>" loses " w" and becomes "<p>orld</p>".
    select(3, 2);
    m_form->item("E5")->trigger();
    QCOMPARE(m_form->Text1->Text(), before.left(3) + before.mid(5));
}

void TestEditCommands::insertFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("inserted");
    // Each file, whatever its format or encoding, arrives as the same kind of text: Hangul intact
    // and CR LF between lines.
    QTest::newRow("rich text") << "insert_rtf.rtf"
                               << "<b>한</b>\r\n<i>x</i>";
    QTest::newRow("code page 949") << "insert_cp949.htm"
                                   << "<p>한글 본문</p>\r\n<p>둘째</p>";
    QTest::newRow("utf-8") << "insert_utf8.htm"
                           << "<p>한글 — UTF-8 ✓</p>\r\n<p>둘째</p>";
}

void TestEditCommands::insertFile() {
    QFETCH(QString, file);
    QFETCH(QString, inserted);
    RichTextBox& text = *m_form->Text1;
    select(3, 5);
    // The scripted backend answers the next file dialog with this path and records the request it
    // was given.
    m_dialogs->fileNames.push_back(fixture(file));
    m_form->item("E9")->trigger();
    // Exactly one file dialog was asked for; its title and filter are checked as given.
    QCOMPARE(m_dialogs->fileRequests.size(), 1);
    const Dialogs::FileRequest& asked = m_dialogs->fileRequests[0];
    QCOMPARE(asked.title, QStringLiteral("파일 끼워넣기"));
    QCOMPARE(
        asked.filter,
        QStringLiteral("홈페이지 문서(*.HTM)|*.HTM|문서 파일(*.TXT)|*.TXT|모든 파일(*.*)|*.*"));
    // The file's text replaces "hello" and the caret lands after it.
    QCOMPARE(text.Text(), "<p>" + inserted + " world</p>");
    QCOMPARE(text.SelStart(), 3 + int(inserted.size()));
    QCOMPARE(m_form->SelSaveText->Text(), QString());
    QVERIFY(text.hasFocus());
    // The document it came into keeps its own path and format.
    QCOMPARE(m_form->document().path(), QString());
    QVERIFY(m_form->document().isModified());
}

void TestEditCommands::insertFileCancelledOrUnreadable() {
    RichTextBox& text = *m_form->Text1;
    select(3, 5);
    // No file name is queued for this request, so it gets none.
    m_form->item("E9")->trigger(); // cancelled
    // A name in the empty temporary folder, so the file does not exist.
    m_dialogs->fileNames.push_back(m_dir->filePath("missing.htm"));
    m_form->item("E9")->trigger();
    m_dialogs->fileNames.push_back(m_dir->path()); // a folder
    m_form->item("E9")->trigger();
    // None of the three attempts changed the text or the "hello" selection, and none showed a
    // message.
    QCOMPARE(text.Text(), QStringLiteral("<p>hello world</p>"));
    QCOMPARE(text.SelStart(), 3);
    QCOMPARE(text.SelLength(), 5);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestEditCommands::popupOnRightButton() {
    RichTextBox& text = *m_form->Text1;
    select(3, 0);
    QMenu* popup = m_form->popmmm;
    QVERIFY(!popup->isVisible());
    // A left click moves the caret without opening the pop-up.
    QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    QVERIFY(!popup->isVisible());
    // The pop-up opens on the right-button press, before any release.
    QTest::mousePress(text.viewport(), Qt::RightButton, {}, QPoint(30, 8));
    QTRY_VERIFY(popup->isVisible());
    // It appears at the pressed point mapped to screen coordinates, within 4 pixels of Manhattan
    // distance.
    QVERIFY((popup->pos() - text.viewport()->mapToGlobal(QPoint(30, 8))).manhattanLength() < 4);
    // Nothing selected: cut, copy and delete are off; select all is on.
    QVERIFY(!m_form->item("p1")->isEnabled());
    QVERIFY(!m_form->item("p4")->isEnabled());
    QVERIFY(m_form->item("p5")->isEnabled());
    // The pop-up is closed and the press completed with its release before p5 is triggered
    // directly.
    popup->hide();
    QTest::mouseRelease(text.viewport(), Qt::RightButton, {}, QPoint(30, 8));
    // p5 selects the whole text, which turns cut and delete on.
    m_form->item("p5")->trigger();
    QCOMPARE(text.SelStart(), 0);
    QCOMPARE(text.SelLength(), text.textLength());
    QVERIFY(m_form->item("p1")->isEnabled());
    QVERIFY(m_form->item("p4")->isEnabled());
    // Select all from the Edit menu and its key do the same.
    select(2, 0);
    QTest::keyClick(&text, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(text.SelLength(), text.textLength());
}

void TestEditCommands::undo() {
    RichTextBox& text = *m_form->Text1;
    // The caret goes to the end, so the typed letters follow "</p>".
    select(text.textLength(), 0);
    QTest::keyClicks(&text, "abc");
    QCOMPARE(text.Text(), QStringLiteral("<p>hello world</p>abc"));
    // With the focus moved to the font combo, E1 must still undo the typing in the source text and
    // give the focus back to it.
    m_form->Combo1->setFocus();
    m_form->item("E1")->trigger();
    // The check asks only that "abc" no longer ends the text.
    QVERIFY(!text.Text().endsWith("abc"));
    QVERIFY(text.hasFocus());
}

void TestEditCommands::keepOnTop() {
    // A separate tool window, not a child of the form, with a known position to compare against.
    QWidget tool(nullptr, Qt::Tool);
    tool.resize(120, 80);
    tool.move(40, 50);
    tool.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tool));
    // The form is made active so the check below can tell whether keepOnTop took activation away
    // from it.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    const QPoint at = tool.pos();
    // Changing a widget's window flags hides it in Qt, so the visibility and position checks show
    // the window came back where it was.
    korvel::keepOnTop(&tool, true);
    QVERIFY(tool.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(tool.isVisible());
    QCOMPARE(tool.pos(), at);
    QCOMPARE(QApplication::activeWindow(), m_form.get()); // it did not take the focus
    korvel::keepOnTop(&tool, false);
    QVERIFY(!(tool.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(tool.isVisible());
    QCOMPARE(tool.pos(), at);
    // A hidden window is shown by it.
    QWidget hidden;
    korvel::keepOnTop(&hidden, true);
    QVERIFY(hidden.isVisible());
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
