// Tag completion: opening, every key of the pop-up, the event-list flow, placement and closing.
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "shell/completion.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace korvel;

namespace {
// The folder Completion reads its lists from; kTags and kEvents are the lists it is expected to
// show from there.
const QString kFixture = QStringLiteral(KORVEL_FIXTURES "/shell/completion");
const QStringList kTags = {"a", "abbr", "b", "body", "table", "td", "table", "title", "ul"};
const QStringList kEvents = {"onclick", "onload", "onmouseover"};
} // namespace

// All tests share one window: the source text box, the filter box and list the pop-up uses, and an
// unrelated line edit that can take the focus away; commands holds the T10 command bound to the
// completion.
class TestCompletion : public QObject {
    Q_OBJECT
    QWidget* window = nullptr;
    RichTextBox* source = nullptr;
    QLineEdit* filter = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* elsewhere = nullptr;
    CommandMap commands;
    // Handed to Completion; after every flow that closes the pop-up it must be false again, and
    // init resets it before each test.
    bool eventListMode = false;
    Completion* completion = nullptr;

    // Focus comes first so the pop-up opens over this box; clearing the undo stacks lets a single
    // undo in flows take back exactly the completion.
    void prepare(const QString& text, int caret) {
        source->SetFocus();
        source->SetText(text);
        source->SetSelStart(caret);
        source->document()->clearUndoRedoStacks();
    }
    QStringList listed() const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Plays a small key script on whatever has the focus: "ta" types, "<Enter>", "<Space>",
    // "<Esc>", "<Back>", "<Down>", "<DClick>" (double-click on the selected list item).
    void play(const QStringList& steps) {
        for (const QString& step : steps) {
            QWidget* target = QApplication::focusWidget();
            QVERIFY2(target, qPrintable(step));
            if (step == QLatin1String("<Enter>"))
                QTest::keyClick(target, Qt::Key_Return);
            else if (step == QLatin1String("<Space>"))
                QTest::keyClick(target, Qt::Key_Space, {}, 0);
            else if (step == QLatin1String("<Esc>"))
                QTest::keyClick(target, Qt::Key_Escape);
            else if (step == QLatin1String("<Back>"))
                QTest::keyClick(target, Qt::Key_Backspace);
            else if (step == QLatin1String("<Down>"))
                QTest::keyClick(target, Qt::Key_Down);
            else if (step == QLatin1String("<CtrlSpace>"))
                QTest::keyClick(target, Qt::Key_Space, Qt::ControlModifier);
            else if (step == QLatin1String("<T10>"))
                QVERIFY(commands.run(QStringLiteral("T10")));
            else if (step == QLatin1String("<DClick>")) {
                // Clicks the selected item first, then double-clicks at its centre in viewport
                // coordinates.
                QListWidgetItem* item = list->selectedItems().value(0);
                QVERIFY(item);
                const QRect box = list->visualItemRect(item);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, box.center());
            } else
                QTest::keyClicks(target, step);
        }
    }

private slots:
    void initTestCase() {
        window = new QWidget;
        window->resize(700, 500);
        source = new RichTextBox(window);
        source->setObjectName(QStringLiteral("Text1"));
        source->setGeometry(150, 40, 500, 400);
        source->SetRightMargin(99999);
        filter = new QLineEdit(window);
        filter->setObjectName(QStringLiteral("Text2"));
        list = new QListWidget(window);
        list->setObjectName(QStringLiteral("List2"));
        elsewhere = new QLineEdit(window);
        elsewhere->setGeometry(0, 0, 100, 24);
        // Takes the three widgets, the fixture folder and the mode flag; the window must be active
        // so key clicks and focus changes reach the widgets.
        completion = new Completion({filter, list, source}, kFixture, eventListMode, window);
        bindCompletionCommands(commands, *completion);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Deleting the window deletes every widget created with it as parent.
    void cleanupTestCase() { delete window; }
    void init() {
        eventListMode = false;
        // Moves the focus back to the source if an earlier test left the pop-up open.
        if (completion->isOpen()) source->SetFocus();
    }

    void flows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("resultCaret");
        QTest::addColumn<bool>("open"); // still open, showing the event list
        // Ctrl+Space after "abc" inserts "< ", "ta" selects table and Enter replaces the space
        // with the entry and a CR LF: "abc<table\r\n", caret 3 + 1 + 5 + 2 = 11.
        QTest::newRow("after three letters, Enter")
            << "abc" << 3 << QStringList{"<CtrlSpace>", "ta", "<Enter>"} << "abc<table\r\n"
            << 11 << false;
        // With a '<' just before the caret no second one is inserted, so the caret ends at 2 + 1 +
        // 2 = 5.
        QTest::newRow("after a '<' no second one")
            << "x<" << 2 << QStringList{"<CtrlSpace>", "b", "<Enter>"} << "x<b\r\n"
            << 5 << false;
        QTest::newRow("at the very start")
            << "<p>" << 0 << QStringList{"<CtrlSpace>", "<Enter>"} << "<\r\n<p>" << 3 << false;
        QTest::newRow("upper-case filter")
            << "" << 0 << QStringList{"<CtrlSpace>", "TI", "<Enter>"} << "<title\r\n"
            << 8 << false;
        // Choosing with a double-click or with '>' closes the tag with '>' instead of a line
        // break.
        QTest::newRow("double-click")
            << "" << 0 << QStringList{"<CtrlSpace>", "bo", "<DClick>"} << "<body>" << 6 << false;
        QTest::newRow("'>' in the filter")
            << "" << 0 << QStringList{"<CtrlSpace>", "ta", ">"} << "<table>" << 7 << false;
        // A filter that matches nothing is inserted as typed.
        QTest::newRow("no entry matches")
            << "" << 0 << QStringList{"<CtrlSpace>", "ab", "x", "<Enter>"} << "<abx\r\n"
            << 6 << false;
        QTest::newRow("down into the list")
            << "" << 0 << QStringList{"<CtrlSpace>", "b", "<Down>", "<Down>", "<Enter>"}
            << "<body\r\n"
            << 7 << false;
        // Space after a chosen tag inserts it followed by a space and keeps the pop-up open on the
        // event list.
        QTest::newRow("space leads to the events")
            << "" << 0 << QStringList{"<CtrlSpace>", "ta", "<Space>"} << "<table " << 7 << true;
        QTest::newRow("event accepted with Enter ends")
            << "" << 0 << QStringList{"<CtrlSpace>", "ta", "<Space>", "onl", "<Enter>"}
            << "<table onload\r\n"
            << 15 << false;
        QTest::newRow("events keep coming after Space")
            << "" << 0 << QStringList{"<CtrlSpace>", "td", "<Space>", "onc", "<Space>"}
            << "<td onclick " << 12 << true;
        // Esc inserts what the filter holds; with an empty filter it removes the typed space,
        // leaving just the '<'.
        QTest::newRow("Esc after two letters")
            << "" << 0 << QStringList{"<CtrlSpace>", "xy", "<Esc>"} << "<xy" << 3 << false;
        QTest::newRow("Esc with an empty filter")
            << "q" << 1 << QStringList{"<CtrlSpace>", "<Esc>"} << "q<" << 2 << false;
        QTest::newRow("Esc from T10 types the filter")
            << "q" << 1 << QStringList{"<T10>", "xy", "<Esc>"} << "q<xy" << 4 << false;
        // Backspace in an empty filter or in the list closes the pop-up the same way; with letters
        // in the filter it deletes one of them first.
        QTest::newRow("Backspace in an empty filter")
            << "q" << 1 << QStringList{"<CtrlSpace>", "<Back>"} << "q<" << 2 << false;
        QTest::newRow("Backspace in the filter deletes a letter first")
            << "" << 0 << QStringList{"<CtrlSpace>", "ab", "<Back>", "<Enter>"} << "<a\r\n"
            << 4 << false;
        QTest::newRow("Backspace in the list")
            << "q" << 1 << QStringList{"<CtrlSpace>", "<Down>", "<Back>"} << "q<" << 2 << false;
        // T10 opens the pop-up without inserting a space, so "ul" follows the '<' directly: caret
        // 3 + 1 + 2 + 2 = 8.
        QTest::newRow("T10 without a typed space")
            << "abc" << 3 << QStringList{"<T10>", "ul", "<Enter>"} << "abc<ul\r\n"
            << 8 << false;
        QTest::newRow("nothing chosen, Enter")
            << "x" << 1 << QStringList{"<T10>", "<Enter>"} << "x<\r\n"
            << 4 << false;
    }
    void flows() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QStringList, keys);
        QFETCH(QString, result);
        QFETCH(int, resultCaret);
        QFETCH(bool, open);
        prepare(text, caret);
        play(keys);
        QCOMPARE(source->Text(), result);
        QCOMPARE(source->SelStart(), resultCaret);
        QCOMPARE(completion->isOpen(), open);
        // Filter and list are visible exactly while the pop-up is open; when it stays open on the
        // event list the filter keeps the focus, and when it closes the source gets it back.
        QCOMPARE(filter->isVisible(), open);
        QCOMPARE(list->isVisible(), open);
        if (open) {
            QCOMPARE(listed(), kEvents);
            QVERIFY(filter->hasFocus());
            QVERIFY(!completion->typedSpace());
        } else {
            QVERIFY(source->hasFocus());
            QVERIFY(!eventListMode);
        }
        // One undo takes the whole completion out.
        if (!open) {
            source->undo();
            QCOMPARE(source->Text(), text);
        }
    }

    void openingShowsTheTagListAtTheCaret() {
        // Offset 6 is the end of "ab\r\ncd", so opening appends "< ".
        prepare(QStringLiteral("ab\r\ncd"), 6);
        play({QStringLiteral("<CtrlSpace>")});
        QVERIFY(completion->isOpen());
        QVERIFY(completion->typedSpace());
        QVERIFY(filter->hasFocus());
        QCOMPARE(source->Text(), QStringLiteral("ab\r\ncd< "));
        // File order, duplicates kept, blank lines skipped; nothing selected yet.
        QCOMPARE(listed(), kTags);
        QVERIFY(list->selectedItems().isEmpty());
        // The filter box covers the caret's line; the list hangs under it.
        const QRect caret = source->cursorRect();
        const QPoint caretInWindow = source->viewport()->mapTo(window, caret.topLeft());
        // Allows up to 6 pixels between the filter box and the caret's top-left corner in window
        // coordinates; the list starts at the same x, one pixel below the filter's bottom edge.
        QVERIFY(qAbs(filter->x() - caretInWindow.x()) <= 6);
        QVERIFY(qAbs(filter->y() - caretInWindow.y()) <= 6);
        QCOMPARE(list->x(), filter->x());
        QCOMPARE(list->y(), filter->geometry().bottom() + 1);
        play({QStringLiteral("<Esc>")});
    }

    void eachOpeningStartsAtTheTopOfTheList() {
        prepare(QString(), 0);
        // A late entry scrolls the list down to it...
        play({QStringLiteral("<CtrlSpace>"), QStringLiteral("ul")});
        QCOMPARE(list->selectedItems().value(0)->text(), QStringLiteral("ul"));
        // The scroll bar must have room to move for the check after the next opening to mean
        // anything.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        play({QStringLiteral("<Enter>")});
        // ...and the next opening shows the list from its first entry again.
        play({QStringLiteral("<CtrlSpace>")});
        QVERIFY(completion->isOpen());
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        play({QStringLiteral("<Esc>")});
    }

    void placementStaysInsideTheSourceWindow() {
        // Caret on the last visible line at the far right of a long line.
        QString text;
        // 60 lines of 200 characters plus CR LF make 12120 characters; the caret goes to 12118,
        // the end of the last line, before its CR LF.
        for (int i = 0; i < 60; ++i)
            text += QString(200, QLatin1Char('w')) + QStringLiteral("\r\n");
        prepare(text, text.size() - 2);
        // Scrolls the caret into view and lets the widget settle before T10, so placement uses the
        // scrolled position.
        source->ensureCursorVisible();
        QCoreApplication::processEvents();
        play({QStringLiteral("<T10>")});
        const QRect area(source->mapTo(window, QPoint(0, 0)), source->size());
        QVERIFY2(area.contains(filter->geometry()), "filter box outside");
        QVERIFY2(area.contains(list->geometry()), "list outside");
        // No room below: the list opens upwards.
        QVERIFY(list->geometry().bottom() < filter->y());
        play({QStringLiteral("<Esc>")});
    }

    // Offsets past what a signed and an unsigned 16-bit number can hold.
    void farOffsets_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("beyond 32767") << 40000;
        QTest::newRow("beyond 65535") << 70000;
    }
    void farOffsets() {
        QFETCH(int, length);
        // Lines of 98 'z' plus CR LF are 100 characters, so 40000 is exactly 400 lines; with '<'
        // appended the caret stands at 40001 right after it, and accepting adds only "ul\r\n",
        // ending at 40005.
        QString text;
        while (text.size() < length)
            text += QString(98, QLatin1Char('z')) + QStringLiteral("\r\n");
        text += QLatin1Char('<');
        prepare(text, int(text.size()));
        play({QStringLiteral("<CtrlSpace>"), QStringLiteral("ul"), QStringLiteral("<Enter>")});
        QCOMPARE(source->Text(), text + QStringLiteral("ul\r\n"));
        QCOMPARE(source->SelStart(), int(text.size()) + 4);
        // And in the middle, where no '<' stands before the caret.
        prepare(text, length / 2 + 1);
        play({QStringLiteral("<CtrlSpace>"), QStringLiteral("b"), QStringLiteral("<Enter>")});
        QCOMPARE(source->Text(),
                 text.left(length / 2 + 1) + QStringLiteral("<b\r\n") + text.mid(length / 2 + 1));
    }

    void escapeInTheListLeavesTheSpaceSelected() {
        prepare(QStringLiteral("x"), 1);
        // Down moves the focus into the list; Esc from there keeps the typed space and leaves it
        // selected.
        play({QStringLiteral("<CtrlSpace>"), QStringLiteral("<Down>"), QStringLiteral("<Esc>")});
        QVERIFY(!completion->isOpen());
        QCOMPARE(source->Text(), QStringLiteral("x< "));
        QCOMPARE(source->SelText(), QStringLiteral(" "));
        QCOMPARE(source->SelStart(), 2);
    }

    void typedSpaceMovedAwayIsKept() {
        prepare(QStringLiteral("abc"), 3);
        play({QStringLiteral("<CtrlSpace>"), QStringLiteral("ta")});
        // Something else changes the document while the pop-up is open.
        QTextCursor other(source->document());
        other.insertText(QStringLiteral("Z"));
        // The 'Z' shifts the typed space one place; the accepted entry then goes after the space,
        // which stays in the text.
        play({QStringLiteral("<Enter>")});
        QCOMPARE(source->Text(), QStringLiteral("Zabc< table\r\n"));
    }

    void focusElsewhereCloses() {
        prepare(QStringLiteral("x"), 1);
        play({QStringLiteral("<CtrlSpace>")});
        QVERIFY(completion->isOpen());
        // Clicking the other line edit closes the pop-up but leaves the inserted "< " in the text.
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        QVERIFY(elsewhere->hasFocus());
        QVERIFY(!completion->isOpen());
        QVERIFY(!filter->isVisible());
        QVERIFY(!list->isVisible());
        QCOMPARE(source->Text(), QStringLiteral("x< "));
    }

    // T10 is enabled only while the source has the focus; a popup menu does not disable it, and
    // QTRY_VERIFY waits for the disabling after the focus leaves.
    void t10FollowsTheSourceFocus() {
        source->SetFocus();
        QVERIFY(commands.isEnabled(QStringLiteral("T10")));
        // A menu opening takes the focus only for a moment.
        QMenu menu;
        menu.addAction(QStringLiteral("item"));
        menu.popup(window->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QVERIFY(commands.isEnabled(QStringLiteral("T10")));
        menu.close();
        elsewhere->setFocus();
        QTRY_VERIFY(!commands.isEnabled(QStringLiteral("T10")));
        source->SetFocus();
        QVERIFY(commands.isEnabled(QStringLiteral("T10")));
    }

    // A second Completion over an empty temporary folder shows that the tag list file is read
    // again at each opening, from a code page 949 file with CR LF or one with bare CR separators.
    void listFilesAreReadAtEveryOpening() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("set")));
        // tagListFile gives the file's path relative to a folder, resolved here against the
        // temporary one.
        const QString file = dir.filePath(Completion::tagListFile());
        QWidget host;
        host.resize(400, 300);
        auto* text = new RichTextBox(&host);
        text->setGeometry(0, 0, 400, 300);
        auto* box = new QLineEdit(&host);
        auto* names = new QListWidget(&host);
        bool mode = false;
        Completion other({box, names, text}, dir.path(), mode);
        host.show();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        auto shown = [names] {
            QStringList out;
            for (int i = 0; i < names->count(); ++i)
                out << names->item(i)->text();
            return out;
        };
        // Missing file: an empty list, and accepting inserts only the suffix.
        text->SetFocus();
        other.open(true);
        QCOMPARE(names->count(), 0);
        QTest::keyClick(box, Qt::Key_Return);
        // With no file there is nothing to choose, so Enter inserts just "<" and a line break.
        QCOMPARE(text->Text(), QStringLiteral("<\r\n"));
        QVERIFY(TextFile::writeAtomic(file, CodePage::encode949(u"리스트\r\nli")));
        other.open(false);
        QCOMPARE(shown(), (QStringList{"리스트", "li"}));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(TextFile::writeAtomic(file, "li\rol\rul"));
        other.open(false);
        QCOMPARE(shown(), (QStringList{"li", "ol", "ul"}));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!other.isOpen());
    }
};

QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"
