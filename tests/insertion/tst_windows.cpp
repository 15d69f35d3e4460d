// The special-characters, comment, free-area and source-pack windows, and the menu items that
// open them.
#include "colortag/colortag.h"
#include "insertion/commentdialog.h"
#include "insertion/freearea.h"
#include "insertion/insertionwindows.h"
#include "insertion/routing.h"
#include "insertion/sourcepack.h"
#include "insertion/symbolwindow.h"
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace korvel;

namespace {
// Both paths are built from KORVEL_FIXTURES. kShipped climbs two levels to the data directory that
// holds the shipped character sets.
const QString kFixtures = QStringLiteral(KORVEL_FIXTURES "/insertion");
const QString kShipped = QStringLiteral(KORVEL_FIXTURES "/../../data");

// A preview stand-in that remembers what it was asked to show.
QString g_previewPath;
// The label is parented to the given widget, so its owner deletes it. Its "preview" text is
// checked after load. Both factories record the requested path in g_previewPath.
QWidget* fakePreview(QWidget* parent, const QString& path) {
    g_previewPath = path;
    auto* label = new QLabel(QStringLiteral("preview"), parent);
    return label;
}
// Returning null exercises the dialog's fallback when no preview widget is made.
QWidget* noPreview(QWidget*, const QString& path) {
    g_previewPath = path;
    return nullptr;
}
} // namespace

// owner parents the box and is handed to bindInsertionWindows. The window p8 opens is found among
// its children, and deleting owner in cleanupTestCase also deletes the box.
class TestWindows : public QObject {
    Q_OBJECT
    RichTextBox* box = nullptr;
    CommandMap commands;
    QWidget* owner = nullptr;

    void prepare(const QString& text, int start, int length) {
        box->SetText(text);
        box->SetSelStart(start);
        box->SetSelLength(length);
    }

private slots:
    void initTestCase() {
        owner = new QWidget;
        box = new RichTextBox(owner);
        owner->resize(500, 300);
        box->resize(480, 280);
        InsertionTarget::instance().source = box;
        bindInsertionWindows(commands, owner, kFixtures);
    }
    void cleanupTestCase() {
        InsertionTarget::instance().source = nullptr;
        delete owner;
    }
    // Several slots turn the designer on, and this stops that state from leaking into the next
    // slot.
    void init() { InsertionTarget::instance().setDesignerActive(false); }

    // ------------------------------------------------------------------ special characters

    void characterSetFiles_data() {
        // row picks a set in List1. captions gives the expected leading button texts, and filled
        // counts the set's lines, including the empty one in row 0.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("captions"); // the first buttons; the rest must be blank
        QTest::addColumn<int>("filled");
        QTest::newRow("fewer lines, one empty in the middle")
            << 0 << QStringList{"※", "가", "", "&", "<"} << 5;
        QStringList many;
        for (int i = 0; i < 96; ++i)
            many << QStringLiteral("L%1").arg(i);
        // The set has more lines than there are buttons, and only the first 96 captions are
        // expected, so the extra lines are dropped.
        QTest::newRow("more than 96 lines, CR and LF mixed") << 1 << many << 96;
        QTest::newRow("a caption of several characters") << 2 << QStringList{"㎞/h", "km"} << 2;
        QTest::newRow("missing file") << 3 << QStringList{} << 0;
    }
    void characterSetFiles() {
        QFETCH(int, row);
        QFETCH(QStringList, captions);
        QFETCH(int, filled);
        SText dialog(kFixtures);
        // A set is read when chosen; start from one that fills every button.
        dialog.List1->setCurrentRow(1);
        // Switching away from the full set must blank every button the new set does not fill, not
        // keep row 1's captions. A missing file leaves every button blank.
        dialog.List1->setCurrentRow(row);
        for (int i = 0; i < SText::kButtons; ++i) {
            const QString expected = i < captions.size() ? captions[i] : QString();
            QCOMPARE(dialog.caption(i), expected);
            QPushButton* button = dialog.findChild<QPushButton*>(QStringLiteral("SS_%1").arg(i));
            QVERIFY(button);
            // '&' is shown as itself, not as an access key.
            QCOMPARE(button->text(), QString(expected).replace(u'&', QStringLiteral("&&")));
        }
        int shown = 0;
        for (QPushButton* button : dialog.SS)
            shown += button->text().isEmpty() ? 0 : 1;
        QCOMPARE(shown, filled - (row == 0 ? 1 : 0)); // the empty middle line stays blank
    }

    // Expected layout: 12 sets with the first selected, a 48-point "A" in the zoom label, and
    // Insert as the default button.
    void characterGridLayout() {
        SText dialog(kFixtures);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("특수 문자"));
        QCOMPARE(dialog.List1->count(), 12);
        QCOMPARE(dialog.List1->currentRow(), 0);
        QCOMPARE(dialog.Label1->text(), QStringLiteral("A"));
        QCOMPARE(dialog.Label1->font().pointSize(), 48);
        QCOMPARE(dialog.Command1->text(), QStringLiteral("삽입(&O)"));
        QCOMPARE(dialog.Command2->text(), QStringLiteral("닫기(&C)"));
        QVERIFY(dialog.Command1->isDefault());
        // Button i sits in row i div 16, column i mod 16.
        const QRect first = dialog.SS[0]->geometry();
        // 2 * 16 + 3 = 35 is row 2, column 3, so it must lie right of and below button 0.
        const QRect rowTwoColThree = dialog.SS[2 * 16 + 3]->geometry();
        const QRect last = dialog.SS[95]->geometry();
        QVERIFY(rowTwoColThree.left() > first.left() && rowTwoColThree.top() > first.top());
        // Button 16 starts the second row in column 0, and button 15 ends the first row at the
        // same top.
        QCOMPARE(dialog.SS[16]->geometry().left(), first.left());
        QCOMPARE(dialog.SS[15]->geometry().top(), first.top());
        // 80 = 5 * 16 begins the sixth and last row, so 95 shares its top. Buttons are square.
        QCOMPARE(last.top(), dialog.SS[80]->geometry().top());
        QCOMPARE(dialog.SS[0]->width(), dialog.SS[0]->height());
    }

    // Each click inserts its caption into Text1 at the selection. The zoom label follows the last
    // button clicked, focused or entered.
    void buttonsCollectIntoTheBoxAndZoom() {
        SText dialog(kFixtures);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Text1->setFocus();
        QTest::keyClicks(dialog.Text1, QStringLiteral("xyz"));
        // A selection in the box is replaced, even though the click takes the focus away.
        dialog.Text1->setSelection(1, 1);
        // The selected "y" of "xyz" is replaced by "※", giving "x※z". The next click inserts after
        // it.
        QTest::mouseClick(dialog.SS[0], Qt::LeftButton);
        QCOMPARE(dialog.Text1->text(), QStringLiteral("x※z"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("※"));
        QTest::mouseClick(dialog.SS[1], Qt::LeftButton);
        QCOMPARE(dialog.Text1->text(), QStringLiteral("x※가z"));
        dialog.SS[3]->setFocus();
        QCOMPARE(dialog.Label1->text(), QStringLiteral("&"));
        // An Enter event sent straight to a button acts like the pointer arriving over it.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(dialog.SS[4], &enter);
        QCOMPARE(dialog.Label1->text(), QStringLiteral("<"));
    }

    // T6 runs the window modally through the scripted backend. Buttons 1, 0 and 3 collect "가※&",
    // and Insert replaces "SEL" at offsets 8 to 11, leaving the caret at 8 + 3 = 11. One undo
    // restores everything, so the collection arrives as one edit.
    void insertsCollectedTextInOnePiece() {
        prepare(QStringLiteral("before\r\nSEL after"), 8, 3);
        Dialogs::ScriptedBackend dialogs;
        dialogs.onModal = [](QDialog* d) {
            auto* s = qobject_cast<SText*>(d);
            s->SS[1]->click();
            s->SS[0]->click();
            s->SS[3]->click();
            s->Command1->click();
            return s->result();
        };
        InsertionTarget::instance().setDesignerActive(true); // the command clears it
        QVERIFY(commands.run(QStringLiteral("T6")));
        QVERIFY(!InsertionTarget::instance().designerActive());
        QCOMPARE(box->Text(), QStringLiteral("before\r\n가※& after"));
        QCOMPARE(box->SelStart(), 11);
        box->undo();
        QCOMPARE(box->Text(), QStringLiteral("before\r\nSEL after"));
    }

    // Insert with nothing collected must leave the source as it was, not delete the selected
    // "keep".
    void emptyCollectionKeepsTheSelection() {
        prepare(QStringLiteral("keep me"), 0, 4);
        Dialogs::ScriptedBackend dialogs;
        dialogs.onModal = [](QDialog* d) {
            static_cast<SText*>(d)->Command1->click();
            return d->result();
        };
        QVERIFY(commands.run(QStringLiteral("T6")));
        QCOMPARE(box->Text(), QStringLiteral("keep me"));
    }

    // p8 opens a non-modal window that stays on top, so onModal is never called. A second p8 must
    // not add another window.
    void popupOpensTheWindowBesideTheSource() {
        prepare(QStringLiteral("before SEL after"), 7, 3);
        Dialogs::ScriptedBackend dialogs;
        int modal = 0;
        dialogs.onModal = [&](QDialog* d) {
            ++modal;
            return d->result();
        };
        // p8 returns at once with the window open on top; the source stays editable.
        QVERIFY(commands.run(QStringLiteral("p8")));
        QCOMPARE(modal, 0);
        // A QPointer turns null when the window is destroyed. This lets the test wait for the
        // window to close itself after inserting.
        QPointer<SText> window = owner->findChild<SText*>(QStringLiteral("SText"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        // Asking again brings the same window forward.
        QVERIFY(commands.run(QStringLiteral("p8")));
        QCOMPARE(owner->findChildren<SText*>().size(), 1);
        // Its insertion replaces the selection as it is when the button is pressed.
        box->SetSelStart(0);
        box->SetSelLength(6);
        window->SS[0]->click();
        window->Command1->click();
        // "before" (offsets 0 to 6) is replaced by "※", giving "※ SEL after".
        QCOMPARE(box->Text(), QStringLiteral("※ SEL after"));
        QTRY_VERIFY(!window);
        QCOMPARE(modal, 0);
    }

    // With the designer active, Insert escapes '<' and a bare '&' but keeps the complete "&amp;".
    // It pastes into the designer, accepts the dialog and leaves the source alone.
    void designerReceivesEscapedCharacters() {
        InsertionTarget& target = InsertionTarget::instance();
        prepare(QStringLiteral("source"), 0, 6);
        QStringList pasted;
        target.pasteIntoDesigner = [&](const QString& m) { pasted << m; };
        target.setDesignerActive(true);
        SText dialog(kFixtures);
        dialog.Text1->setText(QStringLiteral("a<b&c&amp;가"));
        dialog.Command1->click();
        target.setDesignerActive(false);
        target.pasteIntoDesigner = nullptr;
        QCOMPARE(pasted, QStringList{QStringLiteral("a&lt;b&amp;c&amp;가")});
        QCOMPARE(box->Text(), QStringLiteral("source"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void shippedCharacterSets() {
        // Each shipped set must decode and encode back to the same bytes, and must contain no
        // character in U+DC80 to U+DCFF. It must also hold 60 to kButtons lines of exactly one
        // UTF-16 unit each.
        for (const QString& name : SText::setNames()) {
            const QString path = kShipped + QStringLiteral("/set/") + name + QStringLiteral(".sdc");
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray bytes = file.readAll();
            // lossless starts false, so the check fails unless encode949 sets it.
            bool lossless = false;
            const QString text = CodePage::decode949(bytes);
            // Real code page 949: every byte decodes and the text encodes back to the same bytes.
            QCOMPARE(CodePage::encode949(text, &lossless), bytes);
            QVERIFY(lossless);
            for (QChar c : text)
                QVERIFY2(c.unicode() < 0xDC80 || c.unicode() > 0xDCFF, qPrintable(name));
            const QStringList lines = readCharacterSet(path);
            QVERIFY2(lines.size() >= 60 && lines.size() <= SText::kButtons, qPrintable(name));
            for (const QString& line : lines)
                QCOMPARE(line.size(), 1);
        }
    }

    // ------------------------------------------------------------------ comment

    void commentWrapsTheSelection_data() {
        // I4 opens the comment window filled with the selection. Each row either keeps that text
        // or retypes it, and the result is wrapped in "<!--" and "-->". A trailing '-' or an inner
        // "--" is accepted: "a -> b -- c-" gives "<!--a -> b -- c--->".
        QTest::addColumn<bool>("retype");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("selection kept") << false << ""
                                        << "x<!--sel\r\nected-->y";
        QTest::newRow("spaces") << true << "a b"
                                << "x<!--a b-->y";
        QTest::newRow("nothing") << true << ""
                                 << "x<!---->y";
        QTest::newRow("dashes inside") << true << "a -> b -- c-"
                                       << "x<!--a -> b -- c--->y";
        QTest::newRow("hangul") << true << "주석"
                                << "x<!--주석-->y";
    }
    void commentWrapsTheSelection() {
        QFETCH(bool, retype);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        // Offsets 1 and 10 select "sel\r\nected", with CR LF counted as two.
        prepare(QStringLiteral("xsel\r\nectedy"), 1, 10);
        Dialogs::ScriptedBackend dialogs;
        QString shown;
        dialogs.onModal = [&](QDialog* d) {
            auto* c = qobject_cast<Commant*>(d);
            shown = c->Text1->Text();
            if (retype) c->Text1->SetText(typed);
            c->Command1->click();
            return c->result();
        };
        QVERIFY(commands.run(QStringLiteral("I4")));
        QCOMPARE(shown, QStringLiteral("sel\r\nected"));
        QCOMPARE(box->Text(), result);
        box->undo();
        QCOMPARE(box->Text(), QStringLiteral("xsel\r\nectedy"));
    }

    void commentThatWouldEndEarly_data() {
        // Each row gives the typed text and the span expected to be selected as the problem. These
        // are "-->" at 1 for 3, "--!>" at 1 for 4, a leading ">" or "->", and "-->" at the end at
        // 3 for 3.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::newRow("closing inside") << "a-->b" << 1 << 3;
        QTest::newRow("bang closing") << "a--!>b" << 1 << 4;
        QTest::newRow("leading >") << ">abc" << 0 << 1;
        QTest::newRow("leading ->") << "->abc" << 0 << 2;
        QTest::newRow("closing at the end") << "abc-->" << 3 << 3;
    }
    void commentThatWouldEndEarly() {
        QFETCH(QString, typed);
        QFETCH(int, start);
        QFETCH(int, length);
        prepare(QStringLiteral("doc"), 1, 1);
        Dialogs::ScriptedBackend dialogs;
        // The window is built directly rather than through a command, so its result and selection
        // can be read after the refused insert.
        Commant dialog(owner);
        dialog.Text1->SetText(typed);
        dialog.Command1->click();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, Commant::messageText());
        QCOMPARE(dialogs.messages[0].icon, Dialogs::Icon::Warning);
        // The window stays open with the offending part selected; nothing is inserted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.Text1->SelStart(), start);
        QCOMPARE(dialog.Text1->SelLength(), length);
        QCOMPARE(box->Text(), QStringLiteral("doc"));
    }

    // Neither button is default, so Return in the text adds a line break, stored as CR LF, and
    // Escape leaves the window open. The text ends up "ab\r\nc".
    void commentConventions() {
        Commant dialog(owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("주석 <!-- -->"));
        QCOMPARE(dialog.Frame1->title(), QStringLiteral("주석을 입력해 주세요."));
        QVERIFY(!dialog.Command1->isDefault());
        QVERIFY(!dialog.Command2->isDefault());
        dialog.Text1->setFocus();
        QTest::keyClicks(dialog.Text1, QStringLiteral("ab"));
        QTest::keyClick(dialog.Text1, Qt::Key_Return);
        QTest::keyClick(dialog.Text1, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(dialog.Text1, QStringLiteral("c"));
        QCOMPARE(dialog.Text1->Text(), QStringLiteral("ab\r\nc"));
        dialog.Command2->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // ------------------------------------------------------------------ free area

    void freeAreaBlock() {
        // O14 wraps the typed text in a pre block on its own lines and adds a line end after
        // "</pre>". At the caret in "a\r\nb" this gives "a<pre>\r\nx\r\n</pre>\r\n" followed by
        // the original "\r\nb".
        prepare(QStringLiteral("a\r\nb"), 1, 0);
        Dialogs::ScriptedBackend dialogs;
        dialogs.onModal = [](QDialog* d) {
            auto* p = qobject_cast<PreSite*>(d);
            p->Text1->SetText(QStringLiteral("x"));
            p->Command1->click();
            return p->result();
        };
        QVERIFY(commands.run(QStringLiteral("O14")));
        QCOMPARE(box->Text(), QStringLiteral("a<pre>\r\nx\r\n</pre>\r\n\r\nb"));
        box->undo();
        QCOMPARE(box->Text(), QStringLiteral("a\r\nb"));
    }

    // The selection is 300 'k', CR LF and "끝", which is 303 units and past the typing limit. The
    // box must show all 303 units and still refuse the typed "zz", and the block keeps the whole
    // text.
    void freeAreaNeverCutsALongSelection() {
        const QString longText = QString(300, QLatin1Char('k')) + QStringLiteral("\r\n끝");
        prepare(QStringLiteral("<") + longText + QStringLiteral(">"), 1, int(longText.size()));
        Dialogs::ScriptedBackend dialogs;
        int boxLength = 0;
        dialogs.onModal = [&](QDialog* d) {
            auto* p = qobject_cast<PreSite*>(d);
            boxLength = p->Text1->textLength();
            // Typing more is refused once the box is over the limit.
            p->show();
            p->Text1->setFocus();
            QTest::keyClicks(p->Text1, QStringLiteral("zz"));
            p->Command1->click();
            return p->result();
        };
        QVERIFY(commands.run(QStringLiteral("O14")));
        QCOMPARE(boxLength, int(longText.size()));
        QCOMPARE(box->Text(),
                 QStringLiteral("<<pre>\r\n") + longText + QStringLiteral("\r\n</pre>\r\n>"));
    }

    void freeAreaLimitsTypingAndPasting() {
        prepare(QString(), 0, 0);
        PreSite dialog(owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QCOMPARE(dialog.Frame1->title(),
                 QStringLiteral("자유 영역 - 최고 256 글자까지 쓸수 있습니다."));
        QVERIFY(!dialog.Command1->isDefault());
        dialog.Text1->setFocus();
        // After 250 typed characters, only "012345" of the 10-character paste is kept. That cuts
        // the paste to what fits within 256, the limit the frame title names, and a later "zz" is
        // refused.
        QTest::keyClicks(dialog.Text1, QString(250, QLatin1Char('a')));
        QApplication::clipboard()->setText(QStringLiteral("0123456789"));
        dialog.Text1->paste();
        QCOMPARE(dialog.Text1->Text(), QString(250, QLatin1Char('a')) + QStringLiteral("012345"));
        QTest::keyClicks(dialog.Text1, QStringLiteral("zz"));
        QCOMPARE(dialog.Text1->textLength(), PreSite::kMaxTyped);
    }

    // ------------------------------------------------------------------ source pack

    void sourcePackLoadsColoursAndInserts() {
        // The preview factory is swapped in only around load, then reset so no other slot picks it
        // up. load fills Text1 from the file in the given font, puts the title in the label and
        // builds the preview from the path.
        setSourcePackPreviewFactory(&fakePreview);
        prepare(QStringLiteral("[old]"), 1, 3);
        JAVADHTML dialog(owner);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(13);
        const QString path = kFixtures + QStringLiteral("/samples/sample.aaa");
        dialog.load(QStringLiteral("보기 예제"), path, font);
        setSourcePackPreviewFactory(nullptr);
        const QString sample =
            QStringLiteral("<b>굵은 글자</b>\r\n<script>var a = 1;</script>\r\n");
        QCOMPARE(dialog.Text1->Text(), sample);
        QCOMPARE(dialog.Label1->text(), QStringLiteral("보기 예제"));
        QCOMPARE(dialog.Text1->Font().pointSize(), 13);
        QCOMPARE(g_previewPath, path);
        QCOMPARE(dialog.WebBrowser1->objectName(), QStringLiteral("WebBrowser1"));
        QCOMPARE(qobject_cast<QLabel*>(dialog.WebBrowser1)->text(), QStringLiteral("preview"));
        QVERIFY(dialog.WebBrowser1->parentWidget() == dialog.Frame2);
        QVERIFY(!dialog.Command1->isDefault());

        dialog.Command1->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(box->Text(), QStringLiteral("[") + sample + QStringLiteral("]"));
        // Insert replaces "old" (offsets 1 to 4) with the sample and leaves the caret after it, at
        // 1 + the sample's length.
        QCOMPARE(box->SelStart(), 1 + int(sample.size()));
        // The sample arrives with its colours: the tag colour on the first tag name.
        box->SetSelStart(2);
        box->SetSelLength(1);
        QCOMPARE(box->SelColor(), OleColor(dialog.Text1->TagColor()));
        QCOMPARE(box->SelBold(), dialog.Text1->TagBold());
        box->undo();
        QCOMPARE(box->Text(), QStringLiteral("[old]"));
    }

    // A file with no final line end is inserted exactly as read, with no line end added.
    void sourcePackWithoutFinalLineEnd() {
        prepare(QStringLiteral("[]"), 1, 0);
        JAVADHTML dialog(owner);
        dialog.load(QStringLiteral("n"), kFixtures + QStringLiteral("/samples/nolineend.aaa"),
                    QFont());
        dialog.Command1->click();
        QCOMPARE(box->Text(), QStringLiteral("[<i>x</i>]"));
    }

    void sourcePackWithoutItsFile() {
        // With no file the text stays empty. noPreview yields no widget, so the frame shows a
        // label with a message, and Insert with empty text leaves "[old]" untouched.
        setSourcePackPreviewFactory(&noPreview);
        prepare(QStringLiteral("[old]"), 1, 3);
        JAVADHTML dialog(owner);
        dialog.load(QStringLiteral("없는 예제"), kFixtures + QStringLiteral("/samples/none.aaa"),
                    QFont());
        setSourcePackPreviewFactory(nullptr);
        QCOMPARE(dialog.Text1->Text(), QString());
        // No web view: the frame says so instead of staying blank.
        QVERIFY(qobject_cast<QLabel*>(dialog.WebBrowser1));
        QVERIFY(!qobject_cast<QLabel*>(dialog.WebBrowser1)->text().isEmpty());
        dialog.Command1->click();
        QCOMPARE(box->Text(), QStringLiteral("[old]"));
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
