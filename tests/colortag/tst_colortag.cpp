// The colour-tag control: defaults and persistence, Entities, Colorize against applying the runs
// one by one, events and progress while colouring, recolouring on navigation keys, entity
// substitution while typing, and Find's arguments.
#include "colorpass.h"
#include "colortag.h"
#include "componenterror.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <limits>

using namespace korvel;

// Progress objects as a host supplies them; the control knows them by class name only.
class ProgressBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Min MEMBER min)
    Q_PROPERTY(int Max MEMBER max)
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    // Both start at −1, so the test can see whether the control set them to 0 and 100.
    int min = -1, max = -1;
    // Records every Value the control writes, in order; value() reads −1 while nothing has been
    // written.
    QList<int> values;
    int value() const { return values.isEmpty() ? -1 : values.last(); }
    void setValue(int v) { values << v; }
};

// Percent-only progress object. Writes above refuseAbove throw ComponentError 380 and are not
// recorded. onPercent runs after each accepted write, so a test can call back into the control in
// the middle of a progress update.
class htPrgBar : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Percent READ percent WRITE setPercent)
public:
    QList<int> values;
    int refuseAbove = 100;
    std::function<void()> onPercent;
    int percent() const { return values.isEmpty() ? -1 : values.last(); }
    void setPercent(int v) {
        if (v > refuseAbove) throw ComponentError(380, QStringLiteral("refused"), {});
        values << v;
        if (onPercent) onPercent();
    }
};

// Has every property a progress object has, but is none of the kinds the control knows.
class ProgressMeter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Min MEMBER min)
    Q_PROPERTY(int Max MEMBER max)
    Q_PROPERTY(int Value MEMBER value)
    Q_PROPERTY(int Percent MEMBER percent)
public:
    // Every field starts at −1, so any write by the control would show.
    int min = -1, max = -1, value = -1, percent = -1;
};

namespace {

// The default scheme as the control's documentation lists it: colour 0x00BBGGRR, bold, italic.
const RunStyle kDefaultTag{0xFF0000, true, false};
const RunStyle kDefaultPropName{0x800000, false, false};
const RunStyle kDefaultPropValue{0x000080, false, false};
const RunStyle kDefaultComment{0x008000, false, true};
const RunStyle kDefaultEntity{0x404040, false, false};

// Checks all five styles, including bold and italic, against the documented defaults.
void compareWithDefaults(const ColorScheme& s) {
    QCOMPARE(s.tag, kDefaultTag);
    QCOMPARE(s.propName, kDefaultPropName);
    QCOMPARE(s.propValue, kDefaultPropValue);
    QCOMPARE(s.comment, kDefaultComment);
    QCOMPARE(s.entity, kDefaultEntity);
}

// Returns an empty string when the file cannot be opened, which callers check for.
QString fixture(const char* name) {
    QFile file(QStringLiteral(KORVEL_FIXTURES "/colortag/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// QTextCursor::charFormat reports the format of the character before the cursor, so the position
// is moved one past the character at offset.
QTextCharFormat formatAt(const RichTextBox* box, int offset) {
    QTextCursor c(box->document());
    c.setPosition(box->positionFromOffset(offset) + 1);
    return c.charFormat();
}

// Compares only colour and boldness; italic is not checked.
bool hasStyle(const RichTextBox* box, int offset, OleColor color, bool bold) {
    const QTextCharFormat f = formatAt(box, offset);
    return f.foreground().color() == toQColor(color) && (f.fontWeight() == QFont::Bold) == bold;
}

// The events carry the character as text with Key_unknown, so the control sees a typed character
// rather than a key code.
void typeChar(QWidget* box, QChar ch) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(box, &release);
}

} // namespace

class TestColorTag : public QObject {
    Q_OBJECT
private slots:
    void newInstanceAndResize();
    void persistence();
    void entitiesRange_data();
    void entitiesRange();
    void colorizeEqualsRunsOneByOne_data();
    void colorizeEqualsRunsOneByOne();
    void schemeChangeWaitsForColorize();
    void colouringIsNoUndoStep();
    void undoTakesTypingWithItsColours();
    void quietWhileColouringWithProgress_data();
    void quietWhileColouringWithProgress();
    void recolouringCheck_data();
    void recolouringCheck();
    void entitySubstitution_data();
    void entitySubstitution();
    void findArguments_data();
    void findArguments();
};

void TestColorTag::newInstanceAndResize() {
    QWidget form;
    QFont formFont(QStringLiteral("DejaVu Serif"), 13);
    form.setFont(formFont);
    ColorTag tag(&form);
    // The default text, compared exactly as the control returns it.
    QCOMPARE(tag.Text(), QStringLiteral("Z - UVAR Ovizev"));
    QCOMPARE(tag.Font().family(), formFont.family());
    QCOMPARE(tag.Font().pointSizeF(), formFont.pointSizeF());
    // Until a font of its own is given, it keeps following the form's font.
    formFont.setPointSize(15);
    form.setFont(formFont);
    // The new point size shows up without anything being set on the control.
    QCOMPARE(tag.Font().pointSizeF(), 15.0);
    compareWithDefaults(tag.scheme());
    // Red, green and blue of the tag colour: blue.
    QCOMPARE(toQColor(tag.scheme().tag.color), QColor(0, 0, 255));
    QCOMPARE(tag.Entities(), 62);
    QVERIFY(tag.AutoColorize() && tag.Silent() && !tag.HideSelection());
    QCOMPARE(tag.BackColor(), 0x80000005u);

    form.show();
    tag.resize(333, 123);
    // After the resize, the inner text box fills the control's contents rectangle.
    QCOMPARE(tag.box()->geometry(), tag.contentsRect());
    QCOMPARE(tag.box()->objectName(), QStringLiteral("rtfHTML"));
}

// WriteProperties writes only values that differ from the defaults, so a fresh control leaves the
// bag empty.
void TestColorTag::persistence() {
    QWidget form;
    ColorTag tag(&form);
    MemoryPropertyBag bag;
    // A disabled form does not make the control's own state differ from its default.
    form.setEnabled(false);
    tag.WriteProperties(bag);
    QVERIFY2(bag.keys().isEmpty(), qPrintable(bag.keys().join(u',')));
    form.setEnabled(true);

    QPixmap icon(8, 8);
    icon.fill(Qt::red);
    QFont font(QStringLiteral("DejaVu Sans Mono"), 17);
    font.setBold(true);
    tag.SetTagColor(0x123456);
    tag.SetCommentItalic(false);
    tag.SetEntities(0);
    tag.SetSilent(false);
    tag.SetFont(font);
    tag.SetMouseIcon(icon);
    tag.SetMousePointer(99);
    tag.SetRightMargin(99999);
    tag.SetText(QStringLiteral("<b>saved</b>"));
    tag.WriteProperties(bag);
    // Sorted so the comparison does not depend on the order in which keys are written; the nine
    // setters above give exactly these nine keys.
    QStringList keys = bag.keys();
    keys.sort();
    QCOMPARE(keys, QStringList({"CommentItalic", "Entities", "Font", "MouseIcon", "MousePointer",
                                "RightMargin", "Silent", "TagColor", "Text"}));

    ColorTag loaded(&form);
    loaded.ReadProperties(bag);
    QCOMPARE(loaded.TagColor(), 0x123456u);
    QVERIFY(!loaded.CommentItalic() && !loaded.Silent());
    QCOMPARE(loaded.Entities(), 0);
    QCOMPARE(loaded.Font().family(), font.family());
    QVERIFY(loaded.Font().bold());
    QCOMPARE(loaded.MouseIcon().size(), QSize(8, 8));
    QCOMPARE(loaded.RightMargin(), 99999.0f);
    QCOMPARE(loaded.Text(), QStringLiteral("<b>saved</b>"));

    // Missing keys give the defaults back.
    loaded.ReadProperties(MemoryPropertyBag());
    compareWithDefaults(loaded.scheme());
    QCOMPARE(loaded.Entities(), 62);
    QCOMPARE(loaded.Text(), QStringLiteral("Z - UVAR Ovizev"));
    // With no Font key, the font reverts to the form's font.
    QCOMPARE(loaded.Font().toString(), form.font().toString());
    MemoryPropertyBag again;
    loaded.WriteProperties(again);
    // Once everything is back at its default, writing gives an empty bag again.
    QVERIFY(again.keys().isEmpty());

    // A damaged bag still loads; the refused value keeps the current one.
    MemoryPropertyBag damaged;
    // Entities 99 is out of the 0 to 63 range that entitiesRange accepts, so it is refused.
    // TagBold is of the right kind and is applied. The other values are of the wrong kind, and the
    // image data cannot be decoded.
    damaged.setValues({{"Entities", 99},
                       {"TagBold", false},
                       {"TagColor", "blue"},
                       {"MaxLength", "none"},
                       {"Text", QVariantList{1, 2}},
                       {"MouseIcon", QByteArray("\x89PNG\r\n broken")}});
    loaded.ReadProperties(damaged);
    QCOMPARE(loaded.Entities(), 62);
    QVERIFY(!loaded.TagBold());
    // Values of the wrong kind read as missing ones.
    QCOMPARE(loaded.TagColor(), 0xFF0000u);
    QCOMPARE(loaded.MaxLength(), 0);
    QCOMPARE(loaded.Text(), QStringLiteral("Z - UVAR Ovizev"));
    QVERIFY(loaded.MouseIcon().isNull());
}

void TestColorTag::entitiesRange_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("0") << 0 << true;
    QTest::newRow("63") << 63 << true;
    QTest::newRow("64") << 64 << false;
    QTest::newRow("-1") << -1 << false;
}

void TestColorTag::entitiesRange() {
    QFETCH(int, value);
    QFETCH(bool, accepted);
    // Setting 5 first lets a refused value be seen to leave the old value in place.
    ColorTag tag;
    tag.SetEntities(5);
    try {
        tag.SetEntities(value);
        QVERIFY(accepted);
        QCOMPARE(tag.Entities(), value);
    } catch (const ComponentError& e) {
        QVERIFY(!accepted);
        // A refused value raises error number 5 with the control's name as its source.
        QCOMPARE(e.number(), 5);
        QCOMPARE(e.source(), QStringLiteral("ColorTag"));
        QCOMPARE(tag.Entities(), 5);
    }
    // Through the meta-object system, as hosts call it, the error arrives the same way.
    if (!accepted) QVERIFY_THROWS_EXCEPTION(ComponentError, tag.setProperty("Entities", value));
}

// start and end are 1-based positions, with 0 meaning the default, the same as Colorize takes
// them.
void TestColorTag::colorizeEqualsRunsOneByOne_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::newRow("whole text") << 0 << 0;
    QTest::newRow("middle, from a line break") << 52 << 400;
    QTest::newRow("entity past the end") << 0 << 76;
    QTest::newRow("reversed") << 30 << 10;
    // Ranges that end where the scan looks past them, in the middle of the text.
    const QString crlf = fixture("sample.html").replace(QLatin1String("\n"), QLatin1String("\r\n"));
    const int title = int(crlf.indexOf(QLatin1String("<title>"))) + 1;
    QTest::newRow("ends on an entity's &")
        << title << int(crlf.indexOf(QLatin1String("&amp;"))) + 1;
    QTest::newRow("ends on the < of <script")
        << title << int(crlf.indexOf(QLatin1String("<script"))) + 1;
    QTest::newRow("ends on an & whose ; is on the next line")
        << title << int(crlf.indexOf(QLatin1String("&\r\n;"))) + 1;
    // indexOf finds the '\r', so + 2 puts the end on the '\n' of the pair.
    QTest::newRow("ends on a line break")
        << title << int(crlf.indexOf(QLatin1String("\r\n<!--"))) + 2;
}

void TestColorTag::colorizeEqualsRunsOneByOne() {
    QFETCH(int, start);
    QFETCH(int, end);
    const QString text = fixture("sample.html");
    QVERIFY(!text.isEmpty());
    QFont font(QStringLiteral("DejaVu Sans"), 11);

    ColorTag tag;
    tag.SetFont(font);
    tag.SetText(text);
    // A selection is set first to show that Colorize puts it back afterwards.
    tag.SetSelStart(7);
    tag.SetSelLength(5);
    tag.Colorize(start, end);
    QCOMPARE(tag.SelStart(), 7);
    QCOMPARE(tag.SelLength(), 5);

    // The same pass done the slow way: base format, then every run through the selection.
    RichTextBox ref;
    ref.SetFont(font);
    ref.SetText(text);
    const QString crlf = ref.Text();
    // Mirrors the defaults: start 0 means position 1 and end 0 means the last character.
    const int s = start == 0 ? 1 : start;
    const int e = end == 0 ? int(crlf.size()) : end;
    // SelStart is 0-based, so one is taken off. The length counts both ends, and a reversed range
    // such as 30 to 10 gives a length of 0 instead of a negative one.
    ref.SetSelStart(s - 1);
    ref.SetSelLength(std::max(0, e - s + 1));
    // The base format is applied only when the range is not reversed.
    if (e >= s) {
        ref.SetSelFontName(font.family());
        ref.SetSelFontSize(font.pointSizeF());
        ref.SetSelColor(0x80000008);
        ref.SetSelBold(false);
        ref.SetSelItalic(false);
    }
    // Each run is applied in scan order, one attribute at a time through the selection, so later
    // runs overwrite earlier ones as they do in the control.
    for (const ColorRun& run : colorRuns(crlf.toStdU16String(), start, end, tag.scheme())) {
        ref.SetSelStart(run.start);
        ref.SetSelLength(run.length);
        ref.SetSelBold(run.style.bold);
        ref.SetSelItalic(run.style.italic);
        ref.SetSelColor(run.style.color);
    }
    // Comparing the RTF compares fonts, colours and boldness all at once.
    QCOMPARE(tag.TextRTF(), ref.TextRTF());
}

// Changing the scheme does not touch text already coloured; only the next Colorize uses it.
// Offsets 3 and 8 are the 'h' of the name and the 'x' of the value.
void TestColorTag::schemeChangeWaitsForColorize() {
    ColorTag tag;
    tag.SetText(QStringLiteral("<a href=x>"));
    tag.Colorize();
    QVERIFY(hasStyle(tag.box(), 1, 0xFF0000, true));
    tag.SetTagColor(0x00FF00);
    tag.SetTagBold(false);
    QVERIFY(hasStyle(tag.box(), 1, 0xFF0000, true));
    tag.Colorize();
    QVERIFY(hasStyle(tag.box(), 1, 0x00FF00, false));
    QVERIFY(hasStyle(tag.box(), 3, 0x800000, false));
    QVERIFY(hasStyle(tag.box(), 8, 0x000080, false));
}

void TestColorTag::colouringIsNoUndoStep() {
    // Colouring a text just put in leaves nothing for Ctrl+Z to take off.
    ColorTag tag;
    tag.SetText(QStringLiteral("<b>x</b>"));
    tag.Colorize();
    QVERIFY(hasStyle(tag.box(), 1, 0xFF0000, true));
    QVERIFY(!tag.box()->document()->isUndoAvailable());
}

void TestColorTag::undoTakesTypingWithItsColours() {
    ColorTag tag;
    tag.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tag));
    const QString text = QStringLiteral("<i>one\r\n<i>two\r\n<i>three");
    tag.SetText(text);
    tag.Colorize();
    RichTextBox* box = tag.box();
    tag.SetSelStart(tag.GetLineFirstCharIndex(1));
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("<b>"));
    QTest::keyClick(box, Qt::Key_Down);
    const int bOffset = int(text.indexOf(QLatin1String("\r\n<i>three"))) + 1;
    QVERIFY(hasStyle(box, bOffset, 0xFF0000, true));

    QList<int> keys;
    connect(&tag, &ColorTag::KeyDown, [&keys](int& key, int&) { keys << key; });
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_End);
    // A single undo takes back both the typed tag and the colouring done for it, leaving the
    // original text.
    QTest::keySequence(box, QKeySequence::Undo);
    QCOMPARE(tag.Text(), text);
    QCOMPARE(keys.last(), int('Z')); // the host still sees the key
    // Moving on after the undo keeps what there is to redo.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keySequence(box, QKeySequence::Redo);
    // The tag comes back at the start of "\r\n<i>three" together with its colour.
    QCOMPARE(tag.Text(), QString(text).insert(bOffset - 1, QLatin1String("<b>")));
    QVERIFY(hasStyle(box, bOffset, 0xFF0000, true));

    // Undo on the box's own menu does the same.
    tag.SetAutoVerbMenu(true);
    QTimer::singleShot(0, [] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        if (QAction* undo = menu->findChild<QAction*>(QStringLiteral("edit-undo"))) undo->trigger();
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                box->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(box->viewport(), &menuEvent);
    QCOMPARE(tag.Text(), text);
}

void TestColorTag::quietWhileColouringWithProgress_data() {
    QTest::addColumn<bool>("htKind");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("firstPercent");
    // With 1000 characters, the first percentage after the reset is 1 from the start of the text,
    // and 90 when starting at position 900.
    QTest::newRow("ProgressBar") << false << 0 << 1;
    QTest::newRow("htPrgBar") << true << 0 << 1;
    QTest::newRow("late start") << false << 900 << 90;
}

void TestColorTag::quietWhileColouringWithProgress() {
    QFETCH(bool, htKind);
    QFETCH(int, start);
    QFETCH(int, firstPercent);
    ColorTag tag;
    QString text;
    // The text is exactly 1000 characters, so each character is one tenth of a percent.
    while (text.size() < 1000)
        text += QStringLiteral("<p a=1>x &amp; y</p>");
    text.truncate(1000);
    tag.SetText(text);
    ProgressBar bar;
    htPrgBar ht;
    tag.SetProgressBar(htKind ? static_cast<QObject*>(&ht) : &bar);

    int events = 0;
    auto count = [&events] { ++events; };
    connect(&tag, &ColorTag::Change, count);
    connect(&tag, &ColorTag::Click, count);
    connect(&tag, &ColorTag::KeyDown, count);
    connect(&tag, &ColorTag::KeyPress, count);
    connect(&tag, &ColorTag::KeyUp, count);
    QSignalSpy selChanges(&tag, SIGNAL(SelChange()));
    tag.SetSelStart(500);
    // Moving the selection raises exactly one SelChange, so any further count would come from
    // Colorize.
    QCOMPARE(selChanges.count(), 1);
    tag.Colorize(start, 1000);
    QCOMPARE(events, 0);
    QCOMPARE(selChanges.count(), 1);
    QCOMPARE(tag.SelStart(), 500);
    QVERIFY(!tag.isBusy());

    const QList<int> values = htKind ? ht.values : bar.values;
    QCOMPARE(values.value(0), 0);
    QCOMPARE(values.value(1), firstPercent);
    QCOMPARE(values.last(), 100);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    // The values are 0, then each percentage from firstPercent to 100 once: 102 values from the
    // start, 13 from position 900.
    QCOMPARE(values.size(), 100 - firstPercent + 2);
    // Only the object with Min and Max has its range set, to 0 and 100.
    if (!htKind) QVERIFY(bar.min == 0 && bar.max == 100);

    // An end far past the text still finishes at 100 without overflowing.
    bar.values.clear();
    ht.values.clear();
    tag.Colorize(1, std::numeric_limits<int>::max());
    QCOMPARE((htKind ? ht.values : bar.values).last(), 100);

    // A progress object that fails only loses its updates; the colouring goes on to the end.
    if (htKind) {
        ht.values.clear();
        // Percentages above 50 throw. The last recorded value is 50, yet the last closing tag is
        // still coloured and the control is no longer busy, so the exception does not stop
        // Colorize.
        ht.refuseAbove = 50;
        tag.SetText(text);
        tag.Colorize();
        QCOMPARE(ht.values.last(), 50);
        QVERIFY(
            hasStyle(tag.box(), int(text.lastIndexOf(QLatin1String("</p>"))) + 1, 0xFF0000, true));
        QVERIFY(!tag.isBusy());

        // Colouring again from inside a progress update leaves the outer pass busy and frozen.
        bool outerQuiet = false;
        bool nested = false;
        // The exchange lets only the first update start a nested pass. The check is made after the
        // nested Colorize returns, while the outer pass is still running.
        ht.onPercent = [&] {
            if (std::exchange(nested, true)) return;
            tag.Colorize(1, 10);
            outerQuiet = tag.isBusy() && !tag.box()->updatesEnabled();
        };
        tag.Colorize();
        QVERIFY(outerQuiet);
        QVERIFY(!tag.isBusy() && tag.box()->updatesEnabled());
    }

    // Any other object means no progress, even one with the same properties under another class
    // name, and a deleted one is forgotten.
    QObject other;
    tag.SetProgressBar(&other);
    tag.Colorize();
    // setProperty with a name the object does not declare would add a dynamic property, so an
    // empty list shows that nothing was written to it.
    QVERIFY(other.dynamicPropertyNames().isEmpty());
    ProgressMeter lookalike;
    tag.SetProgressBar(&lookalike);
    tag.Colorize();
    QCOMPARE(lookalike.min, -1);
    QCOMPARE(lookalike.max, -1);
    QCOMPARE(lookalike.value, -1);
    QCOMPARE(lookalike.percent, -1);
    {
        ProgressBar gone;
        tag.SetProgressBar(&gone);
    }
    // The object was destroyed at the end of the block; after Colorize the control reports no
    // progress object.
    tag.Colorize();
    QCOMPARE(tag.ProgressBar(), nullptr);
}

void TestColorTag::recolouringCheck_data() {
    QTest::addColumn<int>("line"); // 0-based line the tag is typed at the end of
    // "down", "up" or "click" (onto the next line); "ime click" types through the input method
    // right after a navigation key, then clicks.
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("autoColorize");
    QTest::addColumn<QString>("coloured"); // the lines whose leading tag gets coloured
    // Down colours the lines left behind; up colours from the caret's new line through the
    // edited one.
    QTest::newRow("down") << 2 << "down" << true << "2";
    QTest::newRow("up") << 2 << "up" << true << "12";
    // Selecting upwards keeps the caret at the top of the selection after the recolouring.
    QTest::newRow("shift up") << 2 << "shift up" << true << "12";
    // Typing on the last line and pressing Up colours nothing.
    QTest::newRow("up from the last line") << 3 << "up" << true << "";
    QTest::newRow("mouse click") << 2 << "click" << true << "";
    QTest::newRow("input method, then click") << 2 << "ime click" << true << "";
    QTest::newRow("AutoColorize off") << 2 << "down" << false << "";
}

void TestColorTag::recolouringCheck() {
    QFETCH(int, line);
    QFETCH(QString, move);
    QFETCH(bool, autoColorize);
    QFETCH(QString, coloured);
    ColorTag tag;
    tag.resize(400, 300);
    tag.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tag));
    tag.SetAutoColorize(autoColorize);
    tag.SetText(QStringLiteral("<i>one\r\n<i>two\r\n<i>three\r\n<i>four"));
    RichTextBox* box = tag.box();

    // Caret onto the line, then type at its end.
    if (move == "ime click") {
        tag.SetSelStart(tag.GetLineFirstCharIndex(line + 1) - 3);
        QTest::keyClick(box, Qt::Key_Right);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("<b>"));
        QApplication::sendEvent(box, &commit);
    } else {
        tag.SetSelStart(tag.GetLineFirstCharIndex(line));
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("<b>"));
    }
    // The caret sits after "<b>", so two characters back is the 'b'. The check that follows
    // confirms that typing alone does not colour it.
    const int bOffset = tag.SelStart() - 2;
    QCOMPARE(tag.Text().mid(bOffset, 1), QStringLiteral("b"));
    QVERIFY(!hasStyle(box, bOffset, 0xFF0000, true));

    QSignalSpy selChanges(&tag, SIGNAL(SelChange()));
    if (move.endsWith(QLatin1String("click"))) {
        QTextCursor next(box->document()->findBlockByNumber(line + 1));
        // Clicks in the middle of the caret rectangle at the start of the next line.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(next).center());
    } else {
        QTest::keyClick(box, move == "down" ? Qt::Key_Down : Qt::Key_Up,
                        move == "shift up" ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCOMPARE(tag.GetLineSelected(), move.endsWith(QLatin1String("up")) ? line - 1 : line + 1);
    QString tagged;
    // Offset + 1 on each line is the 'i' of its leading "<i>", which has the tag style only once
    // that line has been coloured.
    for (int l = 0; l < tag.GetLineCount(); ++l)
        if (hasStyle(box, tag.GetLineFirstCharIndex(l) + 1, 0xFF0000, true))
            tagged += QString::number(l);
    QCOMPARE(tagged, coloured);
    QCOMPARE(hasStyle(box, bOffset, 0xFF0000, true), coloured.contains(QString::number(line)));
    // The move, along with any recolouring it starts, raises exactly one SelChange.
    QCOMPARE(selChanges.count(), 1);
    QVERIFY(!tag.isBusy());
    if (move == "shift up") {
        // The selection goes on growing upwards from where it started.
        QCOMPARE(box->textCursor().anchor(), box->positionFromOffset(bOffset + 2));
        QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(tag.GetLineSelected(), line - 2);
        QCOMPARE(box->textCursor().anchor(), box->positionFromOffset(bOffset + 2));
    }
}

void TestColorTag::entitySubstitution_data() {
    QTest::addColumn<int>("entities");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("inserted");
    // The rows show that the quote needs the lowest bit (62 lacks it, 63 has it), that sharp s
    // needs 32 (31 lacks it), and that u umlaut is replaced with 16 alone.
    QTest::newRow("a umlaut") << 62 << QChar(0xE4) << "&auml;";
    QTest::newRow("capital A umlaut") << 62 << QChar(0xC4) << "&Auml;";
    QTest::newRow("o umlaut") << 62 << QChar(0xF6) << "&ouml;";
    QTest::newRow("capital O umlaut") << 62 << QChar(0xD6) << "&Ouml;";
    QTest::newRow("u umlaut") << 16 << QChar(0xFC) << "&uuml;";
    QTest::newRow("capital U umlaut") << 16 << QChar(0xDC) << "&Uuml;";
    QTest::newRow("sharp s") << 62 << QChar(0xDF) << "&szlig;";
    QTest::newRow("section") << 62 << QChar(0xA7) << "&sect;";
    QTest::newRow("quote kept") << 62 << QChar(u'"') << "\"";
    QTest::newRow("quote with 63") << 63 << QChar(u'"') << "&quot;";
    QTest::newRow("bit not set") << 1 << QChar(0xE4) << QString(QChar(0xE4));
    QTest::newRow("sharp s without bit 32") << 31 << QChar(0xDF) << QString(QChar(0xDF));
    QTest::newRow("none") << 0 << QChar(0xFC) << QString(QChar(0xFC));
}

void TestColorTag::entitySubstitution() {
    QFETCH(int, entities);
    QFETCH(QChar, typed);
    QFETCH(QString, inserted);
    ColorTag tag;
    tag.SetText(QStringLiteral("ab"));
    tag.SetSelStart(1);
    tag.SetEntities(entities);
    QSignalSpy changes(&tag, SIGNAL(Change()));
    QList<int> presses;
    connect(&tag, &ColorTag::KeyPress, [&presses](int& key) { presses << key; });
    // Sent as a typed character, so the replacement happens on the key press.
    typeChar(tag.box(), typed);
    QCOMPARE(tag.Text(), QStringLiteral("a") + inserted + QStringLiteral("b"));
    QCOMPARE(tag.SelStart(), 1 + int(inserted.size()));
    QVERIFY(changes.count() >= 1);
    // The host sees the key swallowed when it was replaced.
    QCOMPARE(presses, QList<int>{inserted.size() > 1 ? 0 : int(typed.unicode())});
}

void TestColorTag::findArguments_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("found");
    // In "abcabcabc" the matches begin at indices 0, 3 and 6. From caret 4 the next match is at 6,
    // and with start 4 and end 5 there is no room for one, which gives −1.
    QTest::newRow("start and end omitted: from the caret") << 4 << 0 << 0 << 6;
    QTest::newRow("start 5, end omitted: to the end") << 0 << 5 << 0 << 6;
    QTest::newRow("start omitted, end given") << 1 << 0 << 9 << 3;
    QTest::newRow("both given, no room") << 0 << 4 << 5 << -1;
}

void TestColorTag::findArguments() {
    QFETCH(int, caret);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, found);
    ColorTag tag;
    tag.SetText(QStringLiteral("abcabcabc"));
    tag.SetSelStart(caret);
    // Find returns a QVariant, which is read as an int for the comparison.
    QCOMPARE(tag.Find(QStringLiteral("abc"), start, end).toInt(), found);
}

// Unlike the other test files, this one uses widgets, so a full application object is created.
QTEST_MAIN(TestColorTag)
#include "tst_colortag.moc"
