// The designer window and the editing component's calls, on a stand-in surface that answers
// scripted statuses: no engine is started here (see tst_designerengine.cpp for the real one).
#include "../support/accessiblenames.h"
#include "designer/designercommands.h"
#include "designer/designerhost.h"
#include "designer/designertext.h"
#include "designer/handback.h"
#include "designer/rorimain.h"
#include "insertion/routing.h"
#include "platform/commandmap.h"
#include "platform/htmleditordialogs.h"
#include "platform/scripteddialogs.h"
#include "standinengine.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QToolBar>
#include <QtTest>
#include <memory>

using namespace korvel;
using namespace korvel::edit;

namespace {

struct Step {
    int command;
    QVariant input;
};

} // namespace

// QtTest runs each private slot as one test. initTestCase runs once, and init and cleanup run
// around every test. A slot ending in _data supplies the rows for the test of the same name, which
// reads them with QFETCH.
class TestDesigner : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test, so every HtmlEditor and every designer created later uses the
    // same module and finds the same registry entry.
    void initTestCase();
    void init();
    void cleanup();

    // Component calls.
    void lateAnswersAreDroppedAndTheNextQueryGetsItsOwn();
    void aCallWhileAnotherWaitsIsRefused();
    void aSerialisationThatTimesOutIsAFailureNotAnEmptyDocument();
    void contextMenuShowsTheItemsGivenAndReportsTheIndex();
    void everyControlHasAName();

    // Pure pieces.
    void workingPage_data();
    void workingPage();
    void serverCode_data();
    void serverCode();
    void handBack_data();
    void handBack();
    void bytesThatWereNotTextSurviveTheRoundTrip();
    void dateText_data();
    void dateText();
    void colourValue_data();
    void colourValue();

    // Opening and closing.
    void openingSetsTheFlagHandsOverTheGeometryAndHidesTheSource();
    void closeAnswers_data();
    void closeAnswers();
    void yesWhenTheDocumentCannotBeReadKeepsTheDesignerOpen();
    void aPageThatCannotBeShownLeavesTheSourceWindowAsItWas();
    void serverCodeAsksBeforeOpening_data();
    void serverCodeAsksBeforeOpening();
    void exitWhileOpenAsksTheDesignersQuestion_data();
    void exitWhileOpenAsksTheDesignersQuestion();
    void theMainWindowsCommandOpensTheDesigner();

    // Menus, toolbars, combos and the picker.
    void menuBarOrder();
    void itemsRunTheirCommands_data();
    void itemsRunTheirCommands();
    void toolbarButtonsRunTheirItems_data();
    void toolbarButtonsRunTheirItems();
    void popUpButtonsShowTheirMenus();
    void refreshTable_data();
    void refreshTable();
    void combosAndPicker();
    void dialogsSetTheFlagAndPasteIntoTheDesigner();
    void promptingCommandsAskWithTheirOwnDialogs();
    void layerDateAndDetails();
    void externalPrograms();
    void contextMenuOfTheDesigner();

private:
    RoriMain* openDesigner();
    // StandInEngine::last() is the engine created most recently, so this is only valid after a
    // designer or an HtmlEditor has been made in the current test; it dereferences without
    // checking.
    StandInEngine& surface() { return *StandInEngine::last(); }

    // Holds the queued answers (answers, printAnswers, onModal) and records every message shown.
    // It is rebuilt in init so that answers a test leaves unused cannot leak into the next test.
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    // Plays the source editing window. Opening the designer hides it and copies its geometry, and
    // closing shows it again.
    std::unique_ptr<QWidget> m_main;
    // Each host callback reads or writes the fields below, so a test changes m_source or m_path
    // before opening, then inspects m_putTexts, m_opened and m_programsRun afterwards.
    DesignerHost m_host;
    QString m_source;
    QString m_path;
    QStringList m_putTexts;
    QList<QString> m_opened;
    // Records the parent widget and the program number of each runExternalProgram call.
    // externalPrograms clears it itself, because init does not.
    QList<std::pair<QWidget*, int>> m_programsRun;
};

void TestDesigner::initTestCase() {
    // Every editing component created from now on talks to the module from standInModule(), which
    // is where surface() gets its engine.
    web::setModuleForTesting(standInModule());
    // The colour picker is created by class name from the program folder's library.
    QStandardPaths::setTestModeEnabled(true);
    QSettings registry(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "components");
    registry.beginGroup(QStringLiteral("Classes"));
    // Maps the picker's class name to the library built alongside the tests. refreshTable and
    // combosAndPicker check that As1 exists, which depends on this entry.
    registry.setValue(QStringLiteral("OstraColourPicker.otxColourPicker"),
                      QStringLiteral(TINTBOX_LIBRARY));
}

void TestDesigner::init() {
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    // aPageThatCannotBeShownLeavesTheSourceWindowAsItWas sets this to false, and the flag is
    // static, so every test starts again from a surface whose loads succeed.
    StandInEngine::loadsFine() = true;
    m_main = std::make_unique<QWidget>();
    // A known non-default geometry, so the opening test can tell that the designer copied it
    // rather than using its own default.
    m_main->setGeometry(120, 90, 700, 500);
    m_main->show();
    // CRLF line ends and Hangul text, so a round trip through the designer shows whether either
    // one is changed.
    m_source = QStringLiteral("<html>\r\n<body>원문</body>\r\n</html>");
    m_path = QStringLiteral("/srv/web/index.htm");
    m_putTexts.clear();
    m_opened.clear();
    // Resetting the whole host drops the dialog openers that
    // dialogsSetTheFlagAndPasteIntoTheDesigner installs. Without this, later tests would see II2
    // and II7 enabled.
    m_host = DesignerHost();
    m_host.mainWindow = m_main.get();
    m_host.programDir = QStringLiteral("/opt/korvel");
    m_host.sourceText = [this] { return m_source; };
    m_host.documentPath = [this] { return m_path; };
    // An empty path gives the untitled caption. Otherwise the title is the path itself, which the
    // opening test reads back from the first status panel.
    m_host.titleText = [this] { return m_path.isEmpty() ? QStringLiteral("제목없음") : m_path; };
    m_host.documentEncoding = [] { return TextFormat::Encoding::Cp949; };
    // Besides recording each hand-back, the text becomes the new source, as it would in the editor
    // window, so a later open sees the edited text.
    m_host.putText = [this](const QString& text) {
        m_putTexts << text;
        m_source = text;
    };
    m_host.externalProgramName = [](int n) {
        // Program 3 has no name, so its menu item keeps the not-configured caption. It is still
        // run, as externalPrograms shows.
        return n == 3 ? QString() : QStringLiteral("프로그램 %1").arg(n);
    };
    m_host.runExternalProgram = [this](QWidget* parent, int n) {
        m_programsRun.append({parent, n});
    };
    m_host.openBrowser = [this](QWidget*, const QString& address) { m_opened << address; };
    // InsertionTarget is a process-wide singleton, so the designer flag would otherwise carry over
    // from whichever test ran before.
    InsertionTarget::instance().setDesignerActive(false);
}

void TestDesigner::cleanup() {
    // A designer still open after a test is closed with a queued No, which answers the send-back
    // question without putting any text into the source.
    if (RoriMain* open = RoriMain::current()) {
        m_dialogs->answers.push_back(Dialogs::Answer::No);
        open->closeWithQuestion();
    }
    // Closing deletes the designer through the event loop, so this turn lets those deferred
    // deletes run before the main window they refer to is destroyed.
    QTest::qWait(0); // deferred deletes
    m_main.reset();
    m_dialogs.reset();
}

RoriMain* TestDesigner::openDesigner() {
    // Returns nullptr when opening is refused, for example after a No to the server-code question.
    RoriMain* designer = RoriMain::open(m_host);
    if (!designer) return nullptr;
    QSignalSpy opened(designer, &RoriMain::opened);
    // The ready check covers a designer that finished loading before the spy was connected.
    // Otherwise this waits up to 5000 ms for opened, and a timeout also yields nullptr.
    if (!designer->isReady() && !opened.wait(5000)) return nullptr;
    return designer;
}

// The design surface, the format lists, the colour picker and every toolbar button have names.
void TestDesigner::everyControlHasAName() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    const QStringList unnamed = unnamedControls(designer, {"DHTMLEdit1", "As1"});
    // The failure message names every unnamed control, joined by commas.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

// ---- component calls ------------------------------------------------------------------------

void TestDesigner::lateAnswersAreDroppedAndTheNextQueryGetsItsOwn() {
    // Each component test builds a bare editor, loads a one-paragraph page and waits for
    // DocumentComplete before making any call.
    HtmlEditor editor;
    QSignalSpy complete(&editor, &HtmlEditor::DocumentComplete);
    QVERIFY(editor.LoadDocument(QStringLiteral("<p>x</p>"), QString(), QStringLiteral("a.htm")));
    QVERIFY(complete.wait(5000));
    // With a 50 ms call timeout, a query the surface never answers gives up quickly. The check
    // below accepts 40 ms to allow for timer coarseness.
    editor.setCallTimeout(50);

    surface().statuses.insert(DECMD_BOLD, DECMDF_LATCHED);
    // With answering off, the surface keeps the status request pending instead of replying, so the
    // query must time out and return nullopt.
    surface().answering = false;
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(editor.QueryStatus(DECMD_BOLD), std::nullopt);
    QVERIFY(waited.elapsed() >= 40);

    // The answer of the abandoned call arrives while the next call waits: it is not taken for
    // the next call's answer.
    surface().statuses.insert(DECMD_BOLD, DECMDF_ENABLED);
    surface().answering = true;
    // The next answer takes 20 ms, so the pending reply released at the first event-loop turn
    // arrives while the second query is still waiting.
    surface().delay = 20;
    QTimer::singleShot(0, [this] { surface().releasePending(); });
    // The second query must return its own ENABLED answer, not the reply released for the
    // abandoned call. The third, identical query shows that no stray reply was left queued for it
    // either.
    QCOMPARE(editor.QueryStatus(DECMD_BOLD), std::optional<int>(DECMDF_ENABLED));
    QCOMPARE(editor.QueryStatus(DECMD_BOLD), std::optional<int>(DECMDF_ENABLED));
}

void TestDesigner::aCallWhileAnotherWaitsIsRefused() {
    HtmlEditor editor;
    QSignalSpy complete(&editor, &HtmlEditor::DocumentComplete);
    QVERIFY(editor.LoadDocument(QStringLiteral("<p>x</p>"), QString(), QStringLiteral("a.htm")));
    QVERIFY(complete.wait(5000));
    surface().statuses.insert(DECMD_ITALIC, DECMDF_LATCHED);
    // A 100 ms reply keeps the outer query waiting, so the 10 ms timer fires inside that wait and
    // issues a second query while the first is outstanding.
    surface().delay = 100;
    // Starting at 42 proves the nested call really wrote its result, since nullopt could not come
    // from leaving the value alone.
    std::optional<int> inner = 42;
    bool innerRan = false;
    QTimer::singleShot(10, [&] {
        innerRan = true;
        inner = editor.QueryStatus(DECMD_ITALIC);
    });
    QCOMPARE(editor.QueryStatus(DECMD_ITALIC), std::optional<int>(DECMDF_LATCHED));
    QVERIFY(innerRan);
    // The nested call is refused at once with nullopt instead of waiting, while the outer call
    // still gets its LATCHED answer, and afterwards the editor reports it is no longer busy.
    QCOMPARE(inner, std::nullopt);
    QVERIFY(!editor.isBusy());
}

void TestDesigner::aSerialisationThatTimesOutIsAFailureNotAnEmptyDocument() {
    HtmlEditor editor;
    QSignalSpy complete(&editor, &HtmlEditor::DocumentComplete);
    QVERIFY(editor.LoadDocument(QStringLiteral("<p>x</p>"), QString(), QStringLiteral("a.htm")));
    QVERIFY(complete.wait(5000));
    surface().html = QStringLiteral("<html><body>x</body></html>");
    // The surface holds the serialisation request pending, and at 50 ms the timer throws away
    // everything pending, so no answer can ever arrive before the 60 ms timeouts run out.
    surface().answering = false;
    editor.setCallTimeout(60);
    editor.setSerialiseTimeout(60);
    QTimer::singleShot(50, [this] {
        // The engine is gone quiet for good.
        surface().pending.clear();
    });
    // A timed-out serialisation is reported as no value at all rather than an empty string.
    // pasteHTML then returns false.
    QCOMPARE(editor.DocumentHTML().has_value(), false);
    QCOMPARE(editor.pasteHTML(QStringLiteral("<b>x</b>")), false);
}

void TestDesigner::contextMenuShowsTheItemsGivenAndReportsTheIndex() {
    HtmlEditor editor;
    QSignalSpy complete(&editor, &HtmlEditor::DocumentComplete);
    QVERIFY(editor.LoadDocument(QStringLiteral("<p>x</p>"), QString(), QStringLiteral("a.htm")));
    QVERIFY(complete.wait(5000));
    QSignalSpy chosen(&editor, &HtmlEditor::ContextMenuAction);
    // The captions and states go in index by index. An empty caption becomes a separator, state 1
    // a checked item and state 2 a disabled one, as the checks on actions 1 to 3 show.
    editor.SetContextMenu(
        {QStringLiteral("잘라내기(&T)"), QString(), QStringLiteral("점검"), QStringLiteral("흐림")},
        {0, 0, 1, 2});
    // The surface reports a right click at (10, 10), and the editor answers by building the menu
    // it was given.
    surface().reportContextMenu(QPoint(10, 10));
    auto* menu = editor.findChild<QMenu*>(QStringLiteral("DHTMLEditContextMenu"));
    QVERIFY(menu);
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 4);
    QVERIFY(actions.at(1)->isSeparator());
    QVERIFY(actions.at(2)->isChecked());
    QVERIFY(!actions.at(3)->isEnabled());
    actions.at(2)->trigger();
    QCOMPARE(chosen.count(), 1);
    // The reported index counts from the start of the caption list, separators included, so the
    // third caption reports 2.
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);
    menu->close();
}

// ---- pure pieces ----------------------------------------------------------------------------

void TestDesigner::workingPage_data() {
    // An empty document path puts the working page in the program folder as rori.htm. Otherwise
    // "rori" is appended to the full file name, extension and all, so a.htm becomes a.htmrori
    // beside the document.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("page");
    QTest::newRow("untitled") << QString() << "/opt/korvel/rori.htm";
    QTest::newRow("saved") << "/srv/web/a.htm"
                           << "/srv/web/a.htmrori";
    QTest::newRow("Korean name") << "/집/문서.html"
                                 << "/집/문서.htmlrori";
}

void TestDesigner::workingPage() {
    QFETCH(QString, document);
    QFETCH(QString, page);
    QCOMPARE(designer::workingPagePath(document, QStringLiteral("/opt/korvel")), page);
}

void TestDesigner::serverCode_data() {
    // A "<" only counts when "%" or "?" follows it directly, so "1 < 2 %" is plain text. A "<?" is
    // server code unless it starts an XML declaration or an XML processing instruction, and the
    // upper-case row shows that the XML test ignores case.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("server");
    QTest::newRow("none") << "<p>1 < 2 %</p>" << false;
    QTest::newRow("asp") << "<p><%= name %></p>" << true;
    QTest::newRow("php") << "<p><?php echo $a->b; ?></p>" << true;
    QTest::newRow("short tag") << "<p><? echo 1 ?></p>" << true;
    QTest::newRow("xml declaration") << "<?xml version=\"1.0\"?><html></html>" << false;
    QTest::newRow("style sheet instruction") << "<?XML-stylesheet href=\"a\"?><p>" << false;
}

void TestDesigner::serverCode() {
    QFETCH(QString, source);
    QFETCH(bool, server);
    QCOMPARE(designer::hasServerCode(source), server);
}

void TestDesigner::handBack_data() {
    // Every line end, whether LF, CRLF or a lone CR, comes back as CRLF. Under code page 949, a
    // character the encoding cannot hold becomes a decimal character reference. A character
    // outside the basic plane becomes one reference for its whole code point, 128512, not two for
    // its surrogate halves. Under UTF-8 only the line ends would change.
    QTest::addColumn<QString>("serialised");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    const int cp949 = int(TextFormat::Encoding::Cp949), utf8 = int(TextFormat::Encoding::Utf8);
    QTest::newRow("line ends") << "<p>a\nb\r\nc\rd</p>" << cp949 << "<p>a\r\nb\r\nc\r\nd</p>";
    QTest::newRow("Hangul fits") << "<p>한글</p>" << cp949 << "<p>한글</p>";
    QTest::newRow("Thai does not fit 949")
        << QString::fromUtf8("<p>\xE0\xB8\x81</p>") << cp949 << "<p>&#3585;</p>";
    QTest::newRow("outside the basic plane")
        << QString::fromUtf8("<p>\xF0\x9F\x98\x80!</p>") << cp949 << "<p>&#128512;!</p>";
    QTest::newRow("UTF-8 holds everything")
        << QString::fromUtf8("<p>\xE0\xB8\x81\xF0\x9F\x98\x80</p>") << utf8
        << QString::fromUtf8("<p>\xE0\xB8\x81\xF0\x9F\x98\x80</p>");
}

void TestDesigner::handBack() {
    QFETCH(QString, serialised);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    QCOMPARE(designer::handBackText(serialised, TextFormat::Encoding(encoding)), text);
}

void TestDesigner::bytesThatWereNotTextSurviveTheRoundTrip() {
    // A byte that is not code page 949 text is held as a reserved code point; it goes to the
    // page as a private-use character and comes back as the same reserved code point.
    const QByteArray bytes = QByteArray("<p>a") + char(0xFF) + QByteArray("b</p>");
    const QString source = TextFile::decode(bytes).text;
    // The page text must differ from the source, because the reserved code point is turned into a
    // private-use character before the page is loaded.
    const QString page = designer::pageText(source);
    QVERIFY(page != source);
    // The UTF-8 bytes checked here are U+FFFD. Their absence shows the byte was not lost on the
    // way to the page.
    QVERIFY(!page.toUtf8().contains("\xEF\xBF\xBD")); // no replacement character
    QCOMPARE(designer::handBackText(page, TextFormat::Encoding::Cp949), source);
    // Turning the page text back and re-encoding it with a default TextFormat must reproduce every
    // original byte, 0xFF included.
    QCOMPARE(
        TextFile::encode(designer::handBackText(page, TextFormat::Encoding::Cp949), TextFormat()),
        bytes);
}

void TestDesigner::dateText_data() {
    // The format is year년month월day일-hour시minute분second초 followed by AM or PM, on a 12-hour clock
    // with no zero padding. Hour 0 shows as 12 AM and hour 12 as 12 PM, so 19:55:36 gives 7시55분36초
    // PM.
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    QTest::newRow("evening") << QDateTime(QDate(2000, 2, 9), QTime(19, 55, 36))
                             << "2000년2월9일-7시55분36초 PM";
    QTest::newRow("midnight") << QDateTime(QDate(2024, 12, 31), QTime(0, 5, 7))
                              << "2024년12월31일-12시5분7초 AM";
    QTest::newRow("noon") << QDateTime(QDate(1999, 1, 1), QTime(12, 0, 0))
                          << "1999년1월1일-12시0분0초 PM";
}

void TestDesigner::dateText() {
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    QCOMPARE(designer::dateText(when), text);
}

void TestDesigner::colourValue_data() {
    // The hex pairs of #RRGGBB are swapped into 0x00BBGGRR, so #FF8000 gives 0x0080FF. Each pair
    // is read on its own and an unreadable pair counts as 0. "#12" yields R=0x12, giving 0x000012,
    // and "#GG0010" keeps only B=0x10, giving 0x100000.
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("value");
    QTest::newRow("orange") << "#FF8000" << 0x0080FF;
    QTest::newRow("lower case") << "#00ff00" << 0x00FF00;
    QTest::newRow("blue") << "#0000FF" << 0xFF0000;
    QTest::newRow("short") << "#12" << 0x000012;
    QTest::newRow("not hexadecimal") << "#GG0010" << 0x100000;
    QTest::newRow("empty") << "" << 0;
}

void TestDesigner::colourValue() {
    QFETCH(QString, html);
    QFETCH(int, value);
    QCOMPARE(designer::colourValue(html), value);
}

// ---- opening and closing --------------------------------------------------------------------

void TestDesigner::openingSetsTheFlagHandsOverTheGeometryAndHidesTheSource() {
    // Opened directly rather than through openDesigner, so the state before the page is ready can
    // be checked as well.
    RoriMain* designer = RoriMain::open(m_host);
    QVERIFY(designer);
    // The flag is set as soon as open returns, before the page has loaded.
    QVERIFY(InsertionTarget::instance().designerActive());
    QCOMPARE(designer->geometry(), m_main->geometry());
    QCOMPARE(designer->windowTitle(),
             QStringLiteral("Dynamic HTML Designer ㆍ Korvel HTML Editor"));
    // Until the page is ready the source window stays and nothing can be used.
    QVERIFY(m_main->isVisible());
    QSignalSpy opened(designer, &RoriMain::opened);
    QVERIFY(opened.wait(5000));
    QVERIFY(!m_main->isVisible());
    QVERIFY(designer->isVisible());
    // The page is loaded from the source text under the working page's folder and file name,
    // /srv/web and index.htmrori, both derived from m_path.
    QCOMPARE(surface().loadedHtml, m_source);
    QCOMPARE(surface().loadedFolder, QStringLiteral("/srv/web"));
    QCOMPARE(surface().loadedName, QStringLiteral("index.htmrori"));
    QCOMPARE(designer->workingPath(), QStringLiteral("/srv/web/index.htmrori"));
    // Panel 0 shows titleText, which is the path because m_path is set.
    QCOMPARE(designer->panels[0]->text(), m_path);
    QCOMPARE(designer->panels[1]->text(), QStringLiteral("NUM"));
    QCOMPARE(designer->panels[2]->text(), QStringLiteral("대문자"));
    QCOMPARE(designer->panels[3]->text(), QStringLiteral("수정"));
    QCOMPARE(designer->item("TT1")->text(), QStringLiteral("프로그램 1"));
    // No name set up: the item keeps saying so.
    QCOMPARE(designer->item("TT3")->text(), QStringLiteral("설정되지 않았습니다."));
    // The paragraph formats the component offers, once.
    QVERIFY(designer->Combo1->count() > 0);
    // Combo3 holds exactly seven font sizes. Combo1 and Combo2 are only checked for being
    // non-empty, since the component supplies their entries.
    QCOMPARE(designer->Combo3->count(), 7);
    QVERIFY(designer->Combo2->count() > 0);
    // Opening again while open shows the same window.
    QCOMPARE(RoriMain::open(m_host), designer);
}

void TestDesigner::closeAnswers_data() {
    // Each row gives the answer to the send-back question, whether the surface reports an edit,
    // whether the designer closes and whether text reaches the source. Only Yes after an edit puts
    // text back; Yes without an edit and No both close without putting anything.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("textPut");
    QTest::newRow("yes after an edit") << int(Dialogs::Answer::Yes) << true << true << true;
    QTest::newRow("yes without an edit") << int(Dialogs::Answer::Yes) << false << true << false;
    QTest::newRow("no after an edit") << int(Dialogs::Answer::No) << true << true << false;
    QTest::newRow("cancel") << int(Dialogs::Answer::Cancel) << true << false << false;
}

void TestDesigner::closeAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, edited);
    QFETCH(bool, closes);
    QFETCH(bool, textPut);
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // A bare LF and a character outside code page 949 in the edited page let the put-back text
    // show both hand-back conversions.
    surface().html = QString::fromUtf8("<html><body>바뀐\n글\xE0\xB8\x81</body></html>");
    surface().edited = edited;
    // Moving and resizing first proves that the source window takes the designer's final geometry,
    // not the one it had when the designer opened.
    designer->move(designer->pos() + QPoint(30, 20));
    designer->resize(640, 420);
    const QRect place = designer->geometry();
    // The QPointer turns null once the closed designer is deleted through the event loop, which
    // QTRY_VERIFY waits for.
    QPointer<RoriMain> guard(designer);
    m_dialogs->answers.push_back(Dialogs::Answer(answer));
    QSignalSpy closed(designer, &RoriMain::closed);
    // F1 asks the YesNoCancel question, whose answer is taken from the queued entry.
    designer->item("F1")->trigger();

    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.at(0).text, QStringLiteral("작업한 내용을 편집창으로 보낼까요?"));
    QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Korvel HTML Editor"));
    QCOMPARE(m_dialogs->messages.at(0).buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // After a close the flag is cleared and the source window is shown again. After Cancel both
    // stay as they were.
    QCOMPARE(InsertionTarget::instance().designerActive(), !closes);
    QCOMPARE(m_main->isVisible(), closes);
    if (closes) {
        QCOMPARE(m_main->geometry(), place);
        QTRY_VERIFY(!guard);
        QVERIFY(!RoriMain::current());
    } else {
        QVERIFY(designer->isVisible());
    }
    if (textPut) {
        QCOMPARE(m_putTexts.size(), 1);
        QCOMPARE(m_putTexts.at(0), QStringLiteral("<html><body>바뀐\r\n글&#3585;</body></html>"));
    } else {
        QVERIFY(m_putTexts.isEmpty());
    }
}

void TestDesigner::yesWhenTheDocumentCannotBeReadKeepsTheDesignerOpen() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // With 30 ms timeouts and a silent surface, reading the document for a Yes fails quickly
    // instead of hanging.
    designer->DHTMLEdit1->setCallTimeout(30);
    designer->DHTMLEdit1->setSerialiseTimeout(30);
    surface().answering = false;
    // Tied to the designer: the timer must not fire into a surface that is gone.
    QTimer::singleShot(40, designer, [this] { surface().pending.clear(); });
    m_dialogs->answers.push_back(Dialogs::Answer::Yes);
    // closeWithQuestion returns false. The second message is the warning about the unreadable
    // document, and nothing is put back.
    QVERIFY(!designer->closeWithQuestion());
    QCOMPARE(m_dialogs->messages.size(), 2);
    QCOMPARE(m_dialogs->messages.at(1).icon, Dialogs::Icon::Warning);
    QVERIFY(designer->isVisible());
    QVERIFY(InsertionTarget::instance().designerActive());
    QVERIFY(m_putTexts.isEmpty());
    // Answering is turned back on before cleanup closes the designer on this same surface.
    surface().answering = true;
}

void TestDesigner::aPageThatCannotBeShownLeavesTheSourceWindowAsItWas() {
    // Loading the page now fails. RoriMain::open still returns a window, and the failure arrives
    // later through openFailed.
    StandInEngine::loadsFine() = false;
    RoriMain* designer = RoriMain::open(m_host);
    QVERIFY(designer);
    QPointer<RoriMain> guard(designer);
    QSignalSpy failed(designer, &RoriMain::openFailed);
    QVERIFY(failed.wait(5000));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(
        m_dialogs->messages.at(0).text,
        QStringLiteral("Dynamic HTML Designer로는 정상적인 편집 작업을 할수 없는 파일입니다."));
    QCOMPARE(m_dialogs->messages.at(0).title, QStringLiteral("Korvel HTML Editor"));
    QCOMPARE(m_dialogs->messages.at(0).icon, Dialogs::Icon::Warning);
    // The failed designer deletes itself. The source window was never hidden and the flag ends up
    // cleared.
    QTRY_VERIFY(!guard);
    QVERIFY(m_main->isVisible());
    QVERIFY(!InsertionTarget::instance().designerActive());
    QVERIFY(m_putTexts.isEmpty());
}

void TestDesigner::serverCodeAsksBeforeOpening_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << int(Dialogs::Answer::Yes);
    QTest::newRow("no") << int(Dialogs::Answer::No);
}

void TestDesigner::serverCodeAsksBeforeOpening() {
    QFETCH(int, answer);
    // An ASP expression in the source makes open ask a YesNo question before creating anything.
    m_source = QStringLiteral("<p><%= Request(\"q\") %></p>");
    m_dialogs->answers.push_back(Dialogs::Answer(answer));
    RoriMain* designer = RoriMain::open(m_host);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages.at(0).buttons, Dialogs::Buttons::YesNo);
    if (answer == int(Dialogs::Answer::No)) {
        // A No leaves everything untouched. open returns nullptr, the flag stays clear and the
        // source window stays visible.
        QVERIFY(!designer);
        QVERIFY(!InsertionTarget::instance().designerActive());
        QVERIFY(m_main->isVisible());
    } else {
        QVERIFY(designer);
        QSignalSpy opened(designer, &RoriMain::opened);
        QVERIFY(opened.wait(5000));
    }
}

void TestDesigner::exitWhileOpenAsksTheDesignersQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("mayExit");
    QTest::newRow("yes") << int(Dialogs::Answer::Yes) << true;
    QTest::newRow("no") << int(Dialogs::Answer::No) << true;
    QTest::newRow("cancel") << int(Dialogs::Answer::Cancel) << false;
}

void TestDesigner::exitWhileOpenAsksTheDesignersQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, mayExit);
    // With nothing open, exit is allowed at once and no message is shown.
    QVERIFY(closeDesignerForExit()); // nothing open: nothing asked
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(openDesigner());
    surface().edited = true;
    m_dialogs->answers.push_back(Dialogs::Answer(answer));
    // Exit goes through the same send-back question. Yes and No both allow exit, Cancel blocks it,
    // and only Yes puts text back.
    QCOMPARE(closeDesignerForExit(), mayExit);
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_putTexts.size(), answer == int(Dialogs::Answer::Yes) ? 1 : 0);
}

void TestDesigner::theMainWindowsCommandOpensTheDesigner() {
    CommandMap commands;
    // Binding registers the designer commands on the map. T3 must be enabled and must open a
    // designer through the host it was bound with.
    bindDesignerCommands(commands, m_host);
    QVERIFY(commands.isEnabled(QStringLiteral("T3")));
    QVERIFY(commands.run(QStringLiteral("T3")));
    QVERIFY(RoriMain::current());
    QVERIFY(InsertionTarget::instance().designerActive());
}

// ---- menus, toolbars, combos and the picker -----------------------------------------------

void TestDesigner::menuBarOrder() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    QStringList titles;
    for (QAction* action : designer->menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"파일(&F)", "편집(&E)", "삽입(&I)", "형식(&O)", "표(&A)",
                                  "도구(&T)", "http://www.korvelsoft.co.kr"}));
    // Lists each menu entry by object name, with "-" for a separator, so the checks pin both the
    // order and the separator positions.
    const auto layout = [](QMenu* menu) {
        QStringList names;
        for (QAction* action : menu->actions())
            names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        return names;
    };
    QCOMPARE(layout(designer->File), (QStringList{"F1", "-", "F2"}));
    QCOMPARE(layout(designer->Edit),
             (QStringList{"E1", "E2", "-", "E3", "E4", "E5", "E6", "-", "E7", "-", "E8"}));
    QCOMPARE(layout(designer->Insert),
             (QStringList{"I1", "I2", "I3", "-", "I4", "-", "I5", "I6", "I7", "I8"}));
    QCOMPARE(layout(designer->I4), (QStringList{"II1", "II2", "II3", "II4", "II5", "II6", "II7"}));
    QCOMPARE(layout(designer->FM),
             (QStringList{"O1", "-", "O2", "O3", "O4", "-", "O6", "O7", "O8", "-", "O9", "O10"}));
    QCOMPARE(layout(designer->Table),
             (QStringList{"a1", "-", "A2", "A3", "A4", "A5", "-", "A6", "A7"}));
    QCOMPARE(layout(designer->Tool), (QStringList{"T4", "T1", "-", "T2", "T3"}));
    QCOMPARE(layout(designer->T1), (QStringList{"TT1", "TT2", "TT3", "TT4"}));
    // Pictures on every item but select all, the marks switch and the date.
    for (const char* name :
         {"F1", "E1", "E8", "I1", "II7", "I8", "O1", "O10", "a1", "A7", "T1", "TT2", "T2"})
        QVERIFY2(!designer->item(name)->icon().isNull(), name);
    // Select-all, the details switch and the date have no picture, while every item sampled above
    // has one.
    for (const char* name : {"E7", "T4", "T3"})
        QVERIFY2(designer->item(name)->icon().isNull(), name);
}

void TestDesigner::itemsRunTheirCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("command");
    // Each row pairs an item name with its caption and the command it must execute once on the
    // surface.
    QTest::newRow("E1") << "E1"
                        << "돌이킴(&U)" << int(DECMD_UNDO);
    QTest::newRow("E2") << "E2"
                        << "되돌이킴(&R)" << int(DECMD_REDO);
    QTest::newRow("E3") << "E3"
                        << "잘라내기(&T)" << int(DECMD_CUT);
    QTest::newRow("E4") << "E4"
                        << "복사하기(&C)" << int(DECMD_COPY);
    QTest::newRow("E5") << "E5"
                        << "붙여넣기(&P)" << int(DECMD_PASTE);
    QTest::newRow("E6") << "E6"
                        << "지우기(&D)" << int(DECMD_DELETE);
    QTest::newRow("E7") << "E7"
                        << "전체 선택하기(&A)" << int(DECMD_SELECTALL);
    QTest::newRow("I2") << "I2"
                        << "리스트 아이템(&S)" << int(DECMD_UNORDERLIST);
    QTest::newRow("I3") << "I3"
                        << "숫자 리스트 아이템(&N)" << int(DECMD_ORDERLIST);
    QTest::newRow("O2") << "O2"
                        << "두껍게(&B)" << int(DECMD_BOLD);
    QTest::newRow("O3") << "O3"
                        << "기울임(&I)" << int(DECMD_ITALIC);
    QTest::newRow("O4") << "O4"
                        << "밑 줄(&U)" << int(DECMD_UNDERLINE);
    QTest::newRow("O6") << "O6"
                        << "왼쪽 정렬(&L)" << int(DECMD_JUSTIFYLEFT);
    QTest::newRow("O7") << "O7"
                        << "가운데 정렬(&C)" << int(DECMD_JUSTIFYCENTER);
    QTest::newRow("O8") << "O8"
                        << "오른쪽 정렬(&R)" << int(DECMD_JUSTIFYRIGHT);
    // Each caption does what it says.
    QTest::newRow("O9 indents") << "O9"
                                << "들여 쓰기(&N)" << int(DECMD_INDENT);
    QTest::newRow("O10 outdents") << "O10"
                                  << "내어 쓰기(&O)" << int(DECMD_OUTDENT);
    QTest::newRow("A2") << "A2"
                        << "가로 줄 삽입(&I)" << int(DECMD_INSERTROW);
    QTest::newRow("A3") << "A3"
                        << "가로 줄 삭제(&D)" << int(DECMD_DELETEROWS);
    QTest::newRow("A4") << "A4"
                        << "세로 줄 삽입(&O)" << int(DECMD_INSERTCOL);
    QTest::newRow("A5") << "A5"
                        << "세로 줄 삭제(&F)" << int(DECMD_DELETECOLS);
    QTest::newRow("A6") << "A6"
                        << "셀 나누기(&S)" << int(DECMD_SPLITCELL);
    QTest::newRow("A7") << "A7"
                        << "셀 합치기(&M)" << int(DECMD_MERGECELLS);
}

void TestDesigner::itemsRunTheirCommands() {
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(int, command);
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // Every command available, so that the refresh enables every item.
    for (int c : kAllCommands)
        surface().statuses.insert(c, DECMDF_ENABLED);
    // Merge (A7) is enabled only while table insertion is disabled, as the refreshTable rows show,
    // so this line makes every item enabled at once.
    surface().statuses.insert(DECMD_INSERTTABLE, DECMDF_DISABLED);
    designer->refresh();
    QAction* action = designer->item(item);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QVERIFY(action->isEnabled());
    // Clearing first makes sure the single exec counted below comes from this trigger and not from
    // refresh or opening.
    surface().execs.clear();
    action->trigger();
    QCOMPARE(surface().execs.size(), 1);
    QCOMPARE(surface().execs.at(0).command, command);
}

void TestDesigner::toolbarButtonsRunTheirItems_data() {
    QTest::addColumn<QString>("toolbar");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("command");
    // A tooltip is the item's caption without the accelerator mark, so 돌이킴(&U) becomes 돌이킴.
    QTest::newRow("1.3") << "Toolbar1" << 3 << "돌이킴" << int(DECMD_UNDO);
    QTest::newRow("1.4") << "Toolbar1" << 4 << "되돌이킴" << int(DECMD_REDO);
    QTest::newRow("1.6") << "Toolbar1" << 6 << "잘라내기" << int(DECMD_CUT);
    QTest::newRow("1.7") << "Toolbar1" << 7 << "복사하기" << int(DECMD_COPY);
    QTest::newRow("1.8") << "Toolbar1" << 8 << "붙여넣기" << int(DECMD_PASTE);
    QTest::newRow("1.9") << "Toolbar1" << 9 << "지우기" << int(DECMD_DELETE);
    QTest::newRow("2.2") << "Toolbar2" << 2 << "리스트 아이템" << int(DECMD_UNORDERLIST);
    QTest::newRow("2.3") << "Toolbar2" << 3 << "숫자 리스트 아이템" << int(DECMD_ORDERLIST);
    QTest::newRow("3.1") << "Toolbar3" << 1 << "두껍게" << int(DECMD_BOLD);
    QTest::newRow("3.2") << "Toolbar3" << 2 << "기울임" << int(DECMD_ITALIC);
    QTest::newRow("3.3") << "Toolbar3" << 3 << "밑 줄" << int(DECMD_UNDERLINE);
    QTest::newRow("3.5") << "Toolbar3" << 5 << "왼쪽 정렬" << int(DECMD_JUSTIFYLEFT);
    QTest::newRow("3.6") << "Toolbar3" << 6 << "가운데 정렬" << int(DECMD_JUSTIFYCENTER);
    QTest::newRow("3.7") << "Toolbar3" << 7 << "오른쪽 정렬" << int(DECMD_JUSTIFYRIGHT);
    QTest::newRow("3.9 indents") << "Toolbar3" << 9 << "들여쓰기" << int(DECMD_INDENT);
    QTest::newRow("3.10 outdents") << "Toolbar3" << 10 << "내어쓰기" << int(DECMD_OUTDENT);
}

void TestDesigner::toolbarButtonsRunTheirItems() {
    QFETCH(QString, toolbar);
    QFETCH(int, index);
    QFETCH(QString, tip);
    QFETCH(int, command);
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    for (int c : kAllCommands)
        surface().statuses.insert(c, DECMDF_ENABLED);
    designer->refresh();
    QAction* button = designer->button(toolbar, index);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), tip);
    surface().execs.clear();
    button->trigger();
    QCOMPARE(surface().execs.size(), 1);
    QCOMPARE(surface().execs.at(0).command, command);
    // Missing indexes are separators.
    auto* bar = designer->findChild<QToolBar*>(toolbar);
    QVERIFY(bar);
    // Each action a screen reader offers for the button does what a click does.
    QAccessibleInterface* face =
        QAccessible::queryAccessibleInterface(bar->widgetForAction(button));
    QVERIFY(face && face->actionInterface());
    const QStringList actions = face->actionInterface()->actionNames();
    QVERIFY(!actions.isEmpty());
    for (const QString& action : actions) {
        surface().execs.clear();
        face->actionInterface()->doAction(action);
        QTRY_COMPARE(surface().execs.size(), 1);
        QCOMPARE(surface().execs.at(0).command, command);
    }
}

void TestDesigner::popUpButtonsShowTheirMenus() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    QCOMPARE(designer->button("Toolbar2", 5)->toolTip(), QStringLiteral("폼 아이템"));
    // Buttons 5 and 12 of Toolbar2 pop up the I4 and Table menus instead of running a command, and
    // each menu is closed before the next check.
    designer->button("Toolbar2", 5)->trigger();
    QTRY_VERIFY(designer->I4->isVisible());
    designer->I4->close();
    QCOMPARE(designer->button("Toolbar2", 12)->toolTip(), QStringLiteral("표 만들기"));
    designer->button("Toolbar2", 12)->trigger();
    QTRY_VERIFY(designer->Table->isVisible());
    designer->Table->close();
    // Button 1 closes the designer like F1.
    m_dialogs->answers.push_back(Dialogs::Answer::Cancel);
    designer->button("Toolbar1", 1)->trigger();
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(designer->button("Toolbar1", 13)->toolTip(), QStringLiteral("인쇄"));
    QCOMPARE(designer->button("Toolbar1", 11)->toolTip(), QStringLiteral("글자 찾기"));
    // Indexes 2, 5, 10 and 12 of Toolbar1 are separators, so button() returns null for them.
    for (int missing : {2, 5, 10, 12})
        QVERIFY(!designer->button("Toolbar1", missing));
}

void TestDesigner::refreshTable_data() {
    QTest::addColumn<QVariantMap>("status");
    QTest::addColumn<QVariantMap>("value");
    QTest::addColumn<QString>("expected");
    // expected: "A2..A7 | E3 E4 E6 | E5 | Toolbar3 1 2 3 5 6 7 | Combo1 | Combo2 | Combo3 | colour"
    const auto s = [](std::initializer_list<std::pair<int, int>> list) {
        QVariantMap m;
        for (auto [c, v] : list)
            m.insert(QString::number(c), v);
        return m;
    };
    const auto v = [](std::initializer_list<std::pair<int, QVariant>> list) {
        QVariantMap m;
        for (const auto& [c, x] : list)
            m.insert(QString::number(c), x);
        return m;
    };
    // Status 1 on INSERTCELL disables A2 to A6, status 3 on INSERTTABLE disables A7, CUT at 1
    // disables E3, E4 and E6 together, and PASTE at 1 disables E5.
    QTest::newRow("outside tables, nothing selected")
        << s({{DECMD_INSERTCELL, 1}, {DECMD_INSERTTABLE, 3}, {DECMD_CUT, 1}, {DECMD_PASTE, 1}})
        << QVariantMap() << "000000|000|0|000000|-|-|-|-";
    QTest::newRow("caret in a cell") << s({{DECMD_INSERTCELL, 3}, {DECMD_INSERTTABLE, 3}})
                                     << QVariantMap() << "111110|000|0|000000|-|-|-|-";
    QTest::newRow("cells selected: merge") << s({{DECMD_INSERTCELL, 3}, {DECMD_INSERTTABLE, 1}})
                                           << QVariantMap() << "111111|000|0|000000|-|-|-|-";
    // A7 depends only on INSERTTABLE being disabled, and it is enabled even while the cell items
    // A2 to A6 are off.
    QTest::newRow("merge decided after the cell step")
        << s({{DECMD_INSERTCELL, 1}, {DECMD_INSERTTABLE, 1}}) << QVariantMap()
        << "000001|000|0|000000|-|-|-|-";
    QTest::newRow("cut available, paste not")
        << s({{DECMD_CUT, 3}, {DECMD_PASTE, 1}, {DECMD_INSERTTABLE, 3}}) << QVariantMap()
        << "000000|111|0|000000|-|-|-|-";
    QTest::newRow("paste available, cut not")
        << s({{DECMD_CUT, 1}, {DECMD_PASTE, 3}, {DECMD_INSERTTABLE, 3}}) << QVariantMap()
        << "000000|000|1|000000|-|-|-|-";
    // Only latched (7) checks a button. Mixed (11) and enabled (3) leave italic and underline
    // unchecked, so bold (index 1) and centre (index 6) read 100010.
    QTest::newRow("latched formats press their buttons")
        << s({{DECMD_BOLD, 7},
              {DECMD_ITALIC, 11},
              {DECMD_UNDERLINE, 3},
              {DECMD_JUSTIFYCENTER, 7},
              {DECMD_INSERTTABLE, 3}})
        << QVariantMap() << "000000|000|0|100010|-|-|-|-";
    // The size and colour are read even though they have no status of their own. Their reading
    // follows GETFONTNAME, and #FF8000 gives 0x0080FF, which is 33023.
    QTest::newRow("values") << s({{DECMD_GETBLOCKFMT, 3},
                                  {DECMD_GETFONTNAME, 3},
                                  {DECMD_INSERTTABLE, 3}})
                            << v({{DECMD_GETBLOCKFMT, QStringLiteral("제목 2")},
                                  {DECMD_GETFONTNAME, QStringLiteral("굴림")},
                                  {DECMD_GETFONTSIZE, 5},
                                  {DECMD_GETFORECOLOR, QStringLiteral("#FF8000")}})
                            << "000000|000|0|000000|제목 2|굴림|5|33023";
    // Size 0 leaves the size box empty instead of showing a number. #zz0001 keeps only B=0x01,
    // giving 0x010000, which is 65536.
    QTest::newRow("a size below 1 empties the size box")
        << s({{DECMD_GETFONTNAME, 3}, {DECMD_INSERTTABLE, 3}})
        << v({{DECMD_GETFONTNAME, QStringLiteral("돋움")},
              {DECMD_GETFONTSIZE, 0},
              {DECMD_GETFORECOLOR, QStringLiteral("#zz0001")}})
        << "000000|000|0|000000|-|돋움||65536";
    QTest::newRow("values of disabled queries are not read")
        << s({{DECMD_GETBLOCKFMT, 1}, {DECMD_GETFONTNAME, 1}, {DECMD_INSERTTABLE, 3}})
        << v({{DECMD_GETBLOCKFMT, QStringLiteral("제목 2")},
              {DECMD_GETFONTNAME, QStringLiteral("굴림")},
              {DECMD_GETFONTSIZE, 5},
              {DECMD_GETFORECOLOR, QStringLiteral("#FF8000")}})
        << "000000|000|0|000000|-|-|-|-";
}

void TestDesigner::refreshTable() {
    QFETCH(QVariantMap, status);
    QFETCH(QVariantMap, value);
    QFETCH(QString, expected);
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // As1 is only created when the registry entry made in initTestCase leads to the picker
    // library.
    QVERIFY(designer->As1); // the picker library is found
    // Marks that show whether a step touched a control.
    designer->Combo1->setCurrentText(QStringLiteral("-"));
    designer->Combo2->setCurrentText(QStringLiteral("-"));
    designer->Combo3->setCurrentText(QStringLiteral("-"));
    designer->As1->setProperty("Color", 0x123456);
    surface().statuses.clear();
    surface().values.clear();
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        surface().statuses.insert(it.key().toInt(), it.value().toInt());
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        surface().values.insert(it.key().toInt(), it.value());
    // The refresh triggered by reportDisplayChanged must use exactly one batched state query. The
    // extra event-loop turn checks that no second query follows.
    const int queries = surface().stateQueries;
    surface().reportDisplayChanged();
    QTRY_COMPARE(surface().stateQueries, queries + 1);
    QTest::qWait(0);
    QCOMPARE(surface().stateQueries, queries + 1); // one batched query per refresh

    // Builds a string in the same layout as the comment in refreshTable_data: A2 to A7, E3 E4 E6,
    // E5, the checked states of Toolbar3's format buttons, the three boxes, then the colour or
    // "-".
    const auto on = [](QAction* a) { return a->isEnabled() ? '1' : '0'; };
    QString got;
    for (const char* name : {"A2", "A3", "A4", "A5", "A6", "A7"})
        got += on(designer->item(name));
    got += '|';
    for (const char* name : {"E3", "E4", "E6"})
        got += on(designer->item(name));
    got += '|';
    got += on(designer->item("E5"));
    got += '|';
    for (int index : {1, 2, 3, 5, 6, 7})
        got += designer->button("Toolbar3", index)->isChecked() ? '1' : '0';
    const int colour = designer->As1->property("Color").toInt();
    got += '|' + designer->Combo1->currentText() + '|' + designer->Combo2->currentText() + '|' +
           designer->Combo3->currentText() + '|' +
           (colour == 0x123456 ? QStringLiteral("-") : QString::number(colour));
    QCOMPARE(got, expected);
    // Each list highlights what its box shows.
    for (QComboBox* combo : {designer->Combo1, designer->Combo2, designer->Combo3})
        QCOMPARE(combo->currentIndex(), combo->findText(combo->currentText()));
    // The toolbar buttons follow their items.
    for (int index : {6, 7, 9})
        QCOMPARE(designer->button("Toolbar1", index)->isEnabled(),
                 designer->item("E3")->isEnabled());
    QCOMPARE(designer->button("Toolbar1", 8)->isEnabled(), designer->item("E5")->isEnabled());
    // Never disabled by the refresh.
    for (const char* name : {"E1", "E2", "E7", "E8", "F2", "O1", "O2", "I2", "I5", "I8"})
        QVERIFY2(designer->item(name)->isEnabled(), name);
}

void TestDesigner::combosAndPicker() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    QVERIFY(designer->As1);
    // SETBLOCKFMT is applied only while its status is enabled. The second activation, made while
    // it is disabled, adds no exec.
    surface().statuses.insert(DECMD_SETBLOCKFMT, DECMDF_ENABLED);
    surface().execs.clear();
    const int heading = designer->Combo1->findText(QStringLiteral("제목 1"));
    QVERIFY(heading >= 0);
    designer->Combo1->setCurrentIndex(heading);
    emit designer->Combo1->activated(heading);
    QCOMPARE(surface().execs.size(), 1);
    QCOMPARE(surface().execs.at(0).command, int(DECMD_SETBLOCKFMT));
    QCOMPARE(surface().execs.at(0).input.toString(), QStringLiteral("제목 1"));
    // Not applied where the component says it cannot be.
    surface().statuses.insert(DECMD_SETBLOCKFMT, DECMDF_DISABLED);
    emit designer->Combo1->activated(heading);
    QCOMPARE(surface().execs.size(), 1);

    // Whatever text the font box holds is applied as the name, whether or not it is in the list.
    // The activated index is ignored here.
    designer->Combo2->setCurrentText(QStringLiteral("굴림체"));
    emit designer->Combo2->activated(0);
    QCOMPARE(surface().execs.last().command, int(DECMD_SETFONTNAME));
    QCOMPARE(surface().execs.last().input.toString(), QStringLiteral("굴림체"));
    // The size sent is the index plus one, so index 3 sends "4".
    designer->Combo3->setCurrentIndex(3);
    emit designer->Combo3->activated(3);
    QCOMPARE(surface().execs.last().command, int(DECMD_SETFONTSIZE));
    QCOMPARE(surface().execs.last().input.toString(), QStringLiteral("4"));

    // The picker's colour 0x00BBGGRR goes in as #RRGGBB; a value out of range does nothing.
    const int before = surface().execs.size();
    // Change is invoked as the picker would on a pick. 0x0080FF goes out as #FF8000, and 0x1000000
    // is above 24 bits, so it adds no exec.
    QVERIFY(QMetaObject::invokeMethod(designer->As1, "Change", Q_ARG(int, 0x0080FF)));
    QCOMPARE(surface().execs.size(), before + 1);
    QCOMPARE(surface().execs.last().command, int(DECMD_SETFORECOLOR));
    QCOMPARE(surface().execs.last().input.toString(), QStringLiteral("#FF8000"));
    QVERIFY(QMetaObject::invokeMethod(designer->As1, "Change", Q_ARG(int, 0x1000000)));
    QCOMPARE(surface().execs.size(), before + 1);
    // The refresh sets the colour without colouring anything.
    surface().statuses.insert(DECMD_GETFONTNAME, DECMDF_ENABLED);
    // With GETFONTNAME enabled, the refresh reads #0000FF into the picker as 0xFF0000 without
    // issuing any SETFORECOLOR.
    surface().values.insert(DECMD_GETFORECOLOR, QStringLiteral("#0000FF"));
    designer->refresh();
    QCOMPARE(designer->As1->property("Color").toInt(), 0xFF0000);
    QCOMPARE(surface().execs.size(), before + 1);
    QCOMPARE(designer->As1->property("Caption").toString(), QStringLiteral("글자색"));
    QCOMPARE(designer->As1->property("Style").toInt(), 1);
    QCOMPARE(designer->As1->property("PickerStyle").toInt(), 2);
    QCOMPARE(designer->As1->property("DialogCaption").toString(), QStringLiteral("색"));
}

void TestDesigner::dialogsSetTheFlagAndPasteIntoTheDesigner() {
    QStringList opened;
    // Every opener checks that the flag is already set and that the parent is the designer. It
    // then records its name and inserts a rule, as the dialog's OK would, which must go to the
    // designer's selection rather than the source.
    const auto opener = [&opened](const char* name) {
        return [&opened, name](QWidget* parent) {
            QVERIFY(InsertionTarget::instance().designerActive());
            QVERIFY(qobject_cast<RoriMain*>(parent));
            opened << QLatin1String(name);
            // The dialog's OK: the markup goes into the designer's selection.
            InsertMarkup(nullptr, QStringLiteral("<hr size=\"2\">"));
        };
    };
    m_host.dialogs.rule = opener("rule");
    m_host.dialogs.textBox = opener("textBox");
    m_host.dialogs.table = opener("table");
    m_host.dialogs.specialCharacters = opener("special");
    m_host.dialogs.marquee = opener("marquee");
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // Without an opener the item cannot be used.
    QVERIFY(!designer->item("II2")->isEnabled());
    QVERIFY(!designer->item("II7")->isEnabled());
    for (const char* name : {"I1", "II1", "a1", "T2", "I6"}) {
        // The flag is cleared before each trigger, so the opener's check shows that the item set
        // the flag itself.
        InsertionTarget::instance().setDesignerActive(false); // as a source-window command would
        QVERIFY2(designer->item(name)->isEnabled(), name);
        designer->item(name)->trigger();
    }
    QCOMPARE(opened, (QStringList{"rule", "textBox", "table", "special", "marquee"}));
    QCOMPARE(surface().pastes.size(), 5);
    QCOMPARE(surface().pastes.at(0), QStringLiteral("<hr size=\"2\">"));
    // Five pastes reached the surface and the source text is unchanged, so InsertMarkup sent
    // nothing to the source window.
    QCOMPARE(m_source, QStringLiteral("<html>\r\n<body>원문</body>\r\n</html>"));
}

void TestDesigner::promptingCommandsAskWithTheirOwnDialogs() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // The font dialog opens with bold Checked because its status is latched, and italic
    // PartiallyChecked because it is mixed (ninched). The hyperlink value becomes the link
    // dialog's starting address.
    surface().statuses.insert(DECMD_BOLD, DECMDF_LATCHED);
    surface().statuses.insert(DECMD_ITALIC, DECMDF_NINCHED);
    surface().values.insert(DECMD_GETFONTNAME, QStringLiteral("굴림"));
    surface().values.insert(DECMD_GETFONTSIZE, 3);
    surface().values.insert(DECMD_GETFORECOLOR, QStringLiteral("#000000"));
    surface().values.insert(DECMD_HYPERLINK, QStringLiteral("http://old/"));
    QStringList shown;
    // onModal answers each modal dialog in place of the user. A dialog it does not recognise, such
    // as the find dialog, is rejected, so E8 shows FindText but executes nothing.
    m_dialogs->onModal = [&shown](QDialog* dialog) {
        shown << dialog->objectName();
        if (auto* font = qobject_cast<FontDialog*>(dialog)) {
            // Bold comes in on, italic mixed; the user changes size and colour only.
            if (font->bold->checkState() != Qt::Checked) return int(QDialog::Rejected);
            if (font->italic->checkState() != Qt::PartiallyChecked) return int(QDialog::Rejected);
            font->size->setCurrentIndex(5);
            font->colour->setText(QStringLiteral("#00ff00"));
            return int(QDialog::Accepted);
        }
        if (auto* link = qobject_cast<LinkDialog*>(dialog)) {
            if (link->address->text() != QLatin1String("http://old/"))
                return int(QDialog::Rejected);
            link->address->setText(QStringLiteral("mailto:a@b"));
            return int(QDialog::Accepted);
        }
        if (auto* picture = qobject_cast<PictureDialog*>(dialog)) {
            picture->file->setText(QStringLiteral("그림/a.gif"));
            picture->alt->setText(QStringLiteral("설명"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
    surface().execs.clear();
    designer->item("O1")->trigger();
    designer->item("I7")->trigger();
    designer->item("I5")->trigger();
    designer->item("E8")->trigger();
    QCOMPARE(shown, (QStringList{"FontDialog", "LinkDialog", "PictureDialog", "FindText"}));
    QCOMPARE(surface().execs.size(), 3);
    QCOMPARE(surface().execs.at(0).command, int(DECMD_FONT));
    // Only the fields the user changed go in, size and colour, and the colour comes back in upper
    // case as #00FF00.
    QCOMPARE(surface().execs.at(0).input.toMap(),
             (QVariantMap{{"size", 5}, {"color", QStringLiteral("#00FF00")}}));
    QCOMPARE(surface().execs.at(1).command, int(DECMD_HYPERLINK));
    QCOMPARE(surface().execs.at(1).input.toString(), QStringLiteral("mailto:a@b"));
    QCOMPARE(surface().execs.at(2).command, int(DECMD_IMAGE));
    QCOMPARE(surface().execs.at(2).input.toMap(),
             (QVariantMap{{"src", QStringLiteral("그림/a.gif")}, {"alt", QStringLiteral("설명")}}));
}

void TestDesigner::layerDateAndDetails() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    designer->item("I8")->trigger();
    QCOMPARE(surface().pastes.last(),
             QStringLiteral("<div style=\"position:absolute; width:100px; height:100px; "
                            "z-index:1;\"><p>&nbsp;</p></div>"));
    const QDateTime before = QDateTime::currentDateTime();
    // The date is taken before and after the trigger, so a second boundary crossed during the
    // paste still matches one of the two.
    designer->item("T3")->trigger();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(surface().pastes.last() == designer::dateText(before) ||
            surface().pastes.last() == designer::dateText(after));
    QAction* marks = designer->item("T4");
    QVERIFY(!marks->isChecked());
    // T4 toggles its check and sends the new state to the surface each time, which records true
    // and then false.
    marks->trigger();
    QVERIFY(marks->isChecked());
    marks->trigger();
    QVERIFY(!marks->isChecked());
    QCOMPARE(surface().details, (QList<bool>{true, false}));
    designer->item("KorvelSoft")->trigger();
    QCOMPARE(m_opened, QStringList{QStringLiteral("http://www.korvelsoft.co.kr")});
    // Printing asks for the printer first; cancelled, nothing is printed.
    m_dialogs->printAnswers = {false, true};
    designer->item("F2")->trigger();
    QCOMPARE(surface().prints, 0);
    designer->button("Toolbar1", 13)->trigger();
    QCOMPARE(surface().prints, 1);
}

void TestDesigner::externalPrograms() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    m_programsRun.clear();
    // TT1 to TT4 are triggered in order, including TT3, whose program has no name.
    for (int n = 1; n <= 4; ++n)
        designer->item(QStringLiteral("TT%1").arg(n))->trigger();
    // Each item starts its program the main window's way, with messages over the designer.
    const QList<std::pair<QWidget*, int>> expected{
        {designer, 1}, {designer, 2}, {designer, 3}, {designer, 4}};
    // Each run uses the host's runExternalProgram with the designer as parent, in the same order
    // as the triggers.
    QCOMPARE(m_programsRun, expected);
}

void TestDesigner::contextMenuOfTheDesigner() {
    RoriMain* designer = openDesigner();
    QVERIFY(designer);
    // A click is reported first and processed on the next event-loop turn, before the right-click
    // asks for the designer's own menu.
    surface().reportClick();
    QTest::qWait(0);
    surface().reportContextMenu(designer->mapToGlobal(QPoint(50, 120)));
    auto* menu = designer->findChild<QMenu*>(QStringLiteral("DHTMLEditContextMenu"));
    QVERIFY(menu);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts,
             (QStringList{"잘라내기(&T)", "복사하기(&C)", "붙여넣기(&P)", "-", "전체 선택하기(&A)",
                          "-", "글 꼴(&F)", "-", "그림 삽입하기(&I)", "하이퍼링크 만들기(&L)"}));
    // The indexes skip the separator at position 3, so the fourth entry tried is select-all at
    // index 4.
    const int indexes[] = {0, 1, 2, 4};
    const int commands[] = {DECMD_CUT, DECMD_COPY, DECMD_PASTE, DECMD_SELECTALL};
    surface().execs.clear();
    QList<QAction*> actions = menu->actions();
    for (int i = 0; i < 4; ++i) {
        actions.at(indexes[i])->trigger();
        QCOMPARE(surface().execs.last().command, commands[i]);
    }
    menu->close();
}

// QTEST_MAIN creates the application object and runs every slot of TestDesigner.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
