// The tag palettes: list files, switching, the general-tag wrap rule and the sample window.
#include "colortag/colortag.h"
#include "insertion/routing.h"
#include "insertion/sourcepack.h"
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"
#include "shell/palette.h"
#include "shell/settingsaccess.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace korvel;

namespace {
// The fixture folder holds the list files for the three palettes and their sample files, while
// kShipped points two levels above the fixture root at the data the program ships, which only
// shippedPalettes reads.
const QString kFixture = QStringLiteral(KORVEL_FIXTURES "/shell/palette");
const QString kShipped = QStringLiteral(KORVEL_FIXTURES "/../../data");

// Collects the column-0 text of each top-level item in tree order, so a comparison also checks the
// order of the entries; an empty tree gives an empty list.
QStringList entries(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}
} // namespace

// One window, one TagPalette and one command map are built once in initTestCase and shared by
// every test function, so the current palette and the text of the source box carry over from one
// test to the next.
class TestPalette : public QObject {
    Q_OBJECT
    QWidget* window = nullptr;
    // The box every insertion lands in; initTestCase also makes it Text1 of the widgets and the
    // source of the InsertionTarget singleton.
    RichTextBox* source = nullptr;
    TagPalette::Widgets widgets;
    TagPalette* palette = nullptr;
    // Filled by bindPaletteCommands; the tests switch palettes only through its commands V1 to V3
    // and the tree tool buttons.
    CommandMap commands;

    // The text goes in first and the selection after it, so start and length count characters of
    // the new text.
    void prepare(const QString& text, int start, int length) {
        source->SetText(text);
        source->SetSelStart(start);
        source->SetSelLength(length);
    }
    // Palette numbers are 1-based as in the V commands, so k = 2 searches TreeView[1]; returns the
    // first exact match or nullptr, which callers check with QVERIFY before use.
    QTreeWidgetItem* entry(int k, const QString& text) {
        const auto found = widgets.TreeView[size_t(k - 1)]->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    // All three trees get the same geometry, so only their visibility shows which palette is
    // current, and the lists stay hidden while List1[0] keeps the raw lines, as listFiles checks.
    // The palette loads before its commands are bound and the general palette is shown, and the
    // wait for an active window comes last because the mouse, key and focus checks need it.
    void initTestCase() {
        window = new QWidget;
        window->resize(600, 400);
        for (int i = 0; i < 3; ++i) {
            widgets.TreeView[size_t(i)] = new QTreeWidget(window);
            widgets.TreeView[size_t(i)]->setObjectName(QStringLiteral("TreeView%1").arg(i + 1));
            widgets.TreeView[size_t(i)]->setGeometry(0, 40, 150, 300);
            widgets.List1[size_t(i)] = new QListWidget(window);
            widgets.List1[size_t(i)]->hide();
        }
        widgets.TreeToolCap = new QLabel(QStringLiteral("일반 태그"), window);
        source = new RichTextBox(window);
        source->setGeometry(160, 0, 400, 400);
        widgets.Text1 = source;
        widgets.dialogParent = window;
        InsertionTarget::instance().source = source;
        palette = new TagPalette(widgets, kFixture, window);
        palette->load();
        bindPaletteCommands(commands, *palette);
        palette->show(TagPalette::General);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // The singleton is cleared before the window is deleted because it still points at the box the
    // window owns; the settings loader set by sampleOpensTheSourcePack is reset as well.
    void cleanupTestCase() {
        InsertionTarget::instance().source = nullptr;
        setSettingsLoader({});
        delete window;
    }

    void listFiles() {
        // Every line end is accepted, blank lines are skipped and each entry shows once.
        QCOMPARE(entries(widgets.TreeView[0]),
                 (QStringList{"<!-- -->", "<b></b>", "<br>", "<a href=\"\"></a>", "한글 글자"}));
        // Seven raw lines against five entries: blank and repeated lines stay in List1 but not in
        // the tree.
        QCOMPARE(widgets.List1[0]->count(), 7); // every line as read
        // A sample entry that names a file outside the sample folder is refused.
        QCOMPARE(entries(widgets.TreeView[1]), (QStringList{"좋은 예제", "없는 예제"}));
        // A missing list file: an empty palette, nothing reported.
        QCOMPARE(widgets.TreeView[2]->topLevelItemCount(), 0);
        // Only the first entry's icon is checked.
        QVERIFY(!widgets.TreeView[0]->topLevelItem(0)->icon(0).isNull());
    }

    // A name is accepted only as a single plain file name: dots inside a word pass, but a lone
    // "..", any slash or backslash, an absolute path and the empty name are refused.
    void sampleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "현재 시각" << true;
        QTest::newRow("dots inside a word") << "v1.2 clock" << true;
        QTest::newRow("parent") << "../set/starttag" << false;
        QTest::newRow("only dots") << ".." << false;
        QTest::newRow("slash") << "sub/x" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void sampleNames() {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeSampleName(name), safe);
    }

    // The rows end on V1, so the general palette is current again for enterActsAsDoubleClick,
    // which focuses TreeView[0] without switching.
    void switching_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("caption");
        QTest::newRow("V2") << 2 << "자바 스크립트";
        QTest::newRow("V3") << 3 << "다이나믹 HTML";
        QTest::newRow("V1") << 1 << "일반 태그";
    }
    void switching() {
        QFETCH(int, k);
        QFETCH(QString, caption);
        QVERIFY(commands.run(QStringLiteral("V%1").arg(k)));
        for (int i = 1; i <= 3; ++i) {
            const bool current = i == k;
            QCOMPARE(commands.isChecked(QStringLiteral("V%1").arg(i)), current);
            QVERIFY(commands.isCheckable(QStringLiteral("V%1").arg(i)));
            // A palette's own tree tool button is disabled while it is current and the other two
            // stay enabled; for k = 2 that means button 2 off and buttons 1 and 3 on.
            QCOMPARE(commands.isEnabled(TagPalette::treeToolButton(i)), !current);
            QCOMPARE(widgets.TreeView[size_t(i - 1)]->isVisible(), current);
        }
        QCOMPARE(widgets.TreeToolCap->text(), caption);
        QCOMPARE(palette->current(), k);
        // The switch's buttons run the same command.
        const int other = k % 3 + 1;
        // other = k % 3 + 1 steps round the three palettes: 1 gives 2, 2 gives 3, 3 gives 1; the V
        // command after it puts back k so the row ends where it began.
        QVERIFY(commands.run(TagPalette::treeToolButton(other)));
        QCOMPARE(palette->current(), other);
        QVERIFY(commands.run(QStringLiteral("V%1").arg(k)));
    }

    // The caret ends after the selected text: for <b></b> on "ab" in "xaby" it is 1 + 3 + 2 = 6,
    // and <br>, which has no closing part, goes in front, giving 1 + 4 + 2 = 7. A comment pair
    // loses its inner space when nothing is selected, and text that is no tag goes behind the
    // selection with the caret left at 3, the selection's end.
    void generalTagWrap_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        QTest::newRow("pair around two characters") << "<b></b>"
                                                    << "xaby" << 1 << 2 << "x<b>ab</b>y" << 6;
        QTest::newRow("single tag in front") << "<br>"
                                             << "xaby" << 1 << 2 << "x<br>aby" << 7;
        QTest::newRow("comment with nothing selected") << "<!-- -->"
                                                       << "xy" << 1 << 0 << "x<!---->y" << 5;
        QTest::newRow("comment around a selection") << "<!-- -->"
                                                    << "xaby" << 1 << 2 << "x<!--ab-->y" << 7;
        // The four selected characters include CR and LF, so the caret is 1 + 11 for the opening
        // tag + 4 = 16.
        QTest::newRow("attribute pair across CR LF")
            << "<a href=\"\"></a>"
            << "x가\r\n나y" << 1 << 4 << "x<a href=\"\">가\r\n나</a>y" << 16;
        QTest::newRow("text without a tag goes behind") << "한글 글자"
                                                        << "xaby" << 1 << 2 << "xab한글 글자y" << 3;
    }
    // V1 is run first so TreeView[0] is the visible tree whatever an earlier test left, and the
    // entry is made current before the clicks so the double-click acts on it.
    void generalTagWrap() {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, result);
        QFETCH(int, caret);
        QVERIFY(commands.run(QStringLiteral("V1")));
        prepare(text, start, length);
        QTreeWidgetItem* item = entry(1, tag);
        QVERIFY(item);
        widgets.TreeView[0]->setFocus();
        widgets.TreeView[0]->setCurrentItem(item);
        // A real double-click on the entry: the first press, then the second one.
        const QRect box = widgets.TreeView[0]->visualItemRect(item);
        QTest::mouseClick(widgets.TreeView[0]->viewport(), Qt::LeftButton, {}, box.center());
        QTest::mouseDClick(widgets.TreeView[0]->viewport(), Qt::LeftButton, {}, box.center());
        // After the insertion the selection is collapsed, the focus is back in the source box, and
        // a single undo restores the original text.
        QCOMPARE(source->Text(), result);
        QCOMPARE(source->SelStart(), caret);
        QCOMPARE(source->SelLength(), 0);
        QVERIFY(source->hasFocus());
        // One edit.
        source->undo();
        QCOMPARE(source->Text(), text);
    }

    // Return on the current entry inserts just as a double-click does; no V1 is run here, so the
    // general palette has to be current from the earlier tests.
    void enterActsAsDoubleClick() {
        prepare(QStringLiteral("ab"), 0, 2);
        widgets.TreeView[0]->setFocus();
        widgets.TreeView[0]->setCurrentItem(entry(1, QStringLiteral("<b></b>")));
        QTest::keyClick(widgets.TreeView[0], Qt::Key_Return);
        QCOMPARE(source->Text(), QStringLiteral("<b>ab</b>"));
    }

    // The settings loader supplies the font for the sample window's text box as strings, which the
    // window parses: "14" becomes the point size and "True" sets bold.
    void sampleOpensTheSourcePack() {
        StartupSettings settings;
        settings.fontName = QStringLiteral("DejaVu Sans Mono");
        settings.fontSize = QStringLiteral("14");
        settings.fontBold = QStringLiteral("True");
        settings.fontItalic = QStringLiteral("False");
        setSettingsLoader([settings] { return settings; });
        Dialogs::ScriptedBackend dialogs;
        QString name, text, family;
        int size = 0;
        bool bold = false;
        // The scripted backend hands each modal dialog to this callback instead of showing it; the
        // callback records what the sample window shows, presses Command1 and returns the dialog's
        // result.
        dialogs.onModal = [&](QDialog* d) {
            auto* pack = qobject_cast<JAVADHTML*>(d);
            name = pack->Label1->text();
            text = pack->Text1->Text();
            family = pack->Text1->Font().family();
            size = pack->Text1->Font().pointSize();
            bold = pack->Text1->Font().bold();
            pack->Command1->click();
            return pack->result();
        };
        // With "sel" selected between the brackets, accepting the window replaces exactly those
        // three characters with the sample and leaves the brackets around it.
        prepare(QStringLiteral("[sel]"), 1, 3);
        QVERIFY(commands.run(QStringLiteral("V2")));
        // activate is called directly with the found item, skipping the double-click path, after
        // V2 has made the JavaScript palette current.
        palette->activate(TagPalette::JavaScript, entry(2, QStringLiteral("좋은 예제")));
        QCOMPARE(name, QStringLiteral("좋은 예제"));
        const QString sample = QStringLiteral("<script>\r\nvar 인사 = \"안녕\";\r\n</script>\r\n");
        QCOMPARE(text, sample);
        QCOMPARE(family, QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(size, 14);
        QVERIFY(bold);
        QCOMPARE(source->Text(), QStringLiteral("[") + sample + QStringLiteral("]"));

        // A listed sample whose file is missing opens an empty window; OK changes nothing.
        prepare(QStringLiteral("[sel]"), 1, 3);
        // The captured name and text are overwritten by this second dialog, so the checks below
        // see only its values.
        palette->activate(TagPalette::JavaScript, entry(2, QStringLiteral("없는 예제")));
        QCOMPARE(name, QStringLiteral("없는 예제"));
        QCOMPARE(text, QString());
        QCOMPARE(source->Text(), QStringLiteral("[sel]"));
    }

    // An item that no tree holds, named with a parent step, is handed to both sample palettes, and
    // the counter stays 0 because no sample window opens for a refused name.
    void refusedNameNeverOpensAFile() {
        Dialogs::ScriptedBackend dialogs;
        int opened = 0;
        dialogs.onModal = [&](QDialog*) {
            ++opened;
            return int(QDialog::Rejected);
        };
        QTreeWidgetItem outside(QStringList{QStringLiteral("../evil")});
        palette->activate(TagPalette::JavaScript, &outside);
        palette->activate(TagPalette::DynamicHtml, &outside);
        QCOMPARE(opened, 0);
    }

    // A second palette over three bare trees reads the shipped data; only the trees of its Widgets
    // are filled in, and loading is all it is used for.
    void shippedPalettes() {
        TagPalette::Widgets shipped;
        QTreeWidget trees[3];
        for (int i = 0; i < 3; ++i)
            shipped.TreeView[size_t(i)] = &trees[i];
        TagPalette loaded(shipped, kShipped);
        loaded.load();
        // Only lower bounds are checked, so entries can be added freely, and every general entry
        // has to be the comment pair or start with "<" and end with ">".
        QVERIFY(trees[0].topLevelItemCount() >= 100);
        QVERIFY(trees[1].topLevelItemCount() >= 12);
        QVERIFY(trees[2].topLevelItemCount() >= 8);
        for (const QString& tag : entries(&trees[0]))
            QVERIFY2(tag == QLatin1String("<!-- -->") ||
                         (tag.startsWith(QLatin1Char('<')) && tag.endsWith(QLatin1Char('>'))),
                     qPrintable(tag));
        // The list files and samples are real code page 949: they decode without a stray byte
        // and encode back to the same bytes.
        QStringList files = {
            QStringLiteral("/set/starttag.aaa"), QStringLiteral("/set/javasrc.aaa"),
            QStringLiteral("/set/dhtmlsrc.aaa"), QStringLiteral("/set/autotag.aaa"),
            QStringLiteral("/set/eventtag.aaa")};
        // Sample files are found from the loaded entries: the name plus .aaa in /java/ for the
        // JavaScript tree and in /dhtml/ for the dynamic-HTML tree.
        for (const QString& name : entries(&trees[1]))
            files << QStringLiteral("/java/") + name + QStringLiteral(".aaa");
        for (const QString& name : entries(&trees[2]))
            files << QStringLiteral("/dhtml/") + name + QStringLiteral(".aaa");
        for (const QString& file : files) {
            const auto bytes = TextFile::read(kShipped + file);
            QVERIFY2(bytes, qPrintable(file));
            const QString text = CodePage::decode949(*bytes);
            bool lossless = false;
            // The round trip must give back the very same bytes and report lossless, and any
            // character from U+DC80 to U+DCFF fails the file as well.
            QVERIFY2(CodePage::encode949(text, &lossless) == *bytes && lossless, qPrintable(file));
            for (const QChar c : text)
                QVERIFY2(c.unicode() < 0xDC80 || c.unicode() > 0xDCFF, qPrintable(file));
        }
        // Every sample entry has its file.
        for (int k = 1; k < 3; ++k)
            for (const QString& name : entries(&trees[k])) {
                // trees[1] is the JavaScript palette and uses /java/, trees[2] uses /dhtml/,
                // matching the paths built above.
                const QString folder =
                    k == 1 ? QStringLiteral("/java/") : QStringLiteral("/dhtml/");
                QVERIFY2(QFile::exists(kShipped + folder + name + QStringLiteral(".aaa")),
                         qPrintable(name));
            }
    }
};

// With the widgets module linked, QTEST_MAIN creates a QApplication, which the windows, focus and
// mouse tests need.
QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
