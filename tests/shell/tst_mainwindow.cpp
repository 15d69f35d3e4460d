// The main window: its layout and resize rule, its menus and toolbars and how they reach the
// commands bound to their names, the word-wrap switch and the banner library binding.
#include "../support/accessiblenames.h"
#include "platform/fonts.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/shell.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <dlfcn.h>
#include <memory>

using namespace korvel;

namespace {
// Converts twips to pixels at 15 twips a pixel, rounding to the nearest pixel through the added 7:
// for example 780 becomes (780 + 7) / 15 = 52 and 1680 becomes 112, so Combo1's design place is
// QRect(1, 52, 112, 20).
QRect twips(int left, int top, int width, int height) {
    auto px = [](int t) { return (t + 7) / 15; };
    return QRect(px(left), px(top), px(width), px(height));
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened yields a marker text instead of an empty array, so a comparison
    // against the expected contents fails and shows why.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void designPlaces_data();
    void designPlaces();
    void creation();
    void colourPicker();
    void resizeRule_data();
    void resizeRule();
    void negativeSizesKeepTheLastSize();
    void menuTree();
    void unboundItemsAreDisabledUntilBound();
    void shortcutsReachTheirCommands_data();
    void shortcutsReachTheirCommands();
    void toolbarButtonsRunTheirItems_data();
    void toolbarButtonsRunTheirItems();
    void toolbarPopups_data();
    void toolbarPopups();
    void paletteSwitchShowsTheCurrentPalette_data();
    void paletteSwitchShowsTheCurrentPalette();
    void saveButton();
    void wizardTabs_data();
    void wizardTabs();
    void wordWrap();
    void tagCompletionFromTheKeyboardMenu();
    void redoKeys_data();
    void redoKeys();
    void insertKeyTogglesOverwrite();
    void everyControlHasAName();
    void dialogsNameTheirControls_data();
    void dialogsNameTheirControls();
    void bannerCallsAndRelease();
    void runsWithoutBannerLibrary_data();
    void runsWithoutBannerLibrary();

private:
    void makeForm();
    // Resizes the window so that its client area gets the given size (as far as the menu
    // bar allows) and returns the client size it got.
    QSize setClientSize(int width, int height);
    QWidget* control(const char* name) const {
        return m_form->findChild<QWidget*>(QLatin1String(name));
    }

    // Lives for the whole test case, because initTestCase points the user-scope INI settings at it
    // once and every later test reads the registry written there.
    QTemporaryDir m_settingsDir;
    // Made afresh before each test function and handed to the form as its program folder, so files
    // one test writes there are gone by the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialogs::ScriptedBackend> m_dialogs;
    std::unique_ptr<Form1> m_form;
    // Counts the form's endProgram calls; makeForm installs the counter and init sets it back to
    // zero before each test.
    int m_ended = 0;
};

void TestMainWindow::initTestCase() {
    // A component registry of this test's own, naming the colour picker library that was built.
    QVERIFY(m_settingsDir.isValid());
    // Sends user-scope INI settings into the temporary folder, so the registry entry below and
    // anything the window saves never reach the real user settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    const QString picker = QStringLiteral(KORVEL_BIN_DIR "/libtintbox5.so");
    // The entry is written only when the library was built; otherwise colourPicker skips itself.
    if (QFileInfo::exists(picker)) {
        QSettings registry(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "components");
        registry.setValue("Classes/OstraColourPicker.otxColourPicker", picker);
    }
}

void TestMainWindow::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<Dialogs::ScriptedBackend>();
    m_ended = 0;
}

void TestMainWindow::makeForm() {
    m_form = std::make_unique<Form1>(m_dir->path());
    // Replaces the program's exit with a counter, so closing the window in a test ends nothing and
    // the number of exits can be checked.
    m_form->endProgram = [this] { ++m_ended; };
    m_form->show();
    m_form->activateWindow();
    // Keyboard tests send keys to the window or its focused control, which needs the window to be
    // the active one first.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestMainWindow::cleanup() {
    // The reverse of the order of creation: the form, made last, is destroyed before the dialog
    // backend and the temporary folder it was given.
    m_form.reset();
    m_dialogs.reset();
    m_dir.reset();
}

QSize TestMainWindow::setClientSize(int width, int height) {
    // The menu bar's height is added to the asked height because resize sets the whole window
    // while the rule under test works on the central widget.
    m_form->resize(width, height + m_form->menuBar()->height());
    QCoreApplication::processEvents();
    // Returns the size actually reached, which can differ from the one asked for when the window
    // cannot go that small.
    return m_form->centralWidget()->size();
}

void TestMainWindow::designPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    // Controls that keep their design places at every size.
    QTest::newRow("Combo1") << "Combo1" << twips(15, 780, 1680, 300);
    QTest::newRow("KorvelSoftBanner") << "KorvelSoftBanner" << twips(30, 1140, 2100, 600);
    QTest::newRow("Shape1") << "Shape1" << twips(15, 1125, 2130, 630);
    QTest::newRow("Frame1") << "Frame1" << twips(15, 1755, 2145, 510);
    QTest::newRow("ToolCAP") << "ToolCAP" << twips(15, 2295, 2130, 285);
    QTest::newRow("Toolbar1") << "Toolbar1" << twips(165, 30, 5700, 330);
    QTest::newRow("Toolbar2") << "Toolbar2" << twips(165, 390, 5700, 330);
    QTest::newRow("Toolbar3") << "Toolbar3" << twips(6090, 390, 4650, 330);
    QTest::newRow("CoolBar1") << "CoolBar1" << twips(0, 0, 10830, 750);
    QTest::newRow("CoolBar2") << "CoolBar2" << twips(10425, 750, 405, 6420);
    QTest::newRow("StatusBar1") << "StatusBar1" << twips(0, 7170, 10830, 330);
}

void TestMainWindow::designPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    makeForm();
    // The window opens at its design client size; at 722 x 500 the twips places below fit exactly,
    // for example StatusBar1's (7170, 330) becomes top 478 and height 22, ending at the client's
    // bottom edge.
    QCOMPARE(m_form->centralWidget()->size(), QSize(722, 500));
    QWidget* w = m_form->findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
    QVERIFY(w->isVisible());
    // Enlarging moves none of them but the bands' and the status bar's far edges.
    setClientSize(900, 650);
    // The bands and the status bar stretch with the client, so only the other controls are
    // compared again after enlarging.
    if (name.startsWith("CoolBar") || name == "StatusBar1") return;
    QCOMPARE(w->geometry(), place);
}

void TestMainWindow::creation() {
    makeForm();
    // The palettes: the general tags shown, the others hidden, their lists never shown.
    QVERIFY(m_form->TreeView1->isVisible());
    QVERIFY(!m_form->TreeView2->isVisible());
    QVERIFY(!m_form->TreeView3->isVisible());
    QCOMPARE(m_form->TreeToolCap->text(), QStringLiteral("일반 태그"));
    for (int i = 0; i < 3; ++i) {
        // The three lists of the List1 array are named with their index, List1_0 to List1_2, which
        // is how the naming test finds them.
        QCOMPARE(m_form->List1[size_t(i)]->objectName(), QStringLiteral("List1_%1").arg(i));
        QVERIFY(!m_form->List1[size_t(i)]->isVisible());
    }
    QVERIFY(!m_form->Text2->isVisible());
    QVERIFY(!m_form->List2->isVisible());
    QVERIFY(!m_form->eventListMode);
    // Every picture of the window was found.
    QVERIFY(!m_form->KorvelSoftBanner->pixmap().isNull());
    QVERIFY(!m_form->ZentaBanner->pixmap().isNull());
    for (const QIcon& icon : m_form->TreeToolIMG)
        QVERIFY(!icon.isNull());

    // The font list: every family, sorted, showing the usual source font or a Korean
    // fixed-pitch family that stands in for it.
    QComboBox* fonts = m_form->Combo1;
    // The combo box is expected to hold every family fontFamilies() reports, no more and no fewer.
    QCOMPARE(fonts->count(), fontFamilies().size());
    // Each neighbouring pair must be in order either by locale-aware comparison or by plain string
    // comparison, so either ordering passes.
    for (int i = 1; i < fonts->count(); ++i)
        QVERIFY2(QString::localeAwareCompare(fonts->itemText(i - 1), fonts->itemText(i)) <= 0 ||
                     fonts->itemText(i - 1) <= fonts->itemText(i),
                 qPrintable(fonts->itemText(i)));
    const QString shown = fonts->currentText();
    const bool korean = std::any_of(QFontDatabase::families(QFontDatabase::Korean).cbegin(),
                                    QFontDatabase::families(QFontDatabase::Korean).cend(),
                                    [&](const QString& f) { return fonts->findText(f) >= 0; });
    // When the named family is installed it must be the shown one; with neither it nor any Korean
    // family there, the shown font is not checked at all.
    if (fonts->findText(QStringLiteral("굴림체")) >= 0) {
        QCOMPARE(shown, QStringLiteral("굴림체"));
    } else if (korean) {
        // A Korean family that is there stands in for the missing one.
        QVERIFY(fonts->findText(shown) >= 0);
        QVERIFY(QFontDatabase::writingSystems(shown).contains(QFontDatabase::Korean));
    }
    QCOMPARE(fonts->toolTip(), QStringLiteral("글꼴"));
    QCOMPARE(m_form->Check1->text(), QStringLiteral("자동 줄바꾸기 적용"));
    QVERIFY(!m_form->Check1->isChecked());
}

void TestMainWindow::colourPicker() {
    // Skips rather than fails when the picker library is absent, matching initTestCase, which
    // registers it only when the file exists.
    if (!QFileInfo::exists(QStringLiteral(KORVEL_BIN_DIR "/libtintbox5.so")))
        QSKIP("the colour picker library was not built");
    makeForm();
    QWidget* picker = m_form->AsCol;
    QVERIFY(picker);
    QCOMPARE(picker->objectName(), QStringLiteral("AsCol"));
    // For example 1755 twips becomes 117 pixels and 390 becomes 26, so the picker ends at 143,
    // just short of Shape1's right edge at 143 + 1.
    QCOMPARE(picker->geometry(), twips(1755, 780, 390, 300));
    QVERIFY(picker->isVisible());
    // The settings the window saves for it.
    QCOMPARE(picker->property("Style").toInt(), 2);
    QCOMPARE(picker->property("PickerStyle").toInt(), 2);
    QCOMPARE(picker->property("BorderStyle").toInt(), 1);
    QCOMPARE(picker->property("Caption").toString(), QString());
    QCOMPARE(picker->property("DialogCaption").toString(), QStringLiteral("색깔..."));
    QCOMPARE(picker->property("ExtendedSelectCaption").toString(), QStringLiteral("다른색..."));
    QCOMPARE(picker->property("FontSize").toDouble(), 9.0);
    QCOMPARE(picker->property("Color").toInt(), 0xFFFFFF);
}

void TestMainWindow::resizeRule_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("zentaTop");
    QTest::addColumn<int>("treeHeight");
    QTest::addColumn<int>("capWidth");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("textWidth");
    // The rule's results, each stopped where it would reach into its neighbour.
    QTest::newRow("design size") << QSize(722, 500) << 436 << 260 << 547 << 405 << 547;
    QTest::newRow("larger") << QSize(1000, 700) << 636 << 460 << 825 << 605 << 825;
    QTest::newRow("smaller") << QSize(600, 400) << 336 << 160 << 425 << 305 << 425;
}

void TestMainWindow::resizeRule() {
    QFETCH(QSize, client);
    makeForm();
    // The client must reach the asked size exactly, or the expected values of the row would not
    // apply.
    QCOMPARE(setClientSize(client.width(), client.height()), client);
    QTEST(m_form->ZentaBanner->y(), "zentaTop");
    // All three palette trees follow the same rule, the hidden ones included, so switching
    // palettes shows a tree of the right height.
    for (QTreeWidget* tree : {m_form->TreeView1, m_form->TreeView2, m_form->TreeView3})
        QTEST(tree->height(), "treeHeight");
    QTEST(m_form->CaP->width(), "capWidth");
    QTEST(m_form->Text1->height(), "textHeight");
    QTEST(m_form->Text1->width(), "textWidth");

    // Nothing visible overlaps, and the bands and the status bar follow the edges.
    const QRect text = m_form->Text1->geometry();
    QVERIFY(!text.intersects(m_form->CoolBar2->geometry()));
    QVERIFY(!text.intersects(m_form->StatusBar1->geometry()));
    QVERIFY(!m_form->CaP->geometry().intersects(m_form->CoolBar2->geometry()));
    QVERIFY(!m_form->TreeView1->geometry().intersects(m_form->ZentaBanner->geometry()));
    QVERIFY(!m_form->ZentaBanner->geometry().intersects(m_form->StatusBar1->geometry()));
    // The status bar's bottom row is the client's last row, height − 1, and the bands reach the
    // right edge; CoolBar2 ends on the row above the status bar.
    QCOMPARE(m_form->StatusBar1->geometry().bottom(), client.height() - 1);
    QCOMPARE(m_form->StatusBar1->width(), client.width());
    QCOMPARE(m_form->CoolBar1->width(), client.width());
    QCOMPARE(m_form->CoolBar2->geometry().right(), client.width() - 1);
    QCOMPARE(m_form->CoolBar2->geometry().bottom(), m_form->StatusBar1->y() - 1);
}

void TestMainWindow::negativeSizesKeepTheLastSize() {
    makeForm();
    // Too low for the palettes: they keep their height; the source window still fits.
    QCOMPARE(setClientSize(722, 200).height(), 200);
    QCOMPARE(m_form->TreeView1->height(), 260);
    QCOMPARE(m_form->Text1->height(), 105);
    QCOMPARE(m_form->ZentaBanner->y(), 136);
    // Too low for the source window too: it keeps its last height.
    const int low = setClientSize(722, 60).height();
    // Makes sure the window really went low enough that the rule would give the source window a
    // height below zero, so that the kept height is what is tested.
    QVERIFY(low < 92);
    // Both keep the heights they had before, 105 and 260, instead of taking negative values.
    QCOMPARE(m_form->Text1->height(), 105);
    QCOMPARE(m_form->TreeView1->height(), 260);
    // Enlarged again, everything follows the rule once more.
    QCOMPARE(setClientSize(1000, 700), QSize(1000, 700));
    QCOMPARE(m_form->Text1->height(), 605);
    QCOMPARE(m_form->Text1->width(), 825);
    QCOMPARE(m_form->TreeView1->height(), 460);
    QCOMPARE(m_form->ZentaBanner->y(), 636);
    QVERIFY(m_form->Text1->isVisible());
}

void TestMainWindow::menuTree() {
    makeForm();
    // Names in menu order, "-" for a separator, "name>" for a submenu followed by its items.
    const QMap<QString, QString> expected = {
        {"File", "F1 F2 F3 - F4 F5 - F6 F7 F8 - F9 F10 - F11"},
        {"Edit", "E1 - E2 E3 E4 E5 - E6 - E7 E8 - E9"},
        {"View", "V1 V2 V3"},
        {"Insert", "I1 I2 I3 I4 - I5> I5I1 I5I2 I5I3 I5I4 I5I5 I5I6 I5I7 < - I6 I7 I15 I8 - I9 - "
                   "I10> I10I1 I10I2 I10I3 I10I4 I10I5 I10I6 < I11 I12 I13 I14"},
        {"Format", "O1 O2 O3 - O4> OO1 - OO2 OO3 OO4 - OO5 OO6 OO7 OO8 - OO9 OO10 < - O5 O6 O7 "
                   "O8 - O9 O10 O11 - O12 O13 O14"},
        {"Tool", "T1 T2 T3 T11 - T4 T10 - T9> T9T1 T9T2 T9T3 T9T4 < T5> T5T1 T5T2 T5T3 T5T4 "
                 "T5T5 T5T6 < T6 T7 - T8"},
        {"Help", "H1 H2 - H3 H4 - H5"},
        {"popmmm", "p1 p2 p3 p4 - p5 - p6 p7 - p8 p9"},
    };
    // A std::function rather than a plain lambda so that it can call itself for submenus; a
    // submenu adds "name>", its own names and then "<", as in "I5> I5I1 … I5I7 <".
    std::function<QStringList(QMenu*)> names = [&](QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                out << "-";
            } else if (a->menu()) {
                out << a->objectName() + ">" << names(a->menu()) << "<";
            } else {
                out << a->objectName();
            }
        }
        return out;
    };
    QStringList bar;
    // Only the seven top menus are in the bar; popmmm is a menu that is found by name but not
    // shown there.
    for (QAction* a : m_form->menuBar()->actions())
        bar << a->menu()->objectName();
    QCOMPARE(bar, QStringList({"File", "Edit", "View", "Insert", "Format", "Tool", "Help"}));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Menus are found by object name anywhere under the form, so each must be a child of the
        // window and have its name set.
        QMenu* menu = m_form->findChild<QMenu*>(it.key());
        QVERIFY2(menu, qPrintable(it.key()));
        QCOMPARE(names(menu).join(' '), it.value());
    }
    // The public menu pointers are those menus.
    QCOMPARE(m_form->I5, m_form->item("I5")->menu());
    QCOMPARE(m_form->O4->objectName(), QStringLiteral("O4"));
    QCOMPARE(m_form->T9->objectName(), QStringLiteral("T9"));

    // Captions where a slip is easy: the spaces of T10, one spelling of each word, the
    // external programs before start-up names them.
    QCOMPARE(m_form->item("T10")->text(),
             QStringLiteral("태그 자동 완성(&G)") + QString(15, ' ') + "Ctrl+Space");
    QCOMPARE(m_form->item("V3")->text(), QStringLiteral("다이나믹 HTML(&D)"));
    QCOMPARE(m_form->item("T2")->text(), QStringLiteral("기본 웹 브라우저로...(&I)"));
    QCOMPARE(m_form->button("C1")->toolTip(), QStringLiteral("폼 아이템"));
    QCOMPARE(m_form->button("D3")->toolTip(), QStringLiteral("다이나믹 HTML 디자이너"));
    QCOMPARE(m_form->item("I5I7")->text(), QStringLiteral("펼침 목록 상자   -   Combo Bo&x"));
    QCOMPARE(m_form->T9T[2], m_form->item("T9T3"));
    QCOMPARE(m_form->T9T[2]->text(), QStringLiteral("아직 설정되지 않음"));
    QCOMPARE(m_form->popmmm->title(), QStringLiteral("팝업"));

    // Pictures: the items the window gives one to have a 13 x 13 picture, the others none.
    for (const char* name : {"F1", "F4",   "F5",    "F6",   "F10", "E1",  "E2",  "E7",   "I1",
                             "I5", "I5I3", "I10I6", "I13",  "O4",  "OO1", "OO5", "OO10", "O11",
                             "T1", "T11",  "T9T2",  "T5T6", "T8",  "H2",  "p1",  "p8"}) {
        // Item lookup by name; every name in this list must exist, since the result is used
        // without a null check.
        const QIcon icon = m_form->item(name)->icon();
        QVERIFY2(!icon.isNull(), name);
        // The icon must offer exactly a 13 x 13 size among its sizes, not just any picture.
        QVERIFY2(icon.availableSizes().contains(QSize(13, 13)), name);
    }
    for (const char* name : {"F2", "F7", "F11", "E6", "E9", "V1", "I11", "O12", "T4", "T10", "T7",
                             "H3", "H5", "p5", "p9"})
        QVERIFY2(m_form->item(name)->icon().isNull(), name);
}

void TestMainWindow::unboundItemsAreDisabledUntilBound() {
    makeForm();
    // Every item and button shows what the command map says of its name.
    for (QAction* a : m_form->findChildren<QAction*>()) {
        const QString name = a->objectName();
        // Unnamed actions, separators and submenu entries have no command of their own and are
        // skipped.
        if (name.isEmpty() || a->isSeparator() || a->menu()) continue;
        // Only the action that item() returns for the name is checked, so toolbar buttons and
        // other actions sharing a name are left out here.
        if (m_form->item(name) != a) continue;
        QVERIFY2(a->isEnabled() == m_form->commands().isEnabled(name), qPrintable(name));
    }
    // A name that was never bound reports itself disabled rather than failing.
    QVERIFY(!m_form->commands().isEnabled("NoSuchItem"));
    // Binding a name enables the item and the button that runs it; both run it.
    int ran = 0;
    // Binding alone enables both the menu item and toolbar button C5, which runs I9; each trigger
    // calls the bound function once.
    m_form->commands().bind("I9", [&] { ++ran; });
    QVERIFY(m_form->item("I9")->isEnabled());
    QVERIFY(m_form->button("C5")->isEnabled());
    m_form->button("C5")->trigger();
    m_form->item("I9")->trigger();
    QCOMPARE(ran, 2);
    m_form->commands().setEnabled("I9", false);
    QVERIFY(!m_form->item("I9")->isEnabled());
    QVERIFY(!m_form->button("C5")->isEnabled());
    // A disabled item does not run its command when triggered, so the count stays at 2.
    m_form->item("I9")->trigger();
    QCOMPARE(ran, 2);
}

void TestMainWindow::shortcutsReachTheirCommands_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QKeySequence>("keys");
    const QList<QPair<const char*, const char*>> table = {
        {"F1", "Ctrl+N"},     {"F4", "Ctrl+O"},     {"F6", "Ctrl+S"},     {"F10", "Ctrl+P"},
        {"E5", "Del"},        {"E6", "Ctrl+A"},     {"E7", "Ctrl+F"},     {"E8", "Ctrl+H"},
        {"I8", "F9"},         {"I9", "Ctrl+T"},     {"O1", "Ctrl+E"},     {"O2", "Ctrl+R"},
        {"O5", "Ctrl+B"},     {"O6", "Ctrl+I"},     {"O7", "Ctrl+U"},     {"T1", "F3"},
        {"T3", "F6"},         {"T4", "F5"},         {"T6", "F4"},         {"T5T1", "Shift+F1"},
        {"T5T2", "Shift+F2"}, {"T5T3", "Shift+F3"}, {"T5T4", "Shift+F4"}, {"T5T5", "Shift+F5"},
        {"T5T6", "Shift+F6"}, {"H1", "F1"}};
    // Structured bindings split each pair; the item name doubles as the row name.
    for (const auto& [name, keys] : table)
        QTest::newRow(name) << name << QKeySequence(keys);
}

void TestMainWindow::shortcutsReachTheirCommands() {
    QFETCH(QString, name);
    QFETCH(QKeySequence, keys);
    makeForm();
    // The shortcut is checked on the item first, so a wrong binding fails here rather than as a
    // key that did nothing.
    QCOMPARE(m_form->item(name)->shortcut(), keys);
    RichTextBox& text = *m_form->Text1;
    text.SetText("<p>some text</p>");
    text.SetSelStart(3);
    // Selects "some" (characters 3 to 6); without a selection the Del key would be handled inside
    // the text and not reach the E5 item.
    text.SetSelLength(4); // Del reaches the menu only while something is selected
    int ran = 0;
    m_form->commands().bind(name, [&] { ++ran; });
    // Binding and enabling are both done, so the shortcut reaches a live command regardless of
    // whether the window had the item enabled at start.
    m_form->commands().setEnabled(name, true);
    text.SetFocus();
    QTRY_VERIFY(text.hasFocus());
    // Only the first key combination of the sequence is pressed; every row here has a single
    // combination.
    const QKeyCombination key = keys[0];
    QTest::keyClick(&text, key.key(), key.keyboardModifiers());
    QCOMPARE(ran, 1);
    // The key went to the command, not into the text.
    QCOMPARE(text.Text(), QStringLiteral("<p>some text</p>"));
}

void TestMainWindow::toolbarButtonsRunTheirItems_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");
    const QList<QPair<const char*, const char*>> table = {{"A1", "F1"},
                                                          {"A2", "F4"},
                                                          {"A3", "F5"},
                                                          {"A5", "E2"},
                                                          {"A6", "E3"},
                                                          {"A7", "E4"},
                                                          {"A8", "E5"},
                                                          {"A9", "E7"},
                                                          {"A10", "E8"},
                                                          {"A13", "T6"},
                                                          {"A14", "F10"},
                                                          {"B1", "O1"},
                                                          {"B3", "O3"},
                                                          {"B8", "O8"},
                                                          {"B11", "O11"},
                                                          {"B12", "I1"},
                                                          {"B15", "I4"},
                                                          {"C2", "I6"},
                                                          {"C7", "I15"},
                                                          {"C4", "I8"},
                                                          {"C5", "I9"},
                                                          {"D1", "T1"},
                                                          {"D2", "T2"},
                                                          {"D3", "T3"},
                                                          {"D5", "T11"},
                                                          {"D4", "H1"},
                                                          {"TreeTool_1", "TreeTool_1"},
                                                          {"TreeTool_3", "TreeTool_3"}};
    // The two TreeTool rows use the same name for button and command, unlike the others, which map
    // a button to the menu item it runs.
    for (const auto& [key, command] : table)
        QTest::newRow(key) << key << command;
}

void TestMainWindow::toolbarButtonsRunTheirItems() {
    QFETCH(QString, key);
    QFETCH(QString, command);
    makeForm();
    QAction* button = m_form->button(key);
    QVERIFY(button);
    int ran = 0;
    m_form->commands().bind(command, [&] { ++ran; });
    m_form->commands().setEnabled(command, true);
    // Enabling the command must enable its button too, since the button takes its state from the
    // item it runs.
    QVERIFY(button->isEnabled());
    button->trigger();
    QCOMPARE(ran, 1);
    // Disabling the item disables its button.
    m_form->commands().setEnabled(command, false);
    // Checks the reverse link: the button follows the command map when it is switched off.
    QVERIFY(!button->isEnabled());
}

void TestMainWindow::toolbarPopups_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("submenu");
    QTest::newRow("A11") << "A11"
                         << "T9";
    QTest::newRow("A12") << "A12"
                         << "T5";
    QTest::newRow("B4") << "B4"
                        << "O4";
    QTest::newRow("C1") << "C1"
                        << "I5";
    QTest::newRow("C6") << "C6"
                        << "I10";
}

void TestMainWindow::toolbarPopups() {
    QFETCH(QString, key);
    QFETCH(QString, submenu);
    makeForm();
    QMenu* menu = m_form->findChild<QMenu*>(submenu);
    QVERIFY(menu);
    QVERIFY(!menu->isVisible());
    QVERIFY(m_form->button(key)->isEnabled());
    // The cursor is placed inside the window so the pop-up, which opens at the cursor, has a known
    // place to be checked against.
    QCursor::setPos(m_form->mapToGlobal(QPoint(300, 200)));
    m_form->button(key)->trigger();
    QTRY_VERIFY(menu->isVisible());
    // The menu either covers the cursor or has its top-left corner within 3 pixels of it, allowing
    // for a menu moved to fit the screen edge.
    QVERIFY(menu->geometry().contains(QCursor::pos()) ||
            (menu->pos() - QCursor::pos()).manhattanLength() < 4);
    // Closing the pop-up here keeps it from holding the mouse and keyboard into the next test row.
    menu->hide();
}

void TestMainWindow::paletteSwitchShowsTheCurrentPalette_data() {
    QTest::addColumn<QString>("command"); // a View item or a palette switch button
    QTest::addColumn<int>("palette");
    QTest::newRow("V2") << "V2" << 2;
    QTest::newRow("V3") << "V3" << 3;
    QTest::newRow("TreeTool_2") << "TreeTool_2" << 2;
    QTest::newRow("TreeTool_3") << "TreeTool_3" << 3;
}

void TestMainWindow::paletteSwitchShowsTheCurrentPalette() {
    QFETCH(QString, command);
    QFETCH(int, palette);
    makeForm();
    // At creation the general tags are shown: their button is the one that cannot be pressed.
    QVERIFY(!m_form->button("TreeTool_1")->isEnabled());
    // Commands starting with V are View menu items; the rest are palette buttons named TreeTool_n.
    QAction* action = command.startsWith(u'V') ? m_form->item(command) : m_form->button(command);
    action->trigger();
    for (int k = 1; k <= 3; ++k) {
        QAction* button = m_form->button(QStringLiteral("TreeTool_%1").arg(k));
        // After the switch exactly the button of the chosen palette is disabled and the other two
        // are enabled again.
        QVERIFY2(button->isEnabled() == (k != palette), qPrintable(button->objectName()));
        // The buttons are pressed, not ticked: the View menu shows the tick.
        QVERIFY(!button->isChecked());
        QCOMPARE(m_form->item(QStringLiteral("V%1").arg(k))->isChecked(), k == palette);
    }
}

void TestMainWindow::saveButton() {
    makeForm();
    QAction* save = m_form->button("A4");
    // Untitled: the button is enabled although Save is not, and asks for a name.
    QVERIFY(!m_form->item("F6")->isEnabled());
    // Save (F6) is disabled while the document has no name, but the toolbar button stays enabled
    // and falls back to asking for a file name.
    QVERIFY(save->isEnabled());
    save->trigger();
    // The scripted backend records each file dialog request; one request and an empty folder show
    // nothing was written without a name.
    QCOMPARE(m_dialogs->fileRequests.size(), 1);
    QCOMPARE(m_dialogs->fileRequests[0].title, QStringLiteral("다른 이름으로 저장하기"));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());

    // Named: it saves at once, without a dialog.
    const QString path = m_dir->filePath("page.htm");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<p>old</p>");
    f.close();
    // Opening an existing file gives the document a name, which is what enables F6 and makes the
    // button save directly.
    QVERIFY(m_form->document().openAt(path));
    QVERIFY(m_form->item("F6")->isEnabled());
    m_form->Text1->SetText("<p>new</p>");
    save->trigger();
    // The count stays at 1: the second press asked for no name and wrote the new text straight to
    // the file.
    QCOMPARE(m_dialogs->fileRequests.size(), 1);
    QCOMPARE(readBytes(path), QByteArray("<p>new</p>"));
    QVERIFY(!m_form->document().isModified());
}

void TestMainWindow::wizardTabs_data() {
    QTest::addColumn<QString>("key"); // a toolbar button or menu item
    QTest::addColumn<int>("tab");
    QTest::newRow("F2 templates") << "F2" << 0;
    QTest::newRow("F3 page properties") << "F3" << 1;
    QTest::newRow("F4 finder") << "F4" << 2;
    QTest::newRow("A2 finder") << "A2" << 2;
}

void TestMainWindow::wizardTabs() {
    QFETCH(QString, key);
    QFETCH(int, tab);
    makeForm();
    QString shown;
    int shownTab = -1;
    // Intercepts the modal dialog to note which dialog and which tab came up, then returns
    // Rejected as if it were cancelled.
    m_dialogs->onModal = [&](QDialog* dialog) {
        shown = dialog->objectName();
        if (auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("SSTab1")))
            shownTab = tabs->currentIndex();
        return int(QDialog::Rejected);
    };
    // Names starting with A are toolbar buttons; F2 to F4 are File menu items.
    QAction* action = key.startsWith(u'A') ? m_form->button(key) : m_form->item(key);
    QVERIFY(action && action->isEnabled());
    action->trigger();
    // Cleared before the captured locals go out of scope, since the lambda holds references to
    // them.
    m_dialogs->onModal = nullptr;
    QCOMPARE(shown, QStringLiteral("NewFile"));
    // All these entries open the same NewFile dialog; only the starting tab of SSTab1 differs.
    QCOMPARE(shownTab, tab);
}

void TestMainWindow::wordWrap() {
    makeForm();
    QCheckBox* box = m_form->Check1;
    // Focus is put elsewhere first, so the later check proves the click hands focus back to the
    // source window.
    m_form->Combo1->setFocus();
    // The right margin of 99999 stands for no wrapping; checking the box sets it to 0, which goes
    // with wrapping at the widget's width.
    QCOMPARE(m_form->Text1->RightMargin(), 99999);
    // Clicked 6 pixels from the left edge, on the box itself rather than its caption.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(m_form->Text1->RightMargin(), 0);
    QCOMPARE(m_form->Text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QTRY_VERIFY(m_form->Text1->hasFocus());
    m_form->Combo1->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(!box->isChecked());
    QCOMPARE(m_form->Text1->RightMargin(), 99999);
    QCOMPARE(m_form->Text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QTRY_VERIFY(m_form->Text1->hasFocus());
}

void TestMainWindow::tagCompletionFromTheKeyboardMenu() {
    // The tag list of the program folder, so that the pop-up has something to show.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("set")));
    // Two tag names with Windows line ends, in set/autotag.aaa under the program folder the form
    // is given.
    QFile tags(m_dir->filePath(QStringLiteral("set/autotag.aaa")));
    QVERIFY(tags.open(QIODevice::WriteOnly));
    tags.write("table\r\ntd\r\n");
    tags.close();
    makeForm();
    m_form->Text1->SetFocus();
    QTRY_VERIFY(m_form->Text1->hasFocus());
    // Alt+T through the window, as the keyboard sends it: the menu bar opens the Tools menu.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(m_form->Tool->isVisible());
    QVERIFY(m_form->item("T10")->isEnabled());
    // G is T10's mnemonic (&G), so this runs tag completion from the open menu.
    QTest::keyClick(m_form->Tool, Qt::Key_G);
    QTRY_VERIFY(!m_form->Tool->isVisible());
    QTRY_VERIFY(m_form->Text2->isVisible());
    QVERIFY(m_form->Text2->hasFocus());
    // Starting completion types the opening angle bracket into the source and shows the tag list
    // Text2 with the focus.
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("<"));
    // A menu opened from the keyboard while the pop-up is open leaves it open.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(m_form->Tool->isVisible());
    QTest::keyClick(m_form->Tool, Qt::Key_Escape);
    QTRY_VERIFY(!m_form->Tool->isVisible());
    // The first Escape only closed the menu; this one goes to the window and must leave the tag
    // list open and focused.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(m_form->Text2->hasFocus());
    QVERIFY(m_form->Text2->isVisible());
    // Escape in the tag list closes it and returns focus to the source window.
    QTest::keyClick(m_form->Text2, Qt::Key_Escape);
    QTRY_VERIFY(m_form->Text1->hasFocus());
    QVERIFY(!m_form->Text2->isVisible());
    // Leaving the source window for another control still greys the item.
    m_form->Combo1->setFocus();
    // T10 depends on the source window having the focus, so moving focus to another control
    // disables it.
    QTRY_VERIFY(!m_form->item("T10")->isEnabled());
}

void TestMainWindow::redoKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void TestMainWindow::redoKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    makeForm();
    m_form->Text1->SetFocus();
    QTRY_VERIFY(m_form->Text1->hasFocus());
    QWindow* window = m_form->windowHandle();
    // Keys go to the window handle, so they reach the focused source window through normal key
    // delivery and shortcut matching.
    QTest::keyClick(window, Qt::Key_A);
    QTest::keyClick(window, Qt::Key_B);
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("ab"));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z removes both letters, so the typing of "ab" counts as a single undo step.
    QCOMPARE(m_form->Text1->Text(), QString());
    QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_form->Text1->Text(), QStringLiteral("ab"));
    // Redo restores the text and places the caret after it, at position 2.
    QCOMPARE(m_form->Text1->SelStart(), 2);
}

void TestMainWindow::insertKeyTogglesOverwrite() {
    makeForm();
    RichTextBox* text = m_form->Text1;
    // Panel 4 of the status bar shows the typing mode.
    QLabel* mode = m_form->panels[4];
    text->SetText(QStringLiteral("abc"));
    text->SetSelStart(0);
    text->SetFocus();
    QTRY_VERIFY(text->hasFocus());
    QWindow* window = m_form->windowHandle();
    // Insert typing: the mode panel is greyed, as a key's indicator is when the key is off.
    QVERIFY(!mode->isEnabled());
    QTest::keyClick(window, Qt::Key_X);
    // In insert mode X goes in before the caret at 0, and the caret moves to 1.
    QCOMPARE(text->Text(), QStringLiteral("xabc"));
    QTest::keyClick(window, Qt::Key_Insert);
    QVERIFY(text->overwriteMode());
    QVERIFY(mode->isEnabled());
    QCOMPARE(mode->text(), QStringLiteral("수정 모드"));
    QTest::keyClick(window, Qt::Key_Y);
    // In overwrite mode Y replaces the "a" after the caret, giving "xybc" with the same length.
    QCOMPARE(text->Text(), QStringLiteral("xybc"));
    // At the end of a line a typed character is added: the line break is never typed over.
    text->SetText(QStringLiteral("ab\r\ncd"));
    // Position 2 is just before the line break, so the typed Z is inserted rather than replacing
    // the carriage return.
    text->SetSelStart(2);
    QTest::keyClick(window, Qt::Key_Z);
    QCOMPARE(text->Text(), QStringLiteral("abz\r\ncd"));
    QTest::keyClick(window, Qt::Key_Insert);
    QVERIFY(!text->overwriteMode());
    QVERIFY(!mode->isEnabled());
    text->SetSelStart(0);
    QTest::keyClick(window, Qt::Key_Q);
    // Back in insert mode, Q at position 0 is inserted before everything.
    QCOMPARE(text->Text(), QStringLiteral("qabz\r\ncd"));
    // Shift+Insert keeps pasting and leaves the mode alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("p"));
    QTest::keyClick(window, Qt::Key_Insert, Qt::ShiftModifier);
    // The clipboard text "p" is inserted at the caret, now at 1 after Q, and the mode panel is not
    // touched.
    QCOMPARE(text->Text(), QStringLiteral("qpabz\r\ncd"));
    QVERIFY(!text->overwriteMode());
}

void TestMainWindow::bannerCallsAndRelease() {
    const QString library = m_dir->filePath("libbillbrd32.so");
    QVERIFY(QFile::copy(QStringLiteral(KORVEL_STANDIN_BANNER), library));
    makeForm();
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so a handle proves the
    // form loaded this copy from its program folder.
    void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY2(handle, "the editor did not load the library from its program folder");
    // The copied library exports a function that returns the log of the calls it received,
    // separated by semicolons.
    auto calls = reinterpret_cast<const char* (*)()>(dlsym(handle, "StandInCalls"));
    QVERIFY(calls);
    // The log holds the version query and one control creation; the 2 76 in it is the point
    // checked below to lie inside KorvelSoftBanner.
    QCOMPARE(QString::fromLatin1(calls()),
             QStringLiteral("AdGetVersion;AdCreateControl korvel.html_wns.v1_0.int client 2 76 0 "
                            "0;"));
    // The form keeps the handle the creation call returned.
    QCOMPARE(m_form->bannerHandle(), quintptr(0x1001));
    // The banner sits over the maker's picture, which stays where it is.
    QVERIFY(m_form->KorvelSoftBanner->geometry().contains(QPoint(2, 76)));

    m_form->close();
    QCOMPARE(m_ended, 1);
    // Closing the window runs the exit once and releases the control by its handle, printed in
    // decimal: 4097 is 0x1001.
    QVERIFY(QString::fromLatin1(calls()).endsWith(QStringLiteral(";AdReleaseControl 4097;")));
    // Released once: a second exit and the window's end call nothing more.
    m_form->close();
    m_form.reset();
    // Neither the second close nor destroying the form releases the control again.
    QCOMPARE(QString::fromLatin1(calls()).count("AdReleaseControl"), 1);
    // Unloaded only after the last read of the log, since the function pointer belongs to the
    // library.
    dlclose(handle);
}

void TestMainWindow::runsWithoutBannerLibrary_data() {
    QTest::addColumn<QByteArray>("library"); // empty: no file at all
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not a library") << QByteArray("this is not a shared object\n");
}

void TestMainWindow::runsWithoutBannerLibrary() {
    QFETCH(QByteArray, library);
    // An empty row writes no file at all; the other row writes a file the loader cannot use.
    if (!library.isEmpty()) {
        // The file lives only inside this block, so it is closed and its bytes are on disk before
        // the form tries to load it.
        QFile f(m_dir->filePath("libbillbrd32.so"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(library);
    }
    makeForm();
    // Without a usable library the handle stays 0, while the maker's picture stays shown and the
    // window still exits normally.
    QCOMPARE(m_form->bannerHandle(), quintptr(0));
    QVERIFY(m_form->KorvelSoftBanner->isVisible());
    QVERIFY(!m_form->KorvelSoftBanner->pixmap().isNull());
    m_form->close();
    QCOMPARE(m_ended, 1);
}

// Expands to the test program's main; the two slots defined after it are already declared in the
// class, so their place in the file does not matter.
QTEST_MAIN(TestMainWindow)

// Every button, box, list and toolbar of the window has a name, the hidden ones that come up on
// demand included.
void TestMainWindow::everyControlHasAName() {
    makeForm();
    // The second argument lists controls by object name, the three List1 lists among them under
    // their indexed names.
    const QStringList unnamed =
        unnamedControls(m_form.get(), {"Text2", "List2", "TreeView2", "TreeView3", "AsCol",
                                       "List1_0", "List1_1", "List1_2"});
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestMainWindow::dialogsNameTheirControls_data() {
    QTest::addColumn<QString>("item");
    for (const char* item :
         {"I1", "I4",  "I5I1", "I5I2", "I5I3", "I5I4", "I5I5", "I5I6", "I5I7", "I6", "I7", "I8",
          "I9", "I15", "OO1",  "T8",   "O14",  "D4",   "F2",   "F3",   "F4",   "E8", "H5"})
        QTest::newRow(item) << QString::fromLatin1(item);
}

void TestMainWindow::dialogsNameTheirControls() {
    QFETCH(QString, item);
    makeForm();
    QStringList unnamed;
    QStringList misnamed;
    bool shown = false;
    // Each dialog the item opens is shown so that its controls can be inspected, checked for
    // unnamed controls and misnamed frames, then hidden and rejected.
    m_dialogs->onModal = [&](QDialog* d) {
        shown = true;
        d->show();
        unnamed = unnamedControls(d);
        misnamed = misnamedFrames(d);
        d->hide();
        return int(QDialog::Rejected);
    };
    // Runs the item by name through the command map; run must report success, and the dialog must
    // have come up through the backend.
    QVERIFY(m_form->commands().run(item));
    QVERIFY(shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    QVERIFY2(misnamed.isEmpty(), qPrintable(misnamed.join(QStringLiteral(", "))));
}

#include "tst_mainwindow.moc"
