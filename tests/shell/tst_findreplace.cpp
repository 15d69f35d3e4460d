/*
 * Tests the caseless search and replace helpers directly, then the find window and the replace
 * dialog as the user drives them. Each test gets a fresh temporary folder, a WatchingBackend that
 * queues answers, records messages and intercepts modal dialogs, a main form, and a CommandMap
 * with the find commands bound to that form; E7 opens the find window and E8 the replace dialog.
 * Long texts built by pad put matches past 65535 characters. One test drops the scripted backend
 * so a real message box appears, and actOnModals acts on it while it is open.
 */
#include "../support/modalwatch.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "shell/findreplace.h"
#include "shell/mainwindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>
#include <memory>

using namespace korvel;
using Dialogs::Answer;

namespace {

// Asked when a find runs out of matches; the replace dialog's no-match message is this question's
// first sentence alone.
const QString kNoMore = QStringLiteral("더 이상 찾을 글자가 없군요. 글자 찾기 창을 닫을까요?");

// Records, at the moment each message is asked, whether the find window is kept on top.
class WatchingBackend : public Dialogs::ScriptedBackend {
public:
    // One entry per message whose parent is a find window: true when that window had the
    // stay-on-top flag as the message was asked.
    QList<bool> findOnTopWhenAsked;
    Answer message(QWidget* parent, const QString& text, const QString& title, Dialogs::Icon icon,
                   Dialogs::Buttons buttons) override {
        // Messages with any other parent are passed on without being recorded.
        if (auto* find = qobject_cast<TextFind*>(parent))
            findOnTopWhenAsked.append(bool(find->windowFlags() & Qt::WindowStaysOnTopHint));
        return ScriptedBackend::message(parent, text, title, icon, buttons);
    }
};

// Repeats a 19-character fragment of markup and Hangul until there are at least size characters,
// then cuts to exactly size; pad(40) is two whole fragments and two characters of a third. Each
// character is one UTF-16 unit, so the cut never splits a surrogate pair.
QString pad(int size) {
    QString s;
    s.reserve(size);
    while (s.size() < size)
        s += QStringLiteral("<p>filler 가나다</p>\r\n");
    s.truncate(size);
    return s;
}

} // namespace

class TestFindReplace : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void caselessSearch_data();
    void caselessSearch();
    void findAllResumesAfterEachMatch_data();
    void findAllResumesAfterEachMatch();
    void replaceAllText_data();
    void replaceAllText();

    void findOpensOnTopWithSelectionAndKeepsFocus();
    void popupMenuOpensFindAndReplace();
    void findStepsFromTheTopAndAsksAtTheEnd();
    void findStartsAfterTheCaret();
    void findNoThenStartsAnew();
    void findYesClosesWindow();
    void findWindowClosedWhileItAsks_data();
    void findWindowClosedWhileItAsks();
    void findBeyond65535();
    void newSearchTextStartsAnew();

    void replaceFromTopOrSelection_data();
    void replaceFromTopOrSelection();
    void replaceIsOneUndoStep();
    void replaceKeepsColoursBetweenMatches();
    void replaceWarnsAboutMissingTexts_data();
    void replaceWarnsAboutMissingTexts();
    void replaceWithoutMatchSaysSoAndStaysOpen();
    void replaceManyMatchesBeyond65535();

private:
    TextFind* findWindow() const; // the open find window, if any
    TextFind* pressFind();        // the open find window after one press
    // The source window has the keyboard focus and "Hello" selected in "<p>Hello</p>".
    void selectHelloInSource();
    // Runs the replace command with the window filled in; returns the window's result.
    int runReplace(const QString& search, const QString& replacement, bool fromTop);

    // m_dialogs is a WatchingBackend so find tests can check the on-top flag at the moment a
    // message is asked.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WatchingBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
    // Bound to the form in init, so cleanup releases it before the form.
    std::unique_ptr<CommandMap> m_commands;
};

void TestFindReplace::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<WatchingBackend>();
    m_form = std::make_unique<Form1>(m_dir->path());
    m_form->endProgram = [] {};
    m_commands = std::make_unique<CommandMap>();
    // Binds the find commands to this form; the tests run E7 and E8 through this map.
    bindFindCommands(*m_commands, *m_form);
    m_form->show();
    // Only exposure is awaited here; selectHelloInSource activates the form when a test needs the
    // keyboard focus.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestFindReplace::cleanup() {
    m_commands.reset();
    m_form.reset();
    m_dialogs.reset();
}

// ------------------------------------------------------------------------------ pure search

void TestFindReplace::caselessSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    // from is where the search begins; start is -1, and length unchecked, when nothing is found.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");

    // "WORLD" against "<p>Hello World</p>" matches "World" at 9 for 5 characters.
    QTest::newRow("capitals find small letters") << "<p>Hello World</p>"
                                                 << "WORLD" << 0 << 9 << 5;
    QTest::newRow("small letters find capitals") << "<TABLE BORDER>"
                                                 << "border" << 0 << 7 << 6;
    // The match runs from "c" at 4 through "D" at 7, the Hangul between compared as it stands.
    QTest::newRow("Hangul between letters of either case") << "xxabc한글DEFyy"
                                                           << "C한글d" << 0 << 4 << 4;
    QTest::newRow("Hangul alone") << "가나다라 마바사 가나"
                                  << "가나" << 1 << 9 << 2;
    // The jamo at 0 and 1 do not make up the syllable, so the only match is the syllable itself at
    // 3.
    QTest::newRow("Hangul is not folded into jamo") << "ㄱㅏ 가"
                                                    << "가" << 0 << 3 << 1;
    QTest::newRow("Greek") << "ΑΒΓ δ"
                           << "αβγ" << 0 << 0 << 3;
    QTest::newRow("Cyrillic") << "Привет"
                              << "ПРИВЕТ" << 0 << 0 << 6;
    QTest::newRow("full-width letters") << "ＡＢＣ"
                                        << "ａｂｃ" << 0 << 0 << 3;
    // The Kelvin sign is one character that folds to a plain k, so the length stays 6.
    QTest::newRow("Kelvin sign folds to k")
        << QString::fromUtf16(u"\u212Aelvin") << "kelvin" << 0 << 0 << 6;
    // Each of the two letters is a surrogate pair, so the match from 2 spans 2 + 2 + 1 = 5 UTF-16
    // units.
    QTest::newRow("letters outside the basic plane")
        << QString::fromUtf16(u"ab\U00010400\U00010401c")
        << QString::fromUtf16(u"\U00010428\U00010429C") << 0 << 2 << 5;
    QTest::newRow("search starts at the offset") << "ab ab ab"
                                                 << "AB" << 1 << 3 << 2;
    QTest::newRow("match right at the offset") << "ab ab ab"
                                               << "AB" << 3 << 3 << 2;
    // After "aa" at 0 fails on its third character, the match at 1 is still found, not skipped
    // over.
    QTest::newRow("partial match restarts correctly") << "aaab"
                                                      << "AAB" << 0 << 1 << 3;
    // After "ABAB" matches at 0 and fails on "C", the match at 2 is still found.
    QTest::newRow("repeated prefix") << "abababc"
                                     << "ABABC" << 0 << 2 << 5;
    // The CR LF in the pattern matches literally; from 1, the "a\r\nb" at 0 is passed and the one
    // at 5 found.
    QTest::newRow("line break in the pattern") << "a\r\nb A\r\nB"
                                               << "a\r\nb" << 1 << 5 << 4;
    QTest::newRow("no match") << "abc"
                              << "abd" << 0 << -1 << 0;
    QTest::newRow("pattern longer than text") << "ab"
                                              << "abc" << 0 << -1 << 0;
    // An empty pattern reports no match rather than a match at the offset.
    QTest::newRow("empty pattern never matches") << "abc"
                                                 << "" << 0 << -1 << 0;
    // An offset past the end finds nothing; a negative one below counts as 0.
    QTest::newRow("offset past the end") << "abc"
                                         << "c" << 10 << -1 << 0;
    QTest::newRow("negative offset is the start") << "abc"
                                                  << "A" << -5 << 0 << 1;
    // A lone high surrogate compares with itself, not as half of a pair.
    QTest::newRow("lone surrogate matches itself")
        << QString(QChar(0xD800)) + "x" << QString(QChar(0xD800)) << 0 << 0 << 1;
}

void TestFindReplace::caselessSearch() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, from);
    QFETCH(int, start);
    QFETCH(int, length);
    const TextMatch m = findCaseless(text, pattern, from);
    QCOMPARE(int(m.start), start);
    if (start >= 0) QCOMPARE(int(m.length), length);

    // The same at any offset: beyond 32767 and 65535 nothing changes but the numbers.
    const QString lead = pad(70001);
    // max(from, 0) keeps the negative-offset row starting right after the filler instead of inside
    // it.
    const TextMatch far = findCaseless(lead + text, pattern, lead.size() + std::max(from, 0));
    QCOMPARE(far.found(), start >= 0);
    if (start >= 0) {
        // The match moves by exactly the filler's length.
        QCOMPARE(far.start, lead.size() + start);
        QCOMPARE(int(far.length), length);
    }
}

void TestFindReplace::findAllResumesAfterEachMatch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QList<int>>("starts");
    // "AA" in "aaaa" is found at 0 and 2: each search resumes after the end of the last match, so
    // the overlaps at 1 and 3 are not reported.
    QTest::newRow("overlapping occurrences count once") << "aaaa"
                                                        << "AA" << QList<int>{0, 2};
    QTest::newRow("mixed case") << "Ab aB AB ab"
                                << "ab" << QList<int>{0, 3, 6, 9};
    // Positions count UTF-16 units: "한글과 " is four, so the second match is at 4.
    QTest::newRow("Hangul") << "한글과 한글"
                            << "한글" << QList<int>{0, 4};
    QTest::newRow("none") << "abc"
                          << "x" << QList<int>{};
}

void TestFindReplace::findAllResumesAfterEachMatch() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QList<int>, starts);
    QList<int> found;
    // Only the start of each match is compared.
    for (const TextMatch& m : findAllCaseless(text, pattern))
        found << int(m.start);
    QCOMPARE(found, starts);
}

void TestFindReplace::replaceAllText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    // "a" to "aa" in "aaa" gives six letters and 3 replacements: scanning resumes after each
    // inserted "aa", so the new letters are never matched.
    QTest::newRow("a letter doubled is not replaced again") << "aaa"
                                                            << "a"
                                                            << "aa" << 0 << "aaaaaa" << 3;
    // From offset 1 the x at 0 is kept; the two after it become "yy", count 2.
    QTest::newRow("from an offset") << "x.x.x"
                                    << "X"
                                    << "yy" << 1 << "x.yy.yy" << 2;
    // "</B>" matches "</b>" in any case, and the replacement goes in exactly as given.
    QTest::newRow("Hangul in any case") << "<B>굵게</b>"
                                        << "</B>"
                                        << "</strong>" << 0 << "<B>굵게</strong>" << 1;
    QTest::newRow("nothing matched") << "abc"
                                     << "z"
                                     << "y" << 0 << "abc" << 0;
}

void TestFindReplace::replaceAllText() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(int, from);
    QFETCH(QString, expected);
    QFETCH(int, count);
    // n starts at -1 so the test sees that the count is written even when it is zero.
    qsizetype n = -1;
    QCOMPARE(replaceAllCaseless(text, pattern, replacement, from, &n), expected);
    QCOMPARE(int(n), count);
}

// ------------------------------------------------------------------------------ find window

TextFind* TestFindReplace::findWindow() const {
    return m_form->findChild<TextFind*>(QStringLiteral("TextFind"));
}

// Null when no find window is open before the press; otherwise Command1 is clicked and the window
// looked up again.
TextFind* TestFindReplace::pressFind() {
    auto* find = findWindow();
    if (!find) return nullptr;
    QTest::mouseClick(find->Command1, Qt::LeftButton);
    return findWindow();
}

void TestFindReplace::selectHelloInSource() {
    // The form is activated first, or the focus wait below could not succeed.
    m_form->activateWindow();
    m_form->Text1->SetText(QStringLiteral("<p>Hello</p>"));
    m_form->Text1->setFocus();
    QTRY_VERIFY(m_form->Text1->hasFocus());
    // "Hello" runs from 3 through 7 in "<p>Hello</p>".
    m_form->Text1->SetSelStart(3);
    m_form->Text1->SetSelLength(5);
}

void TestFindReplace::findOpensOnTopWithSelectionAndKeepsFocus() {
    selectHelloInSource();
    // A failing QTRY_VERIFY inside the helper returns only from the helper, so the test stops here
    // itself.
    if (QTest::currentTestFailed()) return;
    QVERIFY(m_commands->run(QStringLiteral("E7")));

    auto* find = findWindow();
    QVERIFY(find);
    QVERIFY(find->isVisible());
    QCOMPARE(find->windowTitle(), QStringLiteral("글자 찾기"));
    // The selected "Hello" is offered as the search text.
    QCOMPARE(find->Text1->text(), QStringLiteral("Hello"));
    QCOMPARE(find->Command1->text(), QStringLiteral("찾기(&F)"));
    QVERIFY(!find->CHK->isChecked());
    QCOMPARE(find->CHK->text(), QStringLiteral("처음부터"));
    QVERIFY(find->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window opens 33 pixels right of and below the form's frame corner.
    QCOMPARE(find->pos(), m_form->frameGeometry().topLeft() + QPoint(33, 33));
    // The source window keeps the keyboard focus.
    QVERIFY(m_form->Text1->hasFocus());

    // A second Ctrl+F reuses the window.
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    // Still one TextFind child after the second E7.
    QCOMPARE(m_form->findChildren<TextFind*>().size(), 1);
}

void TestFindReplace::popupMenuOpensFindAndReplace() {
    // The main window's own pop-up items, as the user reaches them.
    selectHelloInSource();
    if (QTest::currentTestFailed()) return;

    QAction* find = m_form->item(QStringLiteral("p6"));
    QVERIFY(find->isEnabled());
    find->trigger();
    auto* window = findWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->Text1->text(), QStringLiteral("Hello"));
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // The pop-up's find window opens at 67 pixels across, not 33 as from the Edit menu.
    QCOMPARE(window->pos(), m_form->frameGeometry().topLeft() + QPoint(67, 33));
    // Unlike the Edit menu's, this one takes the keyboard focus.
    QTRY_VERIFY(window->Text1->hasFocus());
    window->close();

    QAction* replace = m_form->item(QStringLiteral("p7"));
    QVERIFY(replace->isEnabled());
    QString searched;
    // The replace dialog reaches this lambda through the scripted backend's onModal hook; it
    // records the offered search text and returns Rejected as the dialog's result.
    m_dialogs->onModal = [&](QDialog* dialog) {
        if (auto* change = qobject_cast<TextChange*>(dialog)) searched = change->Text1->text();
        return int(QDialog::Rejected);
    };
    replace->trigger();
    QCOMPARE(searched, QStringLiteral("Hello"));
}

void TestFindReplace::findStepsFromTheTopAndAsksAtTheEnd() {
    // Matches for "<b>" in any case start at 0, 12 and 24: each tag line is 10 characters plus CR
    // LF.
    m_form->Text1->SetText(QStringLiteral("<B>one</b>\r\n<b>two</B>\r\n<b>three</b>"));
    m_form->Text1->SetSelStart(20); // after the second match: "처음부터" must not care
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    auto* find = findWindow();
    find->Text1->setText(QStringLiteral("  <b>  ")); // surrounding spaces are not searched
    find->CHK->setChecked(true);

    // Each press selects the next three-character tag, the caption changes once a search is under
    // way, and the selection stays shown.
    const QList<int> expected{0, 12, 24};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(pressFind());
        QCOMPARE(m_form->Text1->SelStart(), expected[i]);
        QCOMPARE(m_form->Text1->SelLength(), 3);
        QCOMPARE(find->Command1->text(), QStringLiteral("계속 찾기(&F)"));
        QVERIFY(!m_form->Text1->HideSelection());
    }
    QVERIFY(m_dialogs->messages.isEmpty());
    // The fourth press finds nothing more; the queued No answers the question that follows.
    m_dialogs->answers.push_back(Answer::No);
    QVERIFY(pressFind());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text, kNoMore);
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("글자 찾기"));
    QCOMPARE(m_dialogs->messages[0].buttons, Dialogs::Buttons::YesNo);
    // The question is not hidden behind the window; afterwards the window is on top again.
    QCOMPARE(m_dialogs->findOnTopWhenAsked, QList<bool>{false});
    QVERIFY(find->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(find->isVisible());
    // The selection of the last match is left as it was.
    QCOMPARE(m_form->Text1->SelStart(), 24);
}

void TestFindReplace::findStartsAfterTheCaret() {
    m_form->Text1->SetText(QStringLiteral("cat CAT Cat cat"));
    m_form->Text1->SetSelStart(5); // inside the second word: it is passed over
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    auto* find = findWindow();
    find->Text1->setText(QStringLiteral("cat"));
    QVERIFY(pressFind());
    // The search starts from the caret at 5, past the "CAT" it sits in, so the first match is
    // "Cat" at 8.
    QCOMPARE(m_form->Text1->SelStart(), 8);
    QCOMPARE(m_form->Text1->SelText(), QStringLiteral("Cat"));
    // The user edits in between: the next press starts after whatever is selected then.
    m_form->Text1->SetSelStart(0);
    // From a caret at 0 the match at 0 itself is found; with 0 to 2 then selected, the next press
    // begins after it and finds "CAT" at 4.
    QVERIFY(pressFind());
    QCOMPARE(m_form->Text1->SelStart(), 0);
    QVERIFY(pressFind());
    QCOMPARE(m_form->Text1->SelStart(), 4);
}

void TestFindReplace::findNoThenStartsAnew() {
    m_form->Text1->SetText(QStringLiteral("one two one"));
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    auto* find = findWindow();
    find->Text1->setText(QStringLiteral("ONE"));
    find->CHK->setChecked(true);
    QVERIFY(pressFind());
    QVERIFY(pressFind());
    // The two presses selected 0, then 8.
    QCOMPARE(m_form->Text1->SelStart(), 8);
    m_dialogs->answers.push_back(Answer::No);
    // A third press finds nothing, and No keeps the window open but ends the search.
    QVERIFY(pressFind());
    QCOMPARE(find->Command1->text(), QStringLiteral("찾기(&F)"));
    // The search box has the focus with its text selected, ready for another word.
    QTRY_VERIFY(find->Text1->hasFocus());
    QTRY_COMPARE(find->Text1->selectedText(), QStringLiteral("ONE"));
    // Started anew: "처음부터" takes the search back to the top.
    QVERIFY(pressFind());
    QCOMPARE(m_form->Text1->SelStart(), 0);
    // Only one question was asked in all, so the last press found a match instead of asking again.
    QCOMPARE(m_dialogs->messages.size(), 1);
}

void TestFindReplace::findYesClosesWindow() {
    m_form->Text1->SetText(QStringLiteral("nothing here"));
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    // A QPointer turns null when the window is deleted, so the check below sees it go.
    QPointer<TextFind> find = findWindow();
    find->Text1->setText(QStringLiteral("absent"));
    // Yes to the no-more question closes the window.
    m_dialogs->answers.push_back(Answer::Yes);
    QTest::mouseClick(find->Command1, Qt::LeftButton);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QTRY_VERIFY(!find); // closed and gone
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("nothing here"));
}

void TestFindReplace::findWindowClosedWhileItAsks_data() {
    QTest::addColumn<bool>("byAssistiveTool"); // else the window is closed as by its close box
    QTest::addColumn<int>("answer");
    QTest::newRow("취소 pressed by an assistive tool, then 아니요") << true << int(QMessageBox::No);
    QTest::newRow("취소 pressed by an assistive tool, then 예") << true << int(QMessageBox::Yes);
    QTest::newRow("window closed, then 아니요") << false << int(QMessageBox::No);
}

void TestFindReplace::findWindowClosedWhileItAsks() {
    QFETCH(bool, byAssistiveTool);
    QFETCH(int, answer);
    m_dialogs.reset(); // the real message box, with its own event loop
    m_form->Text1->SetText(QStringLiteral("nothing here"));
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    QPointer<TextFind> find = findWindow();
    find->Text1->setText(QStringLiteral("absent"));

    QString asked;
    // First handler: while the question is up it records its text, then closes the find window
    // either as its close box would or by the accessibility press action on Command2; it does
    // nothing if the window is already gone.
    const auto closeFind = [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) asked = box->text();
        if (!find) return;
        if (!byAssistiveTool) {
            find->close();
            return;
        }
        QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(find->Command2);
        QVERIFY(cancel && cancel->actionInterface());
        cancel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    bool answered = false;
    // Second handler: clicks the row's answer, whose int converts straight back to the standard
    // button.
    const auto answerIt = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        box->button(QMessageBox::StandardButton(answer))->click();
        answered = true;
    };
    // The click searches for absent text, which raises the question; the test expects two steps,
    // one per handler.
    const int steps = actOnModals([&] { QTest::mouseClick(find->Command1, Qt::LeftButton); },
                                  {closeFind, answerIt});
    QCOMPARE(steps, 2);
    QCOMPARE(asked, kNoMore);
    // The question outlived the window it was about and was answered; nothing else happened.
    QVERIFY(answered);
    // Whether the answer was Yes or No, the window ends up deleted, since it was closed during the
    // question.
    QTRY_VERIFY(!find);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("nothing here"));
    QVERIFY(m_form->isVisible());
    // The next Ctrl+F opens a new window.
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    QVERIFY(findWindow());
}

void TestFindReplace::findBeyond65535() {
    // 70000 characters of filler put the target, and the selection start, past 65535.
    const QString lead = pad(70000);
    m_form->Text1->SetText(lead + QStringLiteral("<p>한글 Word</p>") + pad(1000));
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    auto* find = findWindow();
    find->Text1->setText(QStringLiteral("한글 WORD"));
    find->CHK->setChecked(true);
    QVERIFY(pressFind());
    // The match begins 3 past the filler, after its "<p>".
    QCOMPARE(m_form->Text1->SelStart(), int(lead.size()) + 3);
    QCOMPARE(m_form->Text1->SelText(), QStringLiteral("한글 Word"));
}

void TestFindReplace::newSearchTextStartsAnew() {
    m_form->Text1->SetText(QStringLiteral("red green red green"));
    QVERIFY(m_commands->run(QStringLiteral("E7")));
    auto* find = findWindow();
    find->CHK->setChecked(true);
    // "red" is at 0 and 10.
    find->Text1->setText(QStringLiteral("red"));
    QVERIFY(pressFind());
    QVERIFY(pressFind());
    QCOMPARE(m_form->Text1->SelStart(), 10);
    // Typing another word is a new search, so "처음부터" applies to it.
    find->Text1->selectAll();
    QTest::keyClicks(find->Text1, QStringLiteral("green"));
    QCOMPARE(find->Command1->text(), QStringLiteral("찾기(&F)"));
    QVERIFY(pressFind());
    // From the top, "green" is found at 4 and not at 14 after the caret at 10.
    QCOMPARE(m_form->Text1->SelStart(), 4);
}

// ------------------------------------------------------------------------------ replace window

int TestFindReplace::runReplace(const QString& search, const QString& replacement, bool fromTop) {
    // -1 stands for the dialog still being open after the click.
    int result = -1;
    // The replace command runs the TextChange dialog modally; this hook fills it in, shows it so
    // the click reaches the button, and presses Command1 itself.
    m_dialogs->onModal = [&](QDialog* dialog) {
        auto* change = qobject_cast<TextChange*>(dialog);
        // Any other dialog is rejected untouched.
        if (!change) return int(QDialog::Rejected);
        change->Text1->setText(search);
        change->Text2->setText(replacement);
        change->CHK->setChecked(fromTop);
        change->show();
        QTest::mouseClick(change->Command1, Qt::LeftButton);
        // If the click kept the dialog open, as after a warning, -1 is reported; otherwise the
        // dialog's own result.
        result = change->isVisible() ? -1 : change->result();
        // The dialog's result is also handed back as what the modal run returned.
        return change->result();
    };
    // -2 means the E8 command could not be run, apart from -1 and the dialog results.
    if (!m_commands->run(QStringLiteral("E8"))) return -2;
    return result;
}

void TestFindReplace::replaceFromTopOrSelection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("fromTop");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    // All three letters are replaced though the selection is at 2: the last match, at 2, lands at
    // 4 after the first two insertions, so the caret is 4 + 2 = 6.
    QTest::newRow("from the top, a letter doubled") << "aaa" << 2 << 1 << true << "a"
                                                    << "aa"
                                                    << "aaaaaa" << 6;
    // Without 처음부터, replacing starts at the selection start 9, so the "<B>" at 0 is kept; the last
    // match at 18 moves 5 to 23, and the caret is 23 + 8 = 31.
    QTest::newRow("from the selection start")
        << "<B>a</B> <b>b</b> <b>c</b>" << 9 << 3 << false << "<B>"
        << "<strong>"
        << "<B>a</B> <strong>b</b> <strong>c</b>" << 31;
    // Both texts are trimmed: "y" matches "Y" at 2, "W" goes in, and the caret follows it at 3.
    QTest::newRow("replacement trimmed, text around the last match kept")
        << "x-Y-z" << 0 << 0 << true << " y "
        << "  W  "
        << "x-W-z" << 3;
    // Each "우리말" is one character longer than "한글": the second match moves from 4 to 5, and the
    // caret is 5 + 3 = 8.
    QTest::newRow("Hangul across lines") << "한글\r\n한글 HanGul" << 0 << 0 << true << "한글"
                                         << "우리말"
                                         << "우리말\r\n우리말 HanGul" << 8;
}

void TestFindReplace::replaceFromTopOrSelection() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(bool, fromTop);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    m_form->Text1->SetText(text);
    m_form->Text1->SetSelStart(selStart);
    m_form->Text1->SetSelLength(selLength);

    // The selection reaches the search box.
    QString offered;
    // The first run only captures the text offered in the search box and rejects, so nothing is
    // replaced and no message is shown.
    m_dialogs->onModal = [&](QDialog* dialog) {
        offered = qobject_cast<TextChange*>(dialog)->Text1->text();
        return int(QDialog::Rejected);
    };
    QVERIFY(m_commands->run(QStringLiteral("E8")));
    // A zero-length selection offers an empty search box.
    QCOMPARE(offered, text.mid(selStart, selLength));

    // The second run replaces, leaving the caret after the last replacement with nothing selected.
    QCOMPARE(runReplace(search, replacement, fromTop), int(QDialog::Accepted));
    QCOMPARE(m_form->Text1->Text(), expected);
    QCOMPARE(m_form->Text1->SelStart(), caret);
    QCOMPARE(m_form->Text1->SelLength(), 0);
    // Only the completion message, from the second run, was shown.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("글자 바꾸기를 완료했습니다."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("글자 바꾸기"));
    QCOMPARE(m_dialogs->messages[0].buttons, Dialogs::Buttons::Ok);
}

void TestFindReplace::replaceIsOneUndoStep() {
    const QString original = QStringLiteral("<p>a</p>\r\n<P>b</P>\r\n<p>c</p>\r\n");
    m_form->Text1->SetText(original);
    QTest::keyClicks(m_form->Text1, QStringLiteral("x")); // an earlier edit stays undone apart
    const QString typed = m_form->Text1->Text();
    // Both "<p>" and "<P>" are replaced, the typed x kept in front.
    QCOMPARE(runReplace(QStringLiteral("<p>"), QStringLiteral("<div>"), true),
             int(QDialog::Accepted));
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("x<div>a</p>\r\n<div>b</P>\r\n<div>c</p>\r\n"));
    QVERIFY(m_form->document().isModified());

    m_form->Text1->setFocus();
    // One Ctrl+Z undoes every replacement at once, back to the text with the typed x; a second
    // undoes the typing.
    QTest::keyClick(m_form->Text1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->Text1->Text(), typed);
    QTest::keyClick(m_form->Text1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m_form->Text1->Text(), original);
}

void TestFindReplace::replaceKeepsColoursBetweenMatches() {
    m_form->Text1->SetText(QStringLiteral("<b>one</b> red <b>two</b>"));
    // Colour the word between the matches as the colour conversion would.
    m_form->Text1->SetSelStart(11);
    // "red" is at 11 to 13.
    m_form->Text1->SetSelLength(3);
    m_form->Text1->SetSelColor(0x0000FF);
    QCOMPARE(runReplace(QStringLiteral("<B>"), QStringLiteral("<strong>"), true),
             int(QDialog::Accepted));
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<strong>one</b> red <strong>two</b>"));
    // Each "<strong>" is five longer than "<b>", so "red" is now at 16; its colour survived, so
    // the text between the matches was not rewritten.
    m_form->Text1->SetSelStart(16);
    m_form->Text1->SetSelLength(3);
    QCOMPARE(m_form->Text1->SelText(), QStringLiteral("red"));
    QCOMPARE(m_form->Text1->SelColor(), OleColor(0x0000FF));
}

void TestFindReplace::replaceWarnsAboutMissingTexts_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::newRow("empty search") << ""
                                  << "x";
    QTest::newRow("empty replacement") << "a"
                                       << "";
    // A search of spaces is empty once trimmed, so it gets the same warning.
    QTest::newRow("search of spaces only") << "   "
                                           << "x";
}

void TestFindReplace::replaceWarnsAboutMissingTexts() {
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    m_form->Text1->SetText(QStringLiteral("a   a"));
    QCOMPARE(runReplace(search, replacement, true), -1); // the window stays open
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("a   a"));
    // Exactly one message, a warning, and the text is untouched.
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QStringLiteral("찾을 글자나 바꿀 글자를 입력하지 않았습니다."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("글자 바꾸기"));
    QCOMPARE(m_dialogs->messages[0].icon, Dialogs::Icon::Warning);
}

void TestFindReplace::replaceWithoutMatchSaysSoAndStaysOpen() {
    m_form->Text1->SetText(QStringLiteral("abc abc"));
    // From the caret: the only matches lie before it.
    m_form->Text1->SetSelStart(5);
    // The match at 4 starts before the caret at 5, so it is not taken; the dialog stays open,
    // shown as -1.
    QCOMPARE(runReplace(QStringLiteral("abc"), QStringLiteral("x"), false), -1);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("abc abc"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text, QStringLiteral("더 이상 찾을 글자가 없군요."));
    QCOMPARE(m_dialogs->messages[0].title, QStringLiteral("글자 바꾸기"));
}

void TestFindReplace::replaceManyMatchesBeyond65535() {
    QString text;
    // Each row is at least 15 characters, so 5000 rows exceed 65535, as the next line checks.
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("<TD>칸 %1</td>\r\n").arg(i);
    QVERIFY(text.size() > 65535);
    m_form->Text1->SetText(text);
    // "<td>" matches only the "<TD>" openers, since "</td>" has a slash before "td>"; so a plain
    // replace of "<TD>" builds the expected text.
    QCOMPARE(runReplace(QStringLiteral("<td>"), QStringLiteral("<th>"), true),
             int(QDialog::Accepted));
    QString expected = text;
    expected.replace(QStringLiteral("<TD>"), QStringLiteral("<th>"));
    QCOMPARE(m_form->Text1->Text(), expected);
    // The caret ends after the last "<th>", 4 past its start.
    QCOMPARE(m_form->Text1->SelStart(), int(expected.lastIndexOf(QStringLiteral("<th>"))) + 4);
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
