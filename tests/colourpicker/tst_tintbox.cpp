// The picker used directly by C++: properties, saved settings, activation, the palette, the
// menu, the dialogs, conversions and the painted face.
#include "colours.h"
#include "facepainter.h"
#include "keycodes.h"
#include "palette.h"
#include "propertypage.h"
#include "rgbdialog.h"
#include "systemdialog.h"
#include "tintbox5_testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "whenready.h"

using namespace tintbox;
using Probe = TintBoxProbe;

namespace {

const QString kFixtures = QStringLiteral(KORVEL_FIXTURES "/colourpicker/");

// Returns the picker's palette window only while it exists and is shown, otherwise nullptr. Every
// palette test passes it as the first argument of whenReady, and the callback then receives the
// non-null widget and casts it to frmPalette, so the checks run only once the drop-down is
// actually up.
QWidget* visiblePalette(otxColourPicker* p) {
    return Probe::palette(*p) && Probe::palette(*p)->isVisible() ? Probe::palette(*p) : nullptr;
}

// Centre of palette cell `index` in the palette window's coordinates.
QPoint cellCentre(frmPalette* pal, int index) {
    // Cell rectangles are kept in the palette model's own coordinates, which start inside the
    // frame. Adding kPaletteBorder on both axes turns them into the palette widget's coordinates.
    // For example, a cell centred at (12, 12) in the model is clicked at (12 + kPaletteBorder, 12
    // + kPaletteBorder).
    return pal->model()->cell(index).rect().center().toPoint() +
           QPoint(kPaletteBorder, kPaletteBorder);
}

// ORing in 0xFF000000 forces the alpha byte to opaque. A face pixel then compares equal to a qRgb
// value, which always carries full alpha, whatever the face image stores in its alpha channel.
QRgb px(const otxColourPicker& p, int x, int y) {
    return Probe::face(p).pixel(x, y) | 0xFF000000u;
}

// A shown top-level window holding one picker named "As1" at (20, 20), 80 by 22. Tests that need
// real focus, cursor tracking, shortcuts or screen placement use it. The QVERIFY inside the
// constructor only returns from the constructor on failure. The failure is still recorded, but the
// calling test goes on.
struct Host {
    QWidget window;
    otxColourPicker* picker;
    // The picker is a child of the window, so destroying the Host destroys the picker with it. The
    // raw pointer must never be deleted separately.
    Host() : picker(new otxColourPicker(&window)) {
        window.resize(300, 200);
        picker->setObjectName(QStringLiteral("As1"));
        picker->setGeometry(20, 20, 80, 22);
        window.show();
        // Waiting for exposure makes the later synthetic mouse and key events reach a mapped
        // widget rather than being dropped.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// The offscreen platform cannot raise windows or grab the mouse; the palette asks anyway.
QtMessageHandler g_previousHandler = nullptr;
// Drops only the messages that begin with the given prefix and hands every other message,
// unchanged, to the handler that was installed before it.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    g_previousHandler(type, context, message);
}

} // namespace

// Each slot named X_data fills rows that QFETCH reads back in the slot X, which runs once per row.
// The QTemporaryDir member lives for the whole run, so the user-scope INI settings written by the
// tests land in it.
class TintBoxTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private slots:
    void initTestCase() {
        // Runs once before any test. Redirecting the IniFormat UserScope path sends every
        // QSettings opened that way, such as the custom-colour store in customColourList, into the
        // temporary directory instead of the real user profile. Only the INI format is redirected.
        g_previousHandler = qInstallMessageHandler(quietHandler);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }
    // Runs after every test function and every data row. It clears the fake system colour dialog,
    // so one test's hook never answers another test's dialog. systemDialogCustomColours relies on
    // an empty hook bringing back the real QColorDialog.
    void cleanup() { setSystemColourDialogHook({}); }

    void defaultsAndErrors_data();
    void defaultsAndErrors();
    void directSettersThrow();
    void captionFollowsNameAndFont();
    void persistence();
    void persistenceKeepsOutOfRangeValues();
    void settingColorRaisesNoEvent();
    void eventOrderAndCancel_data();
    void eventOrderAndCancel();
    void mouseActivation();
    void keyboardActivation_data();
    void keyboardActivation();
    void hostCanRewriteKeyCode();
    void accessKey_data();
    void accessKey();
    void customColourList();
    void paletteLayout_data();
    void paletteLayout();
    void paletteCurrentMarkAndCustomColour();
    void paletteClosesWithoutPick_data();
    void paletteClosesWithoutPick();
    void paletteExtendedSelectAndEnhanced();
    void paletteMovedInsideScreen_data();
    void paletteMovedInsideScreen();
    void paletteScrollsThousandsOfCustomColours();
    void paletteFileErrors_data();
    void paletteFileErrors();
    void paletteFileColours();
    void colourMenu();
    void conversions_data();
    void conversions();
    void hexErrors();
    void rgbDialogSpinAndCancel();
    void rgbDialogPickerStyle();
    void systemDialogCustomColours();
    void faceColourArea_data();
    void faceColourArea();
    void faceBorders_data();
    void faceBorders();
    void facePushedDisabledEnhanced();
    void ownerDraw();
    void propertyPageApply();
    void versionText_data();
    void versionText();

    void disabledTheQtWay_data();
    void disabledTheQtWay();
    void fontGivenAsWidget();
    void keyCodes_data();
    void keyCodes();
    void keyEventsForEveryKey();
    void mouseDownAsTheHostLeftIt_data();
    void mouseDownAsTheHostLeftIt();
    void spaceLetGoWhenFocusLeaves();
    void rgbDialogValueBoxes_data();
    void rgbDialogValueBoxes();
    void systemDialogExpandedOrNot_data();
    void systemDialogExpandedOrNot();
    void propertyPageSampleFollowsFields_data();
    void propertyPageSampleFollowsFields();
    void propertyPageNothingClipped();
    void enhancedCaptionWhole_data();
    void enhancedCaptionWhole();
    void builtInColourSets();
};

// ---- properties ----

void TintBoxTest::defaultsAndErrors_data() {
    // Columns: the property name as read through QObject::property, its expected default (an
    // invalid QVariant skips that check), a value the setter must reject (invalid means the
    // property has no rejection case), and the error number it must report.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("bad");
    QTest::addColumn<int>("error");
    // The invalid QVariant used as "nothing to check" in both the default and the bad-value
    // columns.
    const QVariant none;
    QTest::newRow("Redraw") << "Redraw" << QVariant(true) << none << 0;
    QTest::newRow("PaletteFile16")
        << "PaletteFile16" << QVariant(QString()) << QVariant("/no/such.pal") << 53;
    QTest::newRow("PaletteFile256")
        << "PaletteFile256" << QVariant(QString()) << QVariant("/nope") << 53;
    QTest::newRow("DialogCaption") << "DialogCaption" << QVariant("Browse Colour") << none << 0;
    QTest::newRow("AllowExtendedSelect") << "AllowExtendedSelect" << QVariant(true) << none << 0;
    QTest::newRow("PickerStyle") << "PickerStyle" << QVariant(1) << QVariant(8) << 380;
    // Values with the top bit set do not fit in int, so they are cast from unsigned. hexErrors
    // shows the picker treating such values as system colours resolved through the application
    // palette, not as RGB.
    QTest::newRow("ForeColor") << "ForeColor" << QVariant(int(0x80000008u)) << none << 0;
    QTest::newRow("Color") << "Color" << QVariant(0xFFFFFF) << none << 0;
    QTest::newRow("DropDownMaskColor") << "DropDownMaskColor" << QVariant(0xFF00FF) << none << 0;
    QTest::newRow("Style") << "Style" << QVariant(3) << QVariant(5) << 380;
    QTest::newRow("BackColor") << "BackColor" << QVariant(int(0x8000000Fu)) << none << 0;
    QTest::newRow("HighlightColor") << "HighlightColor" << QVariant(int(0x80000014u)) << none << 0;
    QTest::newRow("HighlightDkColor")
        << "HighlightDkColor" << QVariant(int(0x80000016u)) << none << 0;
    QTest::newRow("ShadowColor") << "ShadowColor" << QVariant(int(0x80000010u)) << none << 0;
    QTest::newRow("ShadowDkColor") << "ShadowDkColor" << QVariant(int(0x80000015u)) << none << 0;
    QTest::newRow("BorderStyle") << "BorderStyle" << QVariant(2) << QVariant(3) << 380;
    QTest::newRow("OwnerDrawMode") << "OwnerDrawMode" << QVariant(0) << QVariant(2) << 380;
    // FontSize has no fixed default because it follows the host's font. Only its rejection of a
    // negative size is checked.
    QTest::newRow("FontSize") << "FontSize" << QVariant() << QVariant(-4.0) << 380;
    QTest::newRow("EnhancedColorCaption")
        << "EnhancedColorCaption" << QVariant("None") << none << 0;
    QTest::newRow("ExtendedSelectCaption")
        << "ExtendedSelectCaption" << QVariant("More Colours...") << none << 0;
    QTest::newRow("CustomColorCount") << "CustomColorCount" << QVariant(0) << QVariant(-1) << 380;
    QTest::newRow("EnhancedIsSelected") << "EnhancedIsSelected" << QVariant(false) << none << 0;
    QTest::newRow("MousePointer") << "MousePointer" << QVariant(0) << QVariant(42) << 380;
}

void TintBoxTest::defaultsAndErrors() {
    QFETCH(QString, name);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, bad);
    QFETCH(int, error);
    otxColourPicker p;
    // Properties are looked up by name through the meta-object system, so each row name must match
    // the declared property exactly, case included.
    const QByteArray key = name.toLatin1();
    const QVariant before = p.property(key);
    if (defaultValue.isValid()) QCOMPARE(before, defaultValue);
    if (!bad.isValid()) return;
    // The Error signal's arguments are read by position: 0 is the number, 1 the description and 2
    // the source, as the following comparisons use them.
    QSignalSpy errors(&p, &otxColourPicker::Error);
    p.setProperty(key, bad); // must not throw through Qt
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][0].toInt(), error);
    QCOMPARE(errors[0][2].toString(), QStringLiteral("TintBox5.otxColourPicker"));
    // The number is also kept for hosts that never connect to the signal, so LastErrorNumber must
    // agree with what was emitted.
    QCOMPARE(p.LastErrorNumber(), error);
    QCOMPARE(p.property(key), before); // keeps its old value
    // Only the rows with 53 are palette paths, and for those the description must quote the
    // rejected path in full inside "Cannot find palette '…'".
    if (error == 53)
        QCOMPARE(errors[0][1].toString(), "Cannot find palette '" + bad.toString() + "'");
}

void TintBoxTest::directSettersThrow() {
    otxColourPicker p;
    // With two custom colours, index 3 is past the end and index 0 is below the first entry, since
    // entries are numbered from 1, as CustomColor(1) in customColourList shows. Index 0 reports 9
    // rather than 380.
    p.setCustomColorCount(2);
    try {
        p.setStyle(9);
        QFAIL("no error");
    } catch (const TintBoxError& e) {
        QCOMPARE(e.number(), 380);
        QCOMPARE(e.source(), QStringLiteral("TintBox5.otxColourPicker"));
    }
    // The rejected setStyle(9) leaves the default Style of 3 in place.
    QCOMPARE(p.Style(), 3);
    QVERIFY_THROWS_EXCEPTION(TintBoxError, p.CustomColor(3));
    try {
        p.setCustomColor(0, 1);
        QFAIL("no error");
    } catch (const TintBoxError& e) {
        QCOMPARE(e.number(), 9);
    }
    try {
        p.setFontNothing();
        QFAIL("no error");
    } catch (const TintBoxError& e) {
        QCOMPARE(e.number(), 380);
        QCOMPARE(e.description(), QStringLiteral("Cannot set Font to Nothing"));
    }
    // The host-safe forms record instead of throwing.
    QCOMPARE(p.GetCustomColor(5), 0);
    // With a count of 2, index 5 is out of range. GetCustomColor records 380 and returns 0 instead
    // of throwing. The following successful LetCustomColor resets LastErrorNumber to 0, so a
    // success clears an earlier recorded error.
    QCOMPARE(p.LastErrorNumber(), 380);
    p.LetCustomColor(2, 0x123456);
    QCOMPARE(p.LastErrorNumber(), 0);
    QCOMPARE(p.CustomColor(2), 0x123456);
    // Style sets the background to suit it.
    p.setStyle(otxColourPicker::cpsyButton);
    // Each style brings its own background. The extended combo's 0x80000005 is the system colour
    // that hexErrors maps to QPalette::Base.
    QCOMPARE(p.BackColor(), int(0x8000000Fu));
    p.setStyle(otxColourPicker::cpsyComboBoxExtended);
    QCOMPARE(p.BackColor(), int(0x80000005u));
    // Version is read only.
    const QString version = p.Version();
    // Writing through the property system must leave the version text exactly as it was read.
    p.setProperty("Version", "9.9");
    QCOMPARE(p.Version(), version);
}

void TintBoxTest::captionFollowsNameAndFont() {
    QWidget host;
    QFont ambient(QStringLiteral("Serif"), 13);
    host.setFont(ambient);
    auto* p = new otxColourPicker(&host);
    p->setObjectName(QStringLiteral("As7"));
    // Caption starts as the object name even when the name is set after construction, and the font
    // is taken from the host widget's font.
    QCOMPARE(p->Caption(), QStringLiteral("As7"));
    QCOMPARE(p->Font().pointSize(), 13);
    // Making the font bold keeps the inherited point size; FontSize still reads 13.
    p->setFontBold(true);
    QVERIFY(p->Font().bold());
    QCOMPARE(p->FontSize(), 13.0);
    p->setProperty("Font", QVariant()); // "Nothing"
    // An invalid QVariant stands for setting the font to nothing. It is refused with 380, and the
    // bold font set before stays.
    QCOMPARE(p->LastErrorNumber(), 380);
    QVERIFY(p->Font().bold());
}

// ---- saved settings ----

void TintBoxTest::persistence() {
    QWidget host;
    auto* fresh = new otxColourPicker(&host);
    fresh->setObjectName(QStringLiteral("As1"));
    ListPropertyBag empty;
    // A picker that still holds every default writes no entries at all. Only values that differ
    // from the defaults are stored.
    fresh->WriteProperties(empty);
    QVERIFY2(empty.entries.isEmpty(), "defaults are not stored");

    auto* p = new otxColourPicker(&host);
    p->setObjectName(QStringLiteral("As2"));
    p->setStyle(0);
    p->setBorderStyle(1);
    p->setPickerStyle(2);
    p->setColor(0xE0E0E0);
    p->setCaption(QString());
    // Non-Latin text in the captions checks that the bag carries the strings through unchanged.
    p->setDialogCaption(QStringLiteral("색"));
    p->setExtendedSelectCaption(QStringLiteral("다른색..."));
    p->setCustomColorCount(2);
    p->setCustomColor(1, 0x010203);
    p->setCustomColor(2, 0xFFFFFF); // equals the per-entry default: not written
    ListPropertyBag bag;
    p->WriteProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries)
        keys << e.first;
    // The write order is fixed and is not the order of the setters above. Caption is written even
    // though it is empty, because its default is the object name "As2". Color is written because
    // 0xE0E0E0 differs from the white default.
    QCOMPARE(keys, QStringList({"BorderStyle", "Style", "Color", "Caption", "PickerStyle",
                                "DialogCaption", "CustomColorCount", "CustomColor1",
                                "ExtendedSelectCaption"}));

    // Keys are matched without regard to case, read in their fixed order.
    for (auto& e : bag.entries)
        e.first = e.first.toUpper();
    auto* q = new otxColourPicker(&host);
    q->setObjectName(QStringLiteral("As3"));
    q->ReadProperties(bag);
    QCOMPARE(q->Style(), 0);
    QCOMPARE(q->BorderStyle(), 1);
    QCOMPARE(q->Color(), 0xE0E0E0);
    QCOMPARE(q->Caption(), QString());
    QCOMPARE(q->DialogCaption(), QStringLiteral("색"));
    QCOMPARE(q->CustomColorCount(), 2);
    QCOMPARE(q->CustomColor(2), 0xFFFFFF);
    QCOMPARE(q->BackColor(), int(0x8000000Fu)); // not overwritten by loading Style
    // bag.reads logs every key that ReadProperties asked for, in order, including keys the bag did
    // not hold. The first eight and the last are pinned, so a change in load order shows up here.
    QCOMPARE(bag.reads.mid(0, 8),
             QStringList({"Font", "BorderStyle", "BackColor", "HighlightColor", "HighlightDkColor",
                          "ShadowColor", "ShadowDkColor", "Style"}));
    // One CustomColorN read follows CustomColorCount for each index up to the loaded count. Here
    // the count is 2, so CustomColor1 and CustomColor2 are read, then ExtendedSelectCaption.
    const qsizetype countAt = bag.reads.indexOf("CustomColorCount");
    QCOMPARE(bag.reads.mid(countAt, 4), QStringList({"CustomColorCount", "CustomColor1",
                                                     "CustomColor2", "ExtendedSelectCaption"}));
    QCOMPARE(bag.reads.last(), QStringLiteral("MouseIcon"));

    // The same through the variant-map invokables a loosely bound host uses.
    QVariantMap map;
    // invokeMethod finds the map-returning WriteProperties by name, so it must be invokable
    // through the meta-object system. If it is not, invokeMethod returns false, map stays empty
    // and the next comparison fails.
    QMetaObject::invokeMethod(p, "WriteProperties", Q_RETURN_ARG(QVariantMap, map));
    QCOMPARE(map.value("Color").toInt(), 0xE0E0E0);
    auto* r = new otxColourPicker(&host);
    QMetaObject::invokeMethod(r, "ReadProperties", Q_ARG(QVariantMap, map));
    QCOMPARE(r->PickerStyle(), 2);
    QCOMPARE(r->ExtendedSelectCaption(), QStringLiteral("다른색..."));
}

void TintBoxTest::persistenceKeepsOutOfRangeValues() {
    // The checks below show that ReadProperties stores values the setters would reject with 380,
    // without range checks, and that a key missing from the bag resets its property to the default
    // instead of keeping the current value.
    otxColourPicker p;
    p.resize(80, 22);
    p.setColor(0x123456);
    ListPropertyBag bag;
    // The lower-case "style" key again exercises the case-insensitive lookup.
    bag.entries = {{"style", 9}, {"PickerStyle", 12}, {"BorderStyle", 7}};
    p.ReadProperties(bag);
    QCOMPARE(p.Style(), 9);
    QCOMPARE(p.PickerStyle(), 12);
    QCOMPARE(p.Color(), 0xFFFFFF); // missing "Color" gives white
    // An out-of-range Style must still produce a face image.
    QVERIFY(!Probe::face(p).isNull());
    QSignalSpy change(&p, &otxColourPicker::Change);
    p.ForceClick(); // an unknown picker style picks nothing
    QCOMPARE(change.count(), 0);
}

// ---- events ----

void TintBoxTest::settingColorRaisesNoEvent() {
    // Only a user's pick raises BeforeChange and Change. Assigning Color through the setter or the
    // property system raises neither.
    otxColourPicker p;
    int before = 0;
    // The cancel flag is a reference. A lambda connected on the same thread is called directly, so
    // a handler's write to it reaches the picker.
    connect(&p, &otxColourPicker::BeforeChange, [&](int, bool&) { ++before; });
    QSignalSpy change(&p, &otxColourPicker::Change);
    p.setColor(0x00FF00);
    p.setProperty("Color", 0x0000FF);
    QCOMPARE(p.Color(), 0x0000FF);
    QCOMPARE(before + change.count(), 0);
}

void TintBoxTest::eventOrderAndCancel_data() {
    // Each row picks the one handler that cancels, lists the events expected in order, and gives
    // the resulting Color. 0xFFFFFF is the default Color, so it means nothing was picked.
    QTest::addColumn<bool>("cancelPicker");
    QTest::addColumn<bool>("cancelUser");
    QTest::addColumn<bool>("cancelChange");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("colour");
    QTest::newRow("picked") << false << false << false
                            << QStringList{"BeforePicker", "RequestUserColor", "BeforeChange",
                                           "Change"}
                            << 0x112233;
    QTest::newRow("BeforePicker cancelled")
        << true << false << false << QStringList{"BeforePicker"} << 0xFFFFFF;
    QTest::newRow("host cancels its colour")
        << false << true << false << QStringList{"BeforePicker", "RequestUserColor"} << 0xFFFFFF;
    QTest::newRow("BeforeChange cancelled")
        << false << false << true << QStringList{"BeforePicker", "RequestUserColor", "BeforeChange"}
        << 0xFFFFFF;
}

// With the application picker style, the host supplies the colour through RequestUserColor. The
// int reference arrives holding the current Color and the handler overwrites it. A cancel at any
// step stops every later event and leaves Color alone.
void TintBoxTest::eventOrderAndCancel() {
    QFETCH(bool, cancelPicker);
    QFETCH(bool, cancelUser);
    QFETCH(bool, cancelChange);
    QFETCH(QStringList, events);
    QFETCH(int, colour);
    otxColourPicker p;
    p.resize(80, 22);
    p.setPickerStyle(otxColourPicker::cppsApplication);
    QStringList seen;
    int arrivedWith = -1;
    connect(&p, &otxColourPicker::BeforePicker, [&](int style, bool& cancel) {
        seen << "BeforePicker";
        // BeforePicker reports the picker style about to run. 0 is cppsApplication, set just
        // above.
        QCOMPARE(style, 0);
        cancel = cancelPicker;
    });
    connect(&p, &otxColourPicker::RequestUserColor, [&](int& c, bool& cancel) {
        seen << "RequestUserColor";
        arrivedWith = c;
        c = 0x112233;
        cancel = cancelUser;
    });
    connect(&p, &otxColourPicker::BeforeChange, [&](int c, bool& cancel) {
        seen << "BeforeChange";
        QCOMPARE(c, 0x112233);
        cancel = cancelChange;
    });
    connect(&p, &otxColourPicker::Change, [&](int c) {
        seen << "Change";
        QCOMPARE(c, 0x112233);
    });
    p.ForceClick();
    QCOMPARE(seen, events);
    QCOMPARE(p.Color(), colour);
    // arrivedWith is only set when RequestUserColor ran, and it must have carried the current
    // colour, white.
    if (!cancelPicker) QCOMPARE(arrivedWith, 0xFFFFFF);
    // Whatever step cancelled, the face must not be left drawn pressed once ForceClick returns.
    QVERIFY(!Probe::pushed(p));
}

void TintBoxTest::mouseActivation() {
    Host h;
    otxColourPicker* p = h.picker;
    p->setPickerStyle(otxColourPicker::cppsApplication);
    int requests = 0;
    connect(p, &otxColourPicker::RequestUserColor, [&](int& c, bool&) {
        ++requests;
        c = 0x445566;
    });
    QSignalSpy right(p, &otxColourPicker::RightClick);
    QSignalSpy up(p, &otxColourPicker::MouseUp);

    // A left press pushes the face and gives the picker focus before anything is picked.
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(Probe::pushed(*p));
    QVERIFY(Probe::hasFocus(*p));
    // While the button is held, the face follows the cursor in and out of the control.
    QCursor::setPos(p->mapToGlobal(QPoint(200, 150)));
    QTRY_VERIFY(!Probe::pushed(*p));
    QCursor::setPos(p->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(Probe::pushed(*p));
    // A release away from the control picks nothing, but MouseUp is still raised once.
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(200, 150)); // released outside
    QCOMPARE(requests, 0);
    QVERIFY(!Probe::pushed(*p));
    QCOMPARE(up.count(), 1);

    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(requests, 1);
    QCOMPARE(p->Color(), 0x445566);
    // A right click raises RightClick and does not start the picker, so requests stays at 1 from
    // the left click before it.
    QTest::mouseClick(p, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(right.count(), 1);
    QCOMPARE(requests, 1);

    // The ellipsis part of the extended combo opens the system dialog instead.
    p->setStyle(otxColourPicker::cpsyComboBoxExtended);
    int dialogs = 0;
    // The fake dialog returns the colour it was started with, so the test only counts how often it
    // opens.
    setSystemColourDialogHook([&](QWidget*, int initial, bool, std::array<int, 16>&) {
        ++dialogs;
        return initial;
    });
    // Three pixels in from the right edge lies on the ellipsis part of the extended combo.
    const QPoint ellipsis(p->width() - 3, 10);
    QTest::mousePress(p, Qt::LeftButton, {}, ellipsis);
    QVERIFY(Probe::ellipsisPushed(*p));
    QVERIFY(!Probe::pushed(*p));
    QTest::mouseRelease(p, Qt::LeftButton, {}, ellipsis);
    QCOMPARE(dialogs, 1);
    QCOMPARE(requests, 1);
    QCOMPARE(p->PickerStyle(), 0); // restored

    // A double click: one MouseDown, then DblClick in place of the second.
    int downs = 0;
    QSignalSpy doubles(p, &otxColourPicker::DblClick);
    // The connection handle is kept so the counter, which refers to a local by reference, can be
    // disconnected before the final checks.
    auto countDowns =
        connect(p, &otxColourPicker::MouseDown, [&](int&, int&, int&, int&) { ++downs; });
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(Probe::pushed(*p)); // the second press still presses the face
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(10, 10));
    disconnect(countDowns);
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(downs, 1);
}

void TintBoxTest::keyboardActivation_data() {
    // Style numbers follow the row names: 0 drop-down, 1 button, 3 combo, 4 extended combo. The
    // rows show that Space and Enter open every style tried, Down opens a combo but not a
    // drop-down, F4 opens an extended combo but not a button, and a letter opens nothing.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Space, button") << 1 << int(Qt::Key_Space) << true;
    QTest::newRow("Space, combo") << 3 << int(Qt::Key_Space) << true;
    QTest::newRow("Enter") << 0 << int(Qt::Key_Return) << true;
    QTest::newRow("Down, combo") << 3 << int(Qt::Key_Down) << true;
    QTest::newRow("F4, extended combo") << 4 << int(Qt::Key_F4) << true;
    QTest::newRow("Down, drop-down") << 0 << int(Qt::Key_Down) << false;
    QTest::newRow("F4, button") << 1 << int(Qt::Key_F4) << false;
    QTest::newRow("letter") << 3 << int(Qt::Key_A) << false;
}

void TintBoxTest::keyboardActivation() {
    QFETCH(int, style);
    QFETCH(int, key);
    QFETCH(bool, opens);
    Host h;
    h.picker->setStyle(style);
    h.picker->setPickerStyle(otxColourPicker::cppsApplication);
    int requests = 0;
    connect(h.picker, &otxColourPicker::RequestUserColor, [&](int&, bool& cancel) {
        ++requests;
        // Cancelling keeps Color unchanged; the test only counts whether the picker started.
        cancel = true;
    });
    QTest::keyClick(h.picker, Qt::Key(key));
    QCOMPARE(requests, opens ? 1 : 0);
    // A key click must not leave the face pushed, whether or not it opened the picker.
    QVERIFY(!Probe::pushed(*h.picker));
}

void TintBoxTest::hostCanRewriteKeyCode() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsApplication);
    int requests = 0;
    connect(h.picker, &otxColourPicker::RequestUserColor, [&](int&, bool&) { ++requests; });
    connect(h.picker, &otxColourPicker::KeyDown, [](int& code, int&) {
        // KeyDown passes the code by reference, and the picker acts on what the host leaves in it.
        // Rewriting the code the Down key arrives with to 0 stops Down from opening the default
        // combo, while F4 is untouched and still opens it.
        if (code == 40) code = 0;
    });
    QTest::keyClick(h.picker, Qt::Key_Down);
    QCOMPARE(requests, 0);
    QTest::keyClick(h.picker, Qt::Key_F4);
    QCOMPARE(requests, 1);
}

void TintBoxTest::accessKey_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    // An ampersand marks the next letter as the access key, and a doubled ampersand is a literal
    // one. "A&&B" therefore has no access key and Alt+B does nothing.
    QTest::newRow("&Colour, Alt+C") << "&Colour" << int(Qt::Key_C) << true;
    QTest::newRow("A&&B, Alt+B") << "A&&B" << int(Qt::Key_B) << false;
    QTest::newRow("Gre&y, Alt+Y") << "Gre&y" << int(Qt::Key_Y) << true;
}

void TintBoxTest::accessKey() {
    QFETCH(QString, caption);
    QFETCH(int, key);
    QFETCH(bool, opens);
    Host h;
    auto* other = new QLineEdit(&h.window);
    other->move(150, 20);
    other->show();
    // Window-level shortcuts only fire in the active window, so the window is activated before the
    // key is sent.
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    // Focus is on another widget, so Alt+key has to reach the picker through its access key rather
    // than through its own key handling.
    other->setFocus();
    h.picker->setCaption(caption);
    h.picker->setPickerStyle(otxColourPicker::cppsApplication);
    int requests = 0;
    connect(h.picker, &otxColourPicker::RequestUserColor, [&](int&, bool& c) {
        ++requests;
        c = true;
    });
    QTest::keyClick(other, Qt::Key(key), Qt::AltModifier);
    QCOMPARE(requests, opens ? 1 : 0);
}

void TintBoxTest::customColourList() {
    otxColourPicker p;
    // Adding the same colour twice keeps one entry.
    p.AddCustomColor(0x102030);
    p.AddCustomColor(0x102030);
    QCOMPARE(p.CustomColorCount(), 1);
    p.setCustomColorCount(0);
    p.AddGreyScaleColors();
    // The grey scale adds 16 greys from 0xFFFFFF down in steps of 0x101010. Entry 2 is 0xEFEFEF
    // and entry 16 is 0xFF - 15 × 0x10 = 0x0F in each channel.
    QCOMPARE(p.CustomColorCount(), 16);
    QCOMPARE(p.CustomColor(1), 0xFFFFFF);
    QCOMPARE(p.CustomColor(2), 0xEFEFEF);
    QCOMPARE(p.CustomColor(16), 0x0F0F0F);
    p.setCustomColorCount(18); // grows with 0, keeps the rest
    QCOMPARE(p.CustomColor(16), 0x0F0F0F);
    QCOMPARE(p.CustomColor(18), 0);

    // The per-user store is read, never written; empty values and white are skipped.
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope,
                        QStringLiteral("Ostra Non-QVX User Settings"));
        // Five values go in. The empty value, white and the non-numeric text are skipped, so only
        // 255 and 65280 load, in key order, giving a count of 2.
        store.setValue("CustomColours/0", "255");
        store.setValue("CustomColours/1", "");
        store.setValue("CustomColours/2", QString::number(0xFFFFFF));
        store.setValue("CustomColours/3", "65280");
        store.setValue("CustomColours/4", "rubbish");
    }
    otxColourPicker q;
    q.LoadQVXCustomColors();
    QCOMPARE(q.CustomColorCount(), 2);
    QCOMPARE(q.CustomColor(1), 255);
    QCOMPARE(q.CustomColor(2), 65280);
    // The store is cleared afterwards. paletteExtendedSelectAndEnhanced expects an empty store,
    // whose entries read as white.
    QSettings(QSettings::IniFormat, QSettings::UserScope,
              QStringLiteral("Ostra Non-QVX User Settings"))
        .clear();
}

// ---- the drop-down palette ----

void TintBoxTest::paletteLayout_data() {
    // Picker styles 1, 2 and 3 select the 16, 48 and 256 colour sets. widthTwips is the set's own
    // width, divided by 15 to get pixels: 1350 gives 90, 2535 gives 169 and 4935 gives 329.
    QTest::addColumn<int>("pickerStyle");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("points");
    QTest::newRow("16") << 1 << 4 << 4 << 1350 << "More Colours..." << 9.0;
    QTest::newRow("16, Korean") << 1 << 4 << 4 << 1350 << "다른색..." << 9.0;
    QTest::newRow("16, large font") << 1 << 4 << 4 << 1350 << "More Colours..." << 14.0;
    QTest::newRow("48") << 2 << 6 << 8 << 2535 << "More Colours..." << 9.0;
    QTest::newRow("256") << 3 << 16 << 16 << 4935 << "More Colours..." << 9.0;
}

void TintBoxTest::paletteLayout() {
    QFETCH(int, pickerStyle);
    QFETCH(int, rows);
    QFETCH(int, perRow);
    QFETCH(int, widthTwips);
    Host h;
    h.picker->setPickerStyle(pickerStyle);
    h.picker->setColor(0); // black is in every set: no custom colour row
    QFETCH(QString, caption);
    QFETCH(double, points);
    QFont font = h.picker->font();
    font.setPointSizeF(points);
    h.picker->setFont(font);
    h.picker->setExtendedSelectCaption(caption);
    h.picker->setEnhancedColorCaption(caption);
    QSet<float> tops, lefts;
    int width = 0, height = 0, count = 0;
    float buttonWidth = 0, gridLeft = 0, gridRight = 0;
    // The watcher is armed before ForceClick. ForceClick is expected to return only after the
    // palette has closed, so the callback stores its readings in locals that are checked after the
    // call.
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  count = pal->model()->Count();
                  for (int i = 1; i <= count; ++i) {
                      tops.insert(pal->model()->cell(i).top);
                      lefts.insert(pal->model()->cell(i).left);
                  }
                  width = pal->width();
                  height = pal->height();
                  // extendedIndex is the cell number of the extended-select button. Its width must
                  // grow to fit the caption.
                  buttonWidth = pal->model()->cell(pal->model()->extendedIndex()).width;
                  gridLeft = *std::min_element(lefts.begin(), lefts.end());
                  // The grid's right edge is taken as the rightmost column's left plus 16.
                  gridRight = *std::max_element(lefts.begin(), lefts.end()) + 16;
                  QTest::keyClick(h.picker, Qt::Key_Escape);
              });
    h.picker->ForceClick();
    QCOMPARE(count, rows * perRow);
    QCOMPARE(tops.size(), rows);
    QCOMPARE(lefts.size(), perRow);
    // The set's own width, or wider for a caption that would not fit; the grid in the middle.
    QVERIFY(width >= widthTwips / 15);
    const int captionWidth = QFontMetrics(font).horizontalAdvance(caption);
    QVERIFY2(buttonWidth >= captionWidth + 8,
             qPrintable(QStringLiteral("%1 for %2").arg(buttonWidth).arg(captionWidth)));
    // The grid sits centred in any extra width, within one pixel. For a 120 pixel palette holding
    // the 90 pixel 16-colour set, (120 - 90) / 2 = 15, so gridLeft must be about 19.
    QVERIFY(qAbs((gridLeft - 4) - (width - widthTwips / 15) / 2) <= 1);
    QVERIFY(gridRight <= width - 2 * kPaletteBorder);
    // Rows of 20 pixels from y 4, a separator and the extended-select button, the frame.
    QCOMPARE(height, 4 + rows * 20 + 6 + 20 + 4 + 4 + 2 * kPaletteBorder);
    // The Escape sent from the callback has closed the palette.
    QVERIFY(!Probe::paletteOpen(*h.picker));
}

void TintBoxTest::paletteCurrentMarkAndCustomColour() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsPalette256);
    h.picker->setColor(0);
    int current = -1;
    QImage shown;
    QRect cell2;
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  current = pal->model()->currentIndex();
                  shown = pal->grab().toImage();
                  cell2 = pal->model()->cell(2).rect().toRect().translated(kPaletteBorder,
                                                                           kPaletteBorder);
                  pal->closePalette();
              });
    h.picker->ForceClick();
    // Cell 1 of the 256 set is black, and so are cells 217 to 256. The current mark goes to the
    // first matching cell.
    QCOMPARE(current, 1); // not one of the black cells at the end
    // A cell: its colour inside a sunken edge that keeps all four sides.
    const QPalette colours = Probe::palette(*h.picker)->palette();
    // Cell 2 of the 256 set has the lowest non-zero blue level, 51, so its inside reads qRgb(0, 0,
    // 51).
    QCOMPARE(shown.pixel(cell2.topLeft() + QPoint(1, 1)), qRgb(0, 0, 51));
    QCOMPARE(shown.pixel(cell2.bottomRight() - QPoint(1, 1)), qRgb(0, 0, 51));
    // A sunken edge: the top-left corner pixel takes the palette's Dark colour and the
    // bottom-right takes its Light colour.
    QCOMPARE(shown.pixel(cell2.topLeft()), colours.color(QPalette::Dark).rgb());
    QCOMPARE(shown.pixel(cell2.bottomRight()), colours.color(QPalette::Light).rgb());
    // A colour found in the set adds no custom colour.
    QCOMPARE(h.picker->CustomColorCount(), 0);

    // A colour outside the set is shown once as a custom colour, with the current mark.
    const int odd = rgb(12, 34, 56);
    h.picker->setPickerStyle(otxColourPicker::cppsPalette16);
    h.picker->setColor(odd);
    QSignalSpy change(h.picker, &otxColourPicker::Change);
    for (int round = 0; round < 2; ++round) {
        int customs = -1, separators = -1;
        current = -1;
        whenReady([&] { return visiblePalette(h.picker); },
                  [&](QWidget* w) {
                      auto* pal = static_cast<frmPalette*>(w);
                      customs = pal->model()->CustomColorsCount();
                      separators = int(pal->model()->separators().size());
                      current = pal->model()->currentIndex();
                      // Pick the custom colour itself.
                      QTest::mouseMove(pal, cellCentre(pal, 17));
                      QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 17));
                  });
        h.picker->ForceClick();
        QCOMPARE(customs, 1);
        QCOMPARE(separators, 2);
        QCOMPARE(current, 17);
        QCOMPARE(h.picker->CustomColorCount(), 1);
        QCOMPARE(h.picker->CustomColor(1), odd);
    }
    QCOMPARE(change.count(), 2);
    QCOMPARE(change[0][0].toInt(), odd);

    // Picking a cell sets the colour.
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  // Cell 13 of the 16-colour set is pure red, as builtInColourSets lists it.
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 13)); // FF0000
              });
    h.picker->ForceClick();
    QCOMPARE(h.picker->Color(), rgb(255, 0, 0));
}

void TintBoxTest::paletteClosesWithoutPick_data() {
    // 0 clicks outside the palette, 1 presses Escape, 2 activates another window.
    QTest::addColumn<int>("how");
    QTest::newRow("click outside") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("another window activated") << 2;
}

void TintBoxTest::paletteClosesWithoutPick() {
    QFETCH(int, how);
    Host h;
    QWidget other;
    other.resize(100, 60);
    h.picker->setColor(0x00FF00);
    int before = 0;
    bool stuck = false;
    connect(h.picker, &otxColourPicker::BeforeChange, [&](int, bool&) { ++before; });
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  if (how == 1) {
                      QTest::keyClick(h.picker, Qt::Key_Escape);
                  } else if (how == 0) {
                      // The point lies up and to the left of the palette's own rectangle, outside
                      // it.
                      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(-40, -40));
                  } else {
                      // The palette's watch closes it; the time-out only keeps a failure from
                      // hanging the run.
                      other.show();
                      QApplication::setActiveWindow(&other);
                      // The timer is parented to the palette, so it is dropped if the palette goes
                      // away. It only fires if the palette is still open after 5 seconds.
                      QTimer::singleShot(5000, w, [&stuck, w] {
                          stuck = w->isVisible();
                          static_cast<frmPalette*>(w)->closePalette();
                      });
                  }
              });
    h.picker->ForceClick();
    QVERIFY(!stuck);
    // The palette hid without a pick: no BeforeChange, and Color stays green.
    QVERIFY(!Probe::palette(*h.picker)->isVisible());
    QCOMPARE(before, 0);
    QCOMPARE(h.picker->Color(), 0x00FF00);
}

void TintBoxTest::paletteExtendedSelectAndEnhanced() {
    Host h;
    h.picker->setColor(0);
    h.picker->setEnhancedColorVisible(true);
    bool dialogLoadedStore = false;
    int answer = -1, dialogs = 0;
    setSystemColourDialogHook([&](QWidget* owner, int initial, bool, std::array<int, 16>& custom) {
        ++dialogs;
        // Entries the empty custom-colour store does not hold reach the dialog as white.
        dialogLoadedStore = custom[5] == 0xFFFFFF; // empty store reads as white
        // QCOMPARE returns from the function it is in when it fails. The hook must return an int,
        // so each check is wrapped in an immediately called void lambda.
        [&] { QCOMPARE(owner, static_cast<QWidget*>(Probe::palette(*h.picker))); }();
        [&] { QCOMPARE(initial, 0); }();
        return answer;
    });
    bool stillOpen = false;
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  const QPoint ext = cellCentre(pal, pal->model()->extendedIndex());
                  // The hook's answer is still -1 for this first click, and the palette must stay
                  // open after that cancel. The second click gets a colour and picks it.
                  QTest::mouseClick(pal, Qt::LeftButton, {}, ext); // cancelled
                  stillOpen = pal->isVisible();
                  answer = 0x0A0B0C;
                  QTest::mouseClick(pal, Qt::LeftButton, {}, ext);
              });
    h.picker->ForceClick();
    QCOMPARE(dialogs, 2);
    QVERIFY(stillOpen);
    QVERIFY(dialogLoadedStore);
    QCOMPARE(h.picker->Color(), 0x0A0B0C);

    // The enhanced button selects the enhanced state and picks nothing.
    QSignalSpy enhanced(h.picker, &otxColourPicker::EnhancedButtonClicked);
    float enhancedTop = -1, firstCellTop = -1;
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  enhancedTop = pal->model()->cell(0).top;
                  firstCellTop = pal->model()->cell(1).top;
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 0));
              });
    h.picker->ForceClick();
    // With the enhanced button visible it is cell 0 at top 4, and the first colour row moves down
    // to 28.
    QCOMPARE(enhancedTop, 4.0f);
    QCOMPARE(firstCellTop, 28.0f);
    QCOMPARE(enhanced.count(), 1);
    // The enhanced button sets EnhancedIsSelected and raises its own signal, but Color stays at
    // the last pick.
    QVERIFY(h.picker->EnhancedIsSelected());
    QCOMPARE(h.picker->Color(), 0x0A0B0C);
    // Picking a colour afterwards clears it.
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 1));
              });
    h.picker->ForceClick();
    // Picking a colour afterwards clears the enhanced state.
    QVERIFY(!h.picker->EnhancedIsSelected());
    QCOMPARE(h.picker->Color(), 0);
}

void TintBoxTest::paletteMovedInsideScreen_data() {
    QTest::addColumn<bool>("atCorner");
    QTest::addColumn<int>("customColours");
    QTest::newRow("bottom right corner") << true << 0;
    // Saved data may hold thousands of custom colours: far more rows than the screen has.
    QTest::newRow("taller than the screen") << false << 4000;
}

void TintBoxTest::paletteMovedInsideScreen() {
    QFETCH(bool, atCorner);
    QFETCH(int, customColours);
    // The palette's frame must fit inside the primary screen's full geometry, not just its
    // available area.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    otxColourPicker p;
    p.setPickerStyle(atCorner ? otxColourPicker::cppsPalette256 : otxColourPicker::cppsPalette16);
    p.setCustomColorCount(customColours);
    for (int i = 1; i <= customColours; ++i)
        p.setCustomColor(i, i * 4099);
    // At the corner, the control itself reaches 40 pixels past the right edge of the screen, so
    // the palette cannot open at its usual place.
    p.setGeometry(atCorner ? QRect(screen.right() - 40, screen.bottom() - 10, 80, 22)
                           : QRect(screen.left() + 10, screen.top() + 10, 80, 22));
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QRect geometry;
    whenReady([&] { return visiblePalette(&p); },
              [&](QWidget* w) {
                  geometry = w->frameGeometry();
                  p.HidePalette();
              });
    p.ForceClick();
    QVERIFY2(screen.contains(geometry), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(geometry.x())
                                                       .arg(geometry.y())
                                                       .arg(geometry.width())
                                                       .arg(geometry.height())));
    if (atCorner) {
        // At the corner, the palette is moved exactly flush with the right and bottom edges of the
        // screen, no further.
        QCOMPARE(geometry.right(), screen.right());
        QCOMPARE(geometry.bottom(), screen.bottom());
    }
}

void TintBoxTest::paletteScrollsThousandsOfCustomColours() {
    // More custom colours than the screen holds: the palette opens on the current one, keeps
    // its extended-select button, and the wheel reaches every other one.
    Host h;
    // CustomColorN is loaded as N, so Color 20000 matches custom colour 20000. Its cell number is
    // the set's Count plus 20000, since Count() leaves the custom cells out.
    QVariantMap saved{{"CustomColorCount", 32767}, {"Color", 20000}};
    for (int i = 1; i <= 32767; ++i)
        saved.insert(QStringLiteral("CustomColor%1").arg(i), i);
    h.picker->ReadProperties(saved);
    QSignalSpy change(h.picker, &otxColourPicker::Change);
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  const otcPalette* model = pal->model();
                  const QRect inside = pal->rect();
                  QCOMPARE(model->currentIndex(), model->Count() + 20000);
                  QVERIFY(inside.contains(cellCentre(pal, model->currentIndex())));
                  QVERIFY(inside.contains(cellCentre(pal, model->extendedIndex())));
                  QVERIFY(pal->screen()->geometry().contains(pal->frameGeometry()));
                  const int last = model->Count() + 32767;
                  // A negative width marks a cell that is scrolled out of view.
                  QVERIFY(model->cell(last).width < 0); // scrolled out
                  const QPointF at = QPointF(cellCentre(pal, model->currentIndex()));
                  // The angle delta is 9000 wheel notches downward, far more than the list needs.
                  // The palette has to stop at the end, leaving the last custom colour and the
                  // extended button in view.
                  QWheelEvent down(at, pal->mapToGlobal(at), QPoint(), QPoint(0, -120 * 9000),
                                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                  QApplication::sendEvent(pal, &down);
                  QVERIFY(inside.contains(cellCentre(pal, last)));
                  QVERIFY(inside.contains(cellCentre(pal, model->extendedIndex())));
                  QTest::mouseMove(pal, cellCentre(pal, last));
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, last));
              });
    h.picker->ForceClick();
    QCOMPARE(change.count(), 1);
    // The last custom colour holds 32767, so that is the value Change carries.
    QCOMPARE(change.at(0).at(0).toInt(), 32767);
}

void TintBoxTest::paletteFileErrors_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    // The first three errors are object errors offset from kObjectErrorBase and carry a message
    // that ends with the quoted path. The other three rows check only the number, so their text is
    // left empty.
    QTest::newRow("not JASC") << "notjasc.pal" << kObjectErrorBase + 1
                              << "' is not a JASC palette.";
    QTest::newRow("version") << "version2.pal" << kObjectErrorBase + 2
                             << "' is not a version 1.0 palette.";
    QTest::newRow("count") << "count48.pal" << kObjectErrorBase + 3
                           << "' does not contain the specified amount of colour entries.";
    QTest::newRow("garbled") << "garbled.pal" << 13 << "";
    QTest::newRow("short") << "short.pal" << 62 << "";
    QTest::newRow("removed") << "gone.pal" << 53 << "";
}

void TintBoxTest::paletteFileErrors() {
    QFETCH(QString, file);
    QFETCH(int, error);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // A valid file is copied in first, because setPaletteFile16 refuses a missing path with 53 at
    // set time, as defaultsAndErrors shows. Removing it afterwards moves the error to the moment
    // the palette opens.
    if (file == "gone.pal")
        QFile(kFixtures + "grey16.pal").copy(path);
    else
        QFile::copy(kFixtures + file, path);
    Host h;
    h.picker->setPaletteFile16(path);
    if (file == "gone.pal") QFile::remove(path); // removed after it was set: reported when opening
    QSignalSpy errors(h.picker, &otxColourPicker::Error);
    int before = 0;
    connect(h.picker, &otxColourPicker::BeforeChange, [&](int, bool&) { ++before; });
    h.picker->ForceClick();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][0].toInt(), error);
    if (!text.isEmpty()) QCOMPARE(errors[0][1].toString(), "File '" + path + text);
    // Palette file errors are reported with the source "TintBox5", unlike the property errors,
    // which add ".otxColourPicker".
    QCOMPARE(errors[0][2].toString(), QStringLiteral("TintBox5"));
    // A palette that failed to load never shows, and nothing is picked.
    QVERIFY(!Probe::palette(*h.picker)->isVisible());
    QCOMPARE(before, 0);
}

void TintBoxTest::paletteFileColours() {
    Host h;
    h.picker->setPaletteFile16(kFixtures + "grey16.pal");
    h.picker->setColor(rgb(34, 34, 34));
    int current = -1, width = 0;
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  current = pal->model()->currentIndex();
                  width = pal->width();
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 16));
              });
    h.picker->ForceClick();
    // The colour (34, 34, 34) is cell 3 of the loaded file, and cell 16 is white. A file set keeps
    // at least the 16-colour width of 90 pixels.
    QCOMPARE(current, 3);
    QVERIFY(width >= 90);
    QCOMPARE(h.picker->Color(), rgb(255, 255, 255));
}

// ---- the colour menu ----

void TintBoxTest::colourMenu() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsMenu);
    h.picker->setColor(rgb(0, 0, 128));
    QStringList captions;
    QString ticked;
    QRect menuAt;
    QPoint corner;
    QRect screen;
    // The colour menu opens as a popup, so the active popup widget is the way to find it.
    whenReady([] { return QApplication::activePopupWidget(); },
              [&](QWidget* w) {
                  auto* menu = qobject_cast<QMenu*>(w);
                  menuAt = menu->geometry();
                  corner = h.picker->mapToGlobal(QPoint(0, h.picker->height()));
                  screen = menu->screen()->geometry();
                  for (QAction* a : menu->actions()) {
                      captions << a->text();
                      if (a->isChecked()) ticked = a->text();
                  }
                  // Making the eighth action active and pressing Return triggers it, the same path
                  // a keyboard user takes.
                  menu->setActiveAction(menu->actions().at(7));
                  QTest::keyClick(menu, Qt::Key_Return);
              });
    QSignalSpy change(h.picker, &otxColourPicker::Change);
    h.picker->ForceClick();
    QCOMPARE(captions.size(), 16);
    QCOMPARE(captions.first(), QStringLiteral("Blac&k"));
    QCOMPARE(captions.at(13), QStringLiteral("&Fucshia"));
    QCOMPARE(ticked, QStringLiteral("&Navy"));
    // At the control's bottom-left corner; where the screen ends first, moved only as far as
    // it takes to keep the whole menu on the screen.
    QVERIFY(screen.contains(menuAt));
    // When the whole menu fits at the control's bottom-left corner it must sit exactly there.
    // Otherwise each edge must either stay at the corner or be pushed against the screen's edge. A
    // menu may also open above the control instead.
    if (screen.contains(QRect(corner, menuAt.size()))) {
        QCOMPARE(menuAt.topLeft(), corner);
    } else {
        QVERIFY(menuAt.left() == corner.x() || menuAt.right() == screen.right());
        QVERIFY(menuAt.top() == corner.y() || menuAt.bottom() <= corner.y() ||
                menuAt.bottom() == screen.bottom());
    }
    QCOMPARE(Probe::menu(*h.picker)->title(), QStringLiteral("Colour"));
    QCOMPARE(change.count(), 1);
    QCOMPARE(h.picker->Color(), rgb(0xC0, 0xC0, 0xC0)); // "Gre&y"
}

// ---- conversions ----

void TintBoxTest::conversions_data() {
    // Colours are stored with red in the low byte, so 0x0A0B0C prints as #0C0B0A. The literal form
    // wraps all eight hex digits in "&H" and "&", and keeps a system colour unresolved. A system
    // colour that cannot be resolved prints as white.
    QTest::addColumn<int>("colour");
    QTest::addColumn<bool>("literal");
    QTest::addColumn<QString>("text");
    QTest::newRow("components in order") << 0x0A0B0C << false << "#0C0B0A";
    QTest::newRow("black") << 0 << false << "#000000";
    QTest::newRow("orange") << 0x0080FF << false << "#FF8000";
    QTest::newRow("literal explicit") << 0x0A0B0C << true << "&H000C0B0A&";
    QTest::newRow("literal system") << int(0x8000000Fu) << true << "&H8000000F&";
    QTest::newRow("untranslatable") << int(0x80000063u) << false << "#FFFFFF";
}

void TintBoxTest::conversions() {
    QFETCH(int, colour);
    QFETCH(bool, literal);
    QFETCH(QString, text);
    otxColourPicker p;
    QCOMPARE(p.ConvertRGBToHex(colour, literal), text);
}

void TintBoxTest::hexErrors() {
    otxColourPicker p;
    int r, g, b;
    // Lower-case hex digits are accepted.
    p.ConvertHexToRGB("#ff8000", r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({255, 128, 0}));
    p.ConvertHexToRGB("#GG0000", r, g, b);
    // An invalid pair gives -1 for its own component only. The other pairs are still parsed.
    QCOMPARE(QList<int>({r, g, b}), QList<int>({-1, 0, 0}));
    try {
        // A string of the wrong length throws instead of giving partial results.
        p.ConvertHexToRGB("#FF80", r, g, b);
        QFAIL("no error");
    } catch (const TintBoxError& e) {
        QCOMPARE(e.number(), kObjectErrorBase + 4);
        QCOMPARE(e.description(), QStringLiteral("Invalid HEX Colour String"));
    }
    // The list form records the error and returns an empty list instead of throwing.
    QCOMPARE(p.ConvertHexToRGBList("FF8000A").size(), 0);
    QCOMPARE(p.LastErrorNumber(), kObjectErrorBase + 4);
    QCOMPARE(parseHex("0a"), 10);
    QCOMPARE(parseHex("G1"), -1);

    // System colours follow the palette; unknown ones cannot be translated.
    const QColor window = QApplication::palette().color(QPalette::Base);
    // A system colour resolves through the application palette. 0x80000005 must match
    // QPalette::Base, in the picker's byte order and in its hex text.
    QCOMPARE(p.ConvertOLEToRGB(int(0x80000005u)), fromQColor(window));
    QCOMPARE(p.ConvertRGBToHex(int(0x80000005u)),
             QStringLiteral("#%1").arg(window.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    QCOMPARE(p.ConvertOLEToRGB(int(0x80000063u)), -1);
    // Without the top bit the value is neither RGB nor a known system colour, so it cannot be
    // converted.
    QCOMPARE(p.ConvertOLEToRGB(0x01000005), -1);
    // Unlike ConvertOLEToRGB, which returns -1, ConvertColorToRGB falls back to white for a colour
    // it cannot resolve.
    p.ConvertColorToRGB(int(0x80000063u), r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({255, 255, 255}));
    p.ConvertColorToRGB(0x0A0B0C, r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({0x0C, 0x0B, 0x0A}));
}

// ---- the RGB dialog ----

void TintBoxTest::rgbDialogSpinAndCancel() {
    frmRGBDialog d;
    // setValues moves the scroll bars and the preview together.
    d.setValues(255, 0, 7);
    QCOMPARE(d.scrollBar(2)->value(), 7);
    QCOMPARE(d.previewColour(), QColor(255, 0, 7));
    // Half 1 of a spin button steps up and half 2 steps down. Pressing it is checked through
    // pressedHalf before the release completes the step.
    auto press = [&](int row, bool up) {
        otxSpinButton* s = d.spinButton(row);
        const QPoint at = s->halfRect(up ? 1 : 2).center();
        QTest::mousePress(s, Qt::LeftButton, {}, at);
        QCOMPARE(s->pressedHalf(), up ? 1 : 2);
        QTest::mouseRelease(s, Qt::LeftButton, {}, at);
    };
    // The values wrap around. Up from red 255 gives 0, down from green 0 gives 255, and up from
    // blue 7 gives 8.
    press(0, true);
    QCOMPARE(d.valueBox(0)->text(), QStringLiteral("0"));
    press(1, false);
    QCOMPARE(d.valueBox(1)->text(), QStringLiteral("255"));
    QCOMPARE(d.scrollBar(1)->value(), 255);
    press(2, true);
    QCOMPARE(d.scrollBar(2)->value(), 8);

    // Only digits reach a value box; numbers above 255 stop at 255.
    d.valueBox(2)->clear();
    QTest::keyClicks(d.valueBox(2), "1x2-");
    QCOMPARE(d.valueBox(2)->text(), QStringLiteral("12"));
    // Typing appends: "12" becomes "1299", which stops at 255.
    QTest::keyClicks(d.valueBox(2), "99");
    QCOMPARE(d.valueBox(2)->text(), QStringLiteral("255"));
    d.scrollBar(2)->setValue(40);
    QCOMPARE(d.valueBox(2)->text(), QStringLiteral("40"));

    // Holding a spin half repeats.
    otxSpinButton* s = d.spinButton(0);
    QSignalSpy ups(s, &otxSpinButton::ClickUp);
    QTest::mousePress(s, Qt::LeftButton, {}, s->halfRect(1).center());
    // Holding the button down makes the spin button repeat on its own timer. QTRY_ waits for at
    // least three steps.
    QTRY_VERIFY(ups.count() >= 3);
    QTest::mouseRelease(s, Qt::LeftButton, {}, s->halfRect(1).center());

    // Cancel reports not OK even after the scroll bars moved.
    int r = 10, g = 20, b = 30;
    whenReady([] { return QApplication::activeModalWidget(); },
              [](QWidget* w) {
                  auto* dialog = qobject_cast<frmRGBDialog*>(w);
                  dialog->scrollBar(0)->setValue(200);
                  QTest::keyClick(dialog, Qt::Key_Escape);
              });
    // run shows the dialog modally. The callback moves a scroll bar and then presses Escape, so
    // run reports false and r, g and b keep the values they came in with.
    QVERIFY(!frmRGBDialog::run("Pick", r, g, b, QFont()));
    QCOMPARE(QList<int>({r, g, b}), QList<int>({10, 20, 30}));
}

void TintBoxTest::rgbDialogPickerStyle() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsDialogRGB);
    h.picker->setDialogCaption(QStringLiteral("색"));
    h.picker->setColor(rgb(1, 2, 3));
    QString title;
    QString box;
    bool frameBold = false, boxBold = true;
    whenReady([] { return QApplication::activeModalWidget(); },
              [&](QWidget* w) {
                  auto* dialog = qobject_cast<frmRGBDialog*>(w);
                  title = dialog->windowTitle();
                  box = dialog->valueBox(2)->text();
                  // fraColour and cmdOK are found by object name, so the dialog's widgets must
                  // keep those names.
                  frameBold = dialog->findChild<QWidget*>("fraColour")->font().bold();
                  boxBold = dialog->valueBox(0)->font().bold();
                  dialog->valueBox(0)->setText("200");
                  dialog->findChild<QPushButton*>("cmdOK")->click();
              });
    h.picker->ForceClick();
    QCOMPARE(title, QStringLiteral("색"));
    // Box 2 is blue, and it shows 3 from rgb(1, 2, 3).
    QCOMPARE(box, QStringLiteral("3"));
    QVERIFY(frameBold); // only the frame's caption is bold
    QVERIFY(!boxBold);
    QCOMPARE(h.picker->Color(), rgb(200, 2, 3));

    // ShowRGBDialog: 0 for Cancel, Color unchanged.
    whenReady([] { return QApplication::activeModalWidget(); },
              [&](QWidget* w) {
                  title = w->windowTitle();
                  qobject_cast<QDialog*>(w)->reject();
              });
    QCOMPARE(h.picker->ShowRGBDialog(), 0);
    // ShowRGBDialog uses its own title rather than DialogCaption, and a cancel returns 0 without
    // touching Color.
    QCOMPARE(title, QStringLiteral("Select Colour"));
    QCOMPARE(h.picker->Color(), rgb(200, 2, 3));
}

void TintBoxTest::systemDialogCustomColours() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsDialogCommon);
    h.picker->setExpandedDialogs(true);
    h.picker->setColor(0x00FF00);
    std::array<int, 16> seen{};
    bool expanded = false;
    // The shared entries are filled with a marker colour first, so the checks can tell which
    // entries the picker overwrote.
    sharedCustomColours().fill(0x777777);
    setSystemColourDialogHook([&](QWidget*, int initial, bool exp, std::array<int, 16>& custom) {
        seen = custom;
        expanded = exp;
        // The fake dialog answers blue only when it was started from the current green, and
        // cancels with -1 otherwise.
        return initial == 0x00FF00 ? 0x0000FF : -1;
    });
    h.picker->AddCustomColor(0x111111);
    h.picker->AddCustomColor(0x222222);
    h.picker->ForceClick();
    QCOMPARE(h.picker->Color(), 0x0000FF);
    QVERIFY(expanded);
    // The picker's custom colours fill entries 1 and 2. Entry 0 and everything after the picker's
    // own colours keep their earlier content.
    QCOMPARE(seen[0], 0x777777); // entry 0 keeps its content
    QCOMPARE(seen[1], 0x111111);
    QCOMPARE(seen[2], 0x222222);
    QCOMPARE(seen[3], 0x777777);
    // Called with no arguments, the dialog starts from white rather than from Color, so the fake
    // dialog cancels and Color stays blue.
    QCOMPARE(h.picker->ShowCommonDialog(), -1); // starts from white: the hook cancels
    QCOMPARE(h.picker->Color(), 0x0000FF);

    // The real dialog: started from Color, its answer comes back.
    setSystemColourDialogHook({});
    whenReady([] { return QApplication::activeModalWidget(); },
              [](QWidget* w) {
                  auto* dialog = qobject_cast<QColorDialog*>(w);
                  dialog->setCurrentColor(QColor(10, 20, 30));
                  dialog->accept();
              });
    // The colour accepted in the real QColorDialog comes back as a picker colour int.
    QCOMPARE(h.picker->ShowCommonDialog(-1, 0), rgb(10, 20, 30));
}

// ---- the face ----

namespace {

// A face state with colours that tell every part and every channel apart.
FaceState testFace(int style, QSize size) {
    // Every part of the face gets its own colour, and channels differ within each colour, so a
    // swapped channel or a wrongly chosen part shows up in a pixel compare.
    FaceState s;
    s.size = size;
    s.style = style;
    s.borderStyle = 2;
    s.arrowWidth = 16;
    s.color = QColor(200, 30, 40);
    s.backColor = QColor(210, 211, 212);
    s.foreColor = QColor(0, 0, 0);
    s.highlightColor = QColor(250, 251, 252);
    s.highlightDkColor = QColor(230, 231, 232);
    s.shadowColor = QColor(100, 101, 102);
    s.shadowDkColor = QColor(10, 20, 30);
    s.selectionColor = QColor(40, 80, 160);
    s.caption = QStringLiteral("&Colour");
    s.picture = builtInArrow();
    s.maskColor = QColor(255, 0, 255);
    s.enhancedCaption = QStringLiteral("None");
    s.palette = QApplication::palette();
    return s;
}

// Pixels of `image` inside `r` that are not `colour`.
int pixelsNot(const QImage& image, const QRect& r, QColor colour) {
    // The rectangle's bounds are inclusive. Alpha is forced opaque before comparing, as in px.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) | 0xFF000000u) != colour.rgb();
    return n;
}

// The pixels of a rectangle's one-pixel outline.
QList<QPoint> outline(const QRect& r) {
    // Corners are counted once: the vertical sides skip the top and bottom rows. A 3 by 3
    // rectangle gives its 8 edge points.
    QList<QPoint> out;
    for (int x = r.left(); x <= r.right(); ++x)
        out << QPoint(x, r.top()) << QPoint(x, r.bottom());
    for (int y = r.top() + 1; y < r.bottom(); ++y)
        out << QPoint(r.left(), y) << QPoint(r.right(), y);
    return out;
}

// Dark pixels (text and lines) in an image.
int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 128;
    return n;
}

} // namespace

void TintBoxTest::faceColourArea_data() {
    // Areas are for a 120 by 26 face with arrow width 16. Pushing moves the drop-down and the
    // button one pixel right and down, while the combo's area stays put. The extended combo's area
    // is 16 pixels narrower than the plain combo's.
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<QRect>("area"); // for a 120 by 26 face, arrow width 16
    QTest::newRow("drop-down") << 0 << false << QRect(5, 5, 91, 16);
    QTest::newRow("drop-down, pushed") << 0 << true << QRect(6, 6, 92, 16);
    QTest::newRow("button") << 1 << false << QRect(5, 5, 16, 16);
    QTest::newRow("button, pushed") << 1 << true << QRect(6, 6, 16, 16);
    QTest::newRow("button without text") << 2 << false << QRect(5, 5, 110, 16);
    QTest::newRow("combo") << 3 << false << QRect(6, 6, 92, 14);
    QTest::newRow("combo, pushed") << 3 << true << QRect(6, 6, 92, 14);
    QTest::newRow("extended combo") << 4 << false << QRect(6, 6, 76, 14);
}

void TintBoxTest::faceColourArea() {
    // The face drawn from a state alone, no widget: the whole colour area and its frame.
    QFETCH(int, style);
    QFETCH(bool, pushed);
    QFETCH(QRect, area);
    FaceState s = testFace(style, QSize(120, 26));
    s.pushed = pushed;
    QCOMPARE(colourArea(s), area);
    const QImage face = renderFace(s);
    // The inside, one pixel in from the area's edge, must be the colour everywhere, and the area's
    // own outline must be ShadowDkColor.
    QCOMPARE(pixelsNot(face, area.adjusted(1, 1, -1, -1), s.color), 0);
    for (const QPoint& at : outline(area))
        QCOMPARE(face.pixel(at) | 0xFF000000u, s.shadowDkColor.rgb());
    // Nothing of the colour outside its area.
    for (const QPoint& at : outline(area.adjusted(-1, -1, 1, 1)))
        QVERIFY(face.pixel(at) != s.color.rgb());

    // Disabled: the area shows the background in a shadow-coloured frame, no colour anywhere.
    s.enabled = false;
    const QImage off = renderFace(s);
    // When disabled, the same inside must show BackColor and the outline must be ShadowColor.
    QCOMPARE(pixelsNot(off, area.adjusted(1, 1, -1, -1), s.backColor), 0);
    for (const QPoint& at : outline(area))
        QCOMPARE(off.pixel(at) | 0xFF000000u, s.shadowColor.rgb());
    // Every pixel of the disabled face differs from the colour, so none of it shows anywhere.
    QCOMPARE(pixelsNot(off, off.rect(), s.color), off.width() * off.height());
}

void TintBoxTest::faceBorders_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("border");
    QTest::addColumn<bool>("pushed");
    // Colours of the outer frame's top-left and bottom-right, then of the inner frame's.
    QTest::addColumn<QList<QColor>>("frames");
    // Only the colours of this face are used for the expectations, so its size does not matter.
    const FaceState c = testFace(0, {});
    QTest::newRow("button, single")
        << 1 << 1 << false << QList<QColor>{c.highlightColor, c.shadowColor};
    QTest::newRow("button, single, pushed")
        << 1 << 1 << true << QList<QColor>{c.shadowColor, c.highlightColor};
    QTest::newRow("button, standard")
        << 2 << 2 << false
        << QList<QColor>{c.highlightColor, c.shadowDkColor, c.highlightDkColor, c.shadowColor};
    QTest::newRow("button, standard, pushed")
        << 2 << 2 << true
        << QList<QColor>{c.shadowDkColor, c.highlightColor, c.shadowColor, c.highlightDkColor};
    QTest::newRow("combo, single")
        << 3 << 1 << false << QList<QColor>{c.shadowColor, c.highlightColor};
    QTest::newRow("combo, standard")
        << 3 << 2 << false
        << QList<QColor>{c.shadowColor, c.highlightColor, c.shadowDkColor, c.highlightDkColor};
}

void TintBoxTest::faceBorders() {
    QFETCH(int, style);
    QFETCH(int, border);
    QFETCH(bool, pushed);
    QFETCH(QList<QColor>, frames);
    FaceState s = testFace(style, QSize(100, 24));
    s.borderStyle = border;
    s.pushed = pushed;
    const QImage face = renderFace(s);
    auto at = [&](int x, int y) { return QColor(face.pixel(x, y)); };
    // Two colours give one frame and four give two nested frames. Inset n samples the row or
    // column n pixels in from each edge, at x 40 and y 12, away from corners.
    for (int inset = 0; inset < frames.size() / 2; ++inset) {
        const QColor topLeft = frames[2 * inset], bottomRight = frames[2 * inset + 1];
        // Top and left sides, bottom and right sides, away from the corners and the buttons.
        QCOMPARE(at(40, inset), topLeft);
        QCOMPARE(at(inset, 12), topLeft);
        QCOMPARE(at(40, 23 - inset), bottomRight);
        // For the combo styles the right side holds the drop button, so only the other three sides
        // are sampled there.
        if (style < 3) QCOMPARE(at(99 - inset, 12), bottomRight);
    }
    s.borderStyle = 0;
    // With no border, the top row is plain background.
    QCOMPARE(QColor(renderFace(s).pixel(40, 0)), s.backColor);
}

void TintBoxTest::facePushedDisabledEnhanced() {
    Host h;
    otxColourPicker* p = h.picker;
    p->setStyle(otxColourPicker::cpsyButtonNoText);
    p->setGeometry(20, 20, 60, 24);
    p->setShadowDkColor(rgb(1, 2, 3));
    p->setShadowColor(rgb(90, 90, 90));
    p->setHighlightColor(rgb(250, 250, 250));
    p->setBackColor(rgb(200, 200, 200));
    p->setColor(rgb(0, 0, 255));
    // Area (5, 5, 50, 14), framed in ShadowDkColor.
    QCOMPARE(px(*p, 5, 12), qRgb(1, 2, 3));
    QCOMPARE(px(*p, 30, 12), qRgb(0, 0, 255));
    QCOMPARE(px(*p, 54, 12), qRgb(1, 2, 3));
    QCOMPARE(px(*p, 0, 12), qRgb(250, 250, 250)); // raised outer frame
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(30, 12));
    // Moved one pixel right and down.
    QCOMPARE(px(*p, 6, 12), qRgb(1, 2, 3));
    QCOMPARE(px(*p, 54, 12), qRgb(0, 0, 255));
    QCOMPARE(px(*p, 55, 12), qRgb(1, 2, 3));
    QVERIFY(px(*p, 0, 12) != qRgb(250, 250, 250)); // sunken now
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(300, 300));

    p->setEnhancedIsSelected(true);
    // With the enhanced state selected, the corner of the area shows the background instead of the
    // colour.
    QCOMPARE(px(*p, 7, 7), qRgb(200, 200, 200));
    p->setEnhancedIsSelected(false);
    p->setEnabled(false);
    QCOMPARE(px(*p, 30, 12), qRgb(200, 200, 200));
    QCOMPARE(px(*p, 5, 12), qRgb(90, 90, 90));

    // Drop-down: the built-in arrow with its mask colour left out.
    p->setEnabled(true);
    p->setStyle(otxColourPicker::cpsyDropDown);
    p->setBackColor(rgb(200, 200, 200));
    // The arrow's top-left lands at x = 60 - 14 = 46 and y = (24 - 5) / 2 = 9. Its top-row end and
    // its point at (x + 4, y + 4) are black. Pixel (x, y + 1) is a mask-colour pixel of the arrow,
    // so the background shows through there.
    const int x = 60 - (5 + 9), y = (24 - 5) / 2;
    QCOMPARE(px(*p, x, y), qRgb(0, 0, 0));
    QCOMPARE(px(*p, x + 4, y + 4), qRgb(0, 0, 0));
    QCOMPARE(px(*p, x, y + 1), qRgb(200, 200, 200));
    QCOMPARE(builtInArrow().pixel(0, 4), qRgb(255, 0, 255));
    p->setEnabled(false); // embossed: shadow over a highlight copy one pixel down-right
    QCOMPARE(px(*p, x, y), qRgb(90, 90, 90));
    // The highlight copy sits one pixel right and down, so it shows just beyond the arrow's right
    // end at (x + 9, y + 1).
    QCOMPARE(px(*p, x + 9, y + 1), qRgb(250, 250, 250));
    p->setEnabled(true);

    // Combo: colour area left of the drop button.
    p->setStyle(otxColourPicker::cpsyComboBox);
    const int A = Probe::arrowWidth(*p);
    // The combo's colour area runs from (6, 6), 12 high, and is narrower than the face by the
    // arrow width plus 12.
    QCOMPARE(colourArea(Probe::faceState(*p)), QRect(6, 6, 60 - (A + 12), 12));
    QCOMPARE(px(*p, 8, 12), toQColor(p->Color()).rgb());
}

void TintBoxTest::ownerDraw() {
    otxColourPicker p;
    p.resize(80, 22);
    p.setStyle(otxColourPicker::cpsyButtonNoText);
    QRectF area;
    connect(&p, &otxColourPicker::OwnerDraw,
            [&](QPainter* dc, int, float l, float t, float w, float h, bool, bool, float, float,
                float, float) {
                area = QRectF(l, t, w, h);
                dc->fillRect(0, 0, 2, 2, Qt::green);
            });
    // In after-refresh mode, the host's painting is kept on top of the finished face. The colour
    // area reported is (5, 5, 70, 12) for an 80 by 22 button without text.
    p.setOwnerDrawMode(otxColourPicker::cpodAfterRefresh);
    QCOMPARE(area, QRectF(5, 5, 70, 12));
    QCOMPARE(px(p, 0, 0), qRgb(0, 255, 0));
    area = {};
    p.setRedraw(false);
    // With Redraw off, setColor still raises OwnerDraw even though the face is not repainted.
    p.setColor(0x123456); // nothing repainted, the host's step still runs
    QCOMPARE(area, QRectF(5, 5, 70, 12));
}

void TintBoxTest::propertyPageApply() {
    otxColourPicker a, b;
    a.setCaption(QStringLiteral("first"));
    a.setStyle(0);
    b.setCaption(QStringLiteral("second"));
    ppgClrPkrGeneral page;
    // The page's fields are filled from the first selected control, and filling them does not
    // count as a change.
    page.setSelectedControls({&a, &b});
    QVERIFY(!page.Changed());
    QCOMPARE(page.styleList()->currentText(), QStringLiteral(" cpsyDropDown"));
    QCOMPARE(page.text(0)->text(), QStringLiteral("first"));
    // Ticking a check box marks the page as changed. Check box 1 drives ExpandedDialogs, as the
    // sample then shows.
    page.check(1)->setChecked(true); // only a check box changes
    QVERIFY(page.Changed());
    QVERIFY(page.sample()->ExpandedDialogs());
    page.sample()->setColor(0x010101);
    // Applying writes every field to every selected control, edited or not. The second picker
    // therefore takes the first one's caption, and both take the sample's colour. Applying also
    // clears Changed.
    page.ApplyChanges();
    for (otxColourPicker* p : {&a, &b}) {
        QCOMPARE(p->Caption(), QStringLiteral("first"));
        QCOMPARE(p->Style(), 0);
        QVERIFY(p->ExpandedDialogs());
        QCOMPARE(p->Color(), 0x010101);
        QCOMPARE(p->DialogCaption(), QStringLiteral("Browse Colour"));
    }
    QVERIFY(!page.Changed());
}

void TintBoxTest::versionText_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("text");
    // A nonzero revision gives the minor number as-is and a four-digit revision, as in 5.2.0019. A
    // zero revision gives only a two-digit minor, as in 5.00.
    QTest::newRow("5.2.19") << 5 << 2 << 19 << "5.2.0019";
    QTest::newRow("5.0.0") << 5 << 0 << 0 << "5.00";
    QTest::newRow("1.10.3") << 1 << 10 << 3 << "1.10.0003";
}

void TintBoxTest::versionText() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, text);
    QCOMPARE(tintbox::versionText(major, minor, revision), text);
}

// ---- what a host that holds the picker as a plain QWidget meets ----

void TintBoxTest::disabledTheQtWay_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("style");
    const char* hows[3] = {"Enabled", "QWidget::setEnabled", "parent disabled"};
    // Indexed by style value. Entries 2 and 4 are never used because only styles 0, 1 and 3 are
    // generated.
    const char* styles[5] = {"drop-down", "button", "", "combo", ""};
    for (int how = 0; how < 3; ++how)
        for (int style : {0, 1, 3})
            QTest::addRow("%s, %s", hows[how], styles[style]) << how << style;
}

void TintBoxTest::disabledTheQtWay() {
    QFETCH(int, how);
    QFETCH(int, style);
    QWidget window;
    window.resize(300, 200);
    auto* box = new QGroupBox(QStringLiteral("Box"), &window);
    box->setGeometry(10, 10, 200, 100);
    auto* picker = new otxColourPicker(box);
    QWidget* asWidget = picker; // all a host creating it by class name has
    picker->setGeometry(10, 30, 120, 26);
    picker->setStyle(style);
    picker->setCaption(QStringLiteral("&Colour"));
    picker->setColor(rgb(200, 30, 40));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const FaceState on = Probe::faceState(*picker);
    const QImage enabledFace = Probe::face(*picker);
    const QRect area = colourArea(on);
    const QRgb colour = qRgb(200, 30, 40);
    QCOMPARE(Probe::face(*picker).pixel(area.center()) | 0xFF000000u, colour);

    // Pressing before disabling checks that disabling releases the pushed face and takes the focus
    // away.
    QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(Probe::pushed(*picker));
    if (how == 0)
        asWidget->setProperty("Enabled", false);
    else if (how == 1)
        asWidget->setEnabled(false);
    else
        box->setEnabled(false);

    // Enabled reports the effective state. It reads false even when only the parent group box was
    // disabled.
    QCOMPARE(asWidget->property("Enabled").toBool(), false);
    QVERIFY(!Probe::pushed(*picker));
    QVERIFY(!Probe::hasFocus(*picker));
    const FaceState off = Probe::faceState(*picker);
    QVERIFY(!off.enabled);
    const QImage face = Probe::face(*picker);
    // No colour shows anywhere; the area holds the background in a shadow-coloured frame.
    QCOMPARE(pixelsNot(face, face.rect(), QColor(colour)), face.width() * face.height());
    QCOMPARE(pixelsNot(face, area.adjusted(1, 1, -1, -1), off.backColor), 0);
    if (style == 0) {
        // The arrow embossed: shadow colour over a highlight copy one pixel down and right.
        const QPoint arrow(picker->width() - 14, (picker->height() - 5) / 2);
        QCOMPARE(QColor(face.pixel(arrow)), off.shadowColor);
        QCOMPARE(QColor(face.pixel(arrow + QPoint(9, 1))), off.highlightColor);
    } else if (style == 1) {
        // The caption embossed: highlight-coloured strokes, none in the text colour.
        const QRect caption(picker->height(), 2, picker->width() - picker->height() - 5,
                            picker->height() - 4);
        QVERIFY(pixelsNot(face, caption, off.highlightColor) < caption.width() * caption.height());
        QCOMPARE(pixelsNot(face, caption, off.foreColor), caption.width() * caption.height());
        // The enabled caption has no highlight-coloured pixels, so any found when disabled come
        // from the embossing.
        QCOMPARE(pixelsNot(enabledFace, caption, on.highlightColor),
                 caption.width() * caption.height());
    } else {
        // The drop button greyed: its arrow is no longer drawn dark.
        const QRect button(picker->width() - (on.arrowWidth + 2), 2, on.arrowWidth,
                           picker->height() - 4);
        QVERIFY(darkPixels(enabledFace.copy(button)) > 0);
        QCOMPARE(darkPixels(face.copy(button)), 0);
    }

    // Saved settings keep the picker's own state: a disabled parent is not saved with it.
    ListPropertyBag bag;
    picker->WriteProperties(bag);
    bool savedDisabled = false;
    for (const auto& e : bag.entries)
        savedDisabled = savedDisabled || (e.first == "Enabled" && !e.second.toBool());
    // Disabling the picker itself writes Enabled as false, while a disabled parent writes nothing
    // for it.
    QCOMPARE(savedDisabled, how != 2);

    if (how == 0)
        asWidget->setProperty("Enabled", true);
    else if (how == 1)
        asWidget->setEnabled(true);
    else
        box->setEnabled(true);
    QVERIFY(picker->Enabled());
    // Undoing the same step brings the colour back at the area's centre.
    QCOMPARE(Probe::face(*picker).pixel(area.center()) | 0xFF000000u, colour);
}

// The rightmost column of the face holding a dark (text) pixel, -1 when none.
static int inkRight(const QImage& face, int fromX) {
    // Scans columns from the right edge leftwards down to fromX and returns the first column
    // holding a pixel with grey below 100.
    for (int x = face.width() - 1; x >= fromX; --x)
        for (int y = 0; y < face.height(); ++y)
            if (qGray(face.pixel(x, y)) < 100) return x;
    return -1;
}

void TintBoxTest::fontGivenAsWidget() {
    QWidget host;
    QFont ambient(QStringLiteral("DejaVu Sans"));
    ambient.setPointSizeF(9);
    host.setFont(ambient);
    auto* picker = new otxColourPicker(&host);
    QWidget* asWidget = picker;
    picker->setGeometry(0, 0, 240, 30);
    picker->setStyle(otxColourPicker::cpsyButton);
    picker->setCaption(QStringLiteral("Colour"));
    QCOMPARE(picker->FontSize(), 9.0);
    // The right end of the caption's ink in the 9 point host font, used as the baseline for the
    // later, wider font.
    const int narrow = inkRight(Probe::face(*picker), 30);
    QVERIFY(narrow > 30);

    // Until it has a font of its own, the picker follows its host's.
    QFont larger = ambient;
    larger.setPointSizeF(11);
    host.setFont(larger);
    QCOMPARE(asWidget->property("FontSize").toDouble(), 11.0);
    ListPropertyBag following;
    picker->WriteProperties(following);
    // A font still followed from the host is never written, so a loaded picker keeps following its
    // new host.
    for (const auto& e : following.entries)
        QVERIFY2(e.first != "Font", "a font followed from the host is not the picker's to save");

    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPointSizeF(16);
    big.setBold(true);
    // A font set through the plain QWidget interface becomes the picker's own. Its properties, its
    // face state and its repainted caption all follow it.
    asWidget->setFont(big);
    QCOMPARE(asWidget->property("FontSize").toDouble(), 16.0);
    QCOMPARE(asWidget->property("FontName").toString(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(asWidget->property("FontBold").toBool(), true);
    QCOMPARE(asWidget->property("Font").value<QFont>(), big);
    QCOMPARE(Probe::faceState(*picker).font, big);
    QVERIFY(inkRight(Probe::face(*picker), 30) > narrow + 10); // repainted in the new font

    // Its own font now: the host's later changes leave it alone, and it is saved.
    host.setFont(ambient);
    QCOMPARE(picker->FontSize(), 16.0);
    ListPropertyBag own;
    picker->WriteProperties(own);
    // An own font is written, and it is written first, matching the read order checked in
    // persistence.
    QCOMPARE(own.entries.first().first, QStringLiteral("Font"));
    auto* copy = new otxColourPicker(&host);
    copy->ReadProperties(own);
    QCOMPARE(copy->Font(), big);

    // A font given in pixels reads back in points.
    QFont pixels = big;
    pixels.setPixelSize(32);
    asWidget->setFont(pixels);
    // A pixel-sized font is reported in points as pixels × 72 / DPI. For example, 32 pixels at 96
    // DPI reads as 24 points.
    QCOMPARE(picker->FontSize(), 32 * 72.0 / picker->logicalDpiY());
}

void TintBoxTest::keyCodes_data() {
    // Each row maps a Qt key and modifiers to the code the picker's key events carry. Shifted
    // punctuation keeps its unshifted key's code. The keypad modifier changes digits and
    // operators, but keypad Home and Enter keep the plain codes 36 and 13.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    const int keypad = int(Qt::KeypadModifier);
    QTest::newRow("A") << int(Qt::Key_A) << 0 << 65;
    QTest::newRow("7") << int(Qt::Key_7) << 0 << 55;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 123;
    QTest::newRow("-") << int(Qt::Key_Minus) << 0 << 189;
    QTest::newRow(".") << int(Qt::Key_Period) << 0 << 190;
    QTest::newRow(",") << int(Qt::Key_Comma) << 0 << 188;
    QTest::newRow(";") << int(Qt::Key_Semicolon) << 0 << 186;
    QTest::newRow("=") << int(Qt::Key_Equal) << 0 << 187;
    QTest::newRow("/") << int(Qt::Key_Slash) << 0 << 191;
    QTest::newRow("`") << int(Qt::Key_QuoteLeft) << 0 << 192;
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << 0 << 219;
    QTest::newRow("\\") << int(Qt::Key_Backslash) << 0 << 220;
    QTest::newRow("]") << int(Qt::Key_BracketRight) << 0 << 221;
    QTest::newRow("'") << int(Qt::Key_Apostrophe) << 0 << 222;
    QTest::newRow("Shift+1 is the 1 key") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 49;
    QTest::newRow("Shift+- is the - key")
        << int(Qt::Key_Underscore) << int(Qt::ShiftModifier) << 189;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << 101;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << 109;
    QTest::newRow("keypad .") << int(Qt::Key_Period) << keypad << 110;
    QTest::newRow("keypad Home, Num Lock off") << int(Qt::Key_Home) << keypad << 36;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 13;
    QTest::newRow("Hangul") << int(Qt::Key_Hangul) << 0 << 21;
    QTest::newRow("Menu") << int(Qt::Key_Menu) << 0 << 93;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << 0 << 0;
}

void TintBoxTest::keyCodes() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QCOMPARE(virtualKeyCode(key, Qt::KeyboardModifiers(modifiers)), code);
}

void TintBoxTest::keyEventsForEveryKey() {
    Host h;
    QList<int> downs, ups;
    // KeyDown and KeyUp must both fire for punctuation and keypad keys, with the same codes as
    // virtualKeyCode.
    connect(h.picker, &otxColourPicker::KeyDown, [&](int& code, int&) { downs << code; });
    connect(h.picker, &otxColourPicker::KeyUp, [&](int code, int) { ups << code; });
    QTest::keyClick(h.picker, Qt::Key_Minus);
    QTest::keyClick(h.picker, Qt::Key_Period);
    QTest::keyClick(h.picker, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(downs, QList<int>({189, 190, 101}));
    QCOMPARE(ups, QList<int>({189, 190, 101}));
}

void TintBoxTest::mouseDownAsTheHostLeftIt_data() {
    // The MouseDown handler rewrites the button and, unless hostX is -1, the x position. The
    // picker must act on the rewritten values: button 1 pushes the face, 0 and 2 do not, and a
    // right press rewritten to 1 pushes it. Moving x to 78 on the 80 pixel extended combo lands on
    // the ellipsis.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("pressed"); // the Qt button pressed
    QTest::addColumn<int>("hostButton");
    QTest::addColumn<int>("hostX"); // -1: unchanged
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<bool>("ellipsisPushed");
    QTest::newRow("left, left alone") << 3 << int(Qt::LeftButton) << 1 << -1 << true << false;
    QTest::newRow("left made none") << 3 << int(Qt::LeftButton) << 0 << -1 << false << false;
    QTest::newRow("left made right") << 3 << int(Qt::LeftButton) << 2 << -1 << false << false;
    QTest::newRow("right made left") << 3 << int(Qt::RightButton) << 1 << -1 << true << false;
    QTest::newRow("moved onto the ellipsis")
        << 4 << int(Qt::LeftButton) << 1 << 78 << false << true;
}

void TintBoxTest::mouseDownAsTheHostLeftIt() {
    QFETCH(int, style);
    QFETCH(int, pressed);
    QFETCH(int, hostButton);
    QFETCH(int, hostX);
    QFETCH(bool, pushed);
    QFETCH(bool, ellipsisPushed);
    Host h;
    h.picker->setStyle(style);
    connect(h.picker, &otxColourPicker::MouseDown, [&](int& button, int&, int& x, int&) {
        button = hostButton;
        if (hostX >= 0) x = hostX;
    });
    QTest::mousePress(h.picker, Qt::MouseButton(pressed), {}, QPoint(10, 10));
    QCOMPARE(Probe::pushed(*h.picker), pushed);
    QCOMPARE(Probe::ellipsisPushed(*h.picker), ellipsisPushed);
    // The release is far outside the control, so nothing is picked and the picker is left idle.
    QTest::mouseRelease(h.picker, Qt::MouseButton(pressed), {}, QPoint(300, 300));
}

void TintBoxTest::spaceLetGoWhenFocusLeaves() {
    Host h;
    auto* other = new QLineEdit(&h.window);
    other->move(150, 20);
    other->show();
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    h.picker->setPickerStyle(otxColourPicker::cppsApplication);
    int requests = 0;
    connect(h.picker, &otxColourPicker::RequestUserColor, [&](int&, bool& cancel) {
        ++requests;
        cancel = true;
    });
    h.picker->setFocus();
    QTRY_VERIFY(h.picker->hasFocus());
    // A held Space pushes the face the same way a mouse press does.
    QTest::keyPress(h.picker, Qt::Key_Space);
    QVERIFY(Probe::pushed(*h.picker));
    const QRect area = colourArea(Probe::faceState(*h.picker));
    other->setFocus(); // Space still held; its release goes to the other widget
    QTRY_VERIFY(other->hasFocus());
    // Losing focus while Space is held must drop both the pushed face and the pending keyboard
    // activation, and put the colour area back where it was, unpushed.
    QVERIFY(!Probe::pushed(*h.picker));
    QVERIFY(!Probe::keyboardActivation(*h.picker));
    QCOMPARE(colourArea(Probe::faceState(*h.picker)), area);
    // Space is let go in the other widget, so no picker opens.
    QTest::keyRelease(other, Qt::Key_Space);
    QCOMPARE(requests, 0);
    // Released outside after being pressed with the mouse: a later click still works.
    QTest::mouseClick(h.picker, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(requests, 1);
}

void TintBoxTest::rgbDialogValueBoxes_data() {
    // A null pasted string means the row sets the text in code instead. Pasted text that is not
    // plain digits is refused and the box keeps "10", while "999" stops at 255. Text set in code
    // stays as written, and the scroll bar takes its rounded leading number: 12.7 gives 13, 12.4
    // gives 12, "7abc" gives 7 and empty gives 0.
    QTest::addColumn<QString>("pasted"); // null: set by the program instead
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("scroll");
    QTest::newRow("paste letters") << "abc" << QString() << "10" << 10;
    QTest::newRow("paste a fraction") << "12.7" << QString() << "10" << 10;
    QTest::newRow("paste a signed number") << "-5" << QString() << "10" << 10;
    QTest::newRow("paste digits") << "200" << QString() << "200" << 200;
    QTest::newRow("paste too much") << "999" << QString() << "255" << 255;
    QTest::newRow("set a fraction") << QString() << "12.7"
                                    << "12.7" << 13;
    QTest::newRow("set a smaller fraction") << QString() << "12.4"
                                            << "12.4" << 12;
    QTest::newRow("set digits and letters") << QString() << "7abc"
                                            << "7abc" << 7;
    QTest::newRow("set nothing") << QString() << ""
                                 << "" << 0;
}

void TintBoxTest::rgbDialogValueBoxes() {
    QFETCH(QString, pasted);
    QFETCH(QString, set);
    QFETCH(QString, box);
    QFETCH(int, scroll);
    frmRGBDialog d;
    d.setValues(10, 20, 30);
    QLineEdit* red = d.valueBox(0);
    if (!pasted.isNull()) {
        QApplication::clipboard()->setText(pasted);
        red->selectAll();
        // With everything selected, Ctrl+V replaces the whole value.
        QTest::keyClick(red, Qt::Key_V, Qt::ControlModifier);
    } else {
        red->setText(set);
    }
    QCOMPARE(red->text(), box);
    QCOMPARE(d.scrollBar(0)->value(), scroll);
    // The preview follows the scroll bar, not the raw text of the box.
    QCOMPARE(d.previewColour(), QColor(scroll, 20, 30));
}

void TintBoxTest::systemDialogExpandedOrNot_data() {
    QTest::addColumn<bool>("expanded");
    QTest::newRow("collapsed") << false;
    QTest::newRow("expanded") << true;
}

void TintBoxTest::systemDialogExpandedOrNot() {
    QFETCH(bool, expanded);
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsDialogCommon);
    h.picker->setExpandedDialogs(expanded);
    // Looks child widgets up by meta-object class name, because the colour field and the colour
    // wells inside QColorDialog are internal Qt classes.
    auto byClass = [](QWidget* w, const char* name) -> QWidget* {
        for (QWidget* c : w->findChildren<QWidget*>())
            if (qstrcmp(c->metaObject()->className(), name) == 0) return c;
        return nullptr;
    };
    // Each flag starts as the opposite of what the row expects, so a callback that never runs
    // fails the checks instead of passing by default.
    bool field = !expanded, wells = false, defineEnabled = expanded, fieldAfter = false;
    int widthBefore = 0, widthAfter = 0;
    whenReady([] { return QApplication::activeModalWidget(); },
              [&](QWidget* w) {
                  auto* dialog = qobject_cast<QColorDialog*>(w);
                  QWidget* colourField = byClass(dialog, "QColorPicker");
                  field = colourField && colourField->isVisible();
                  wells = true;
                  for (QWidget* c : dialog->findChildren<QWidget*>())
                      if (qstrcmp(c->metaObject()->className(), "QWellArray") == 0)
                          wells = wells && c->isVisible();
                  auto* define =
                      dialog->findChild<QPushButton*>(QStringLiteral("cmdDefineCustomColours"));
                  defineEnabled = define && define->isVisible() && define->isEnabled();
                  // Buttons of the dialog's own, not OK and Cancel.
                  auto buttons = [&] {
                      int n = 0;
                      for (QPushButton* b : dialog->findChildren<QPushButton*>())
                          n += b != define && b->isVisible() &&
                               !qobject_cast<QDialogButtonBox*>(b->parentWidget());
                      return n;
                  };
                  // Only the collapsed form has the enabled define button. Clicking it must show
                  // the colour field, grey the button, add exactly one other visible push button
                  // and widen the dialog's size hint.
                  if (defineEnabled) {
                      QCOMPARE(define->text(), defineCustomColoursCaption());
                      widthBefore = dialog->sizeHint().width();
                      const int before = buttons();
                      define->click();
                      // The colour field and "Add to Custom Colors" show; the button greys.
                      fieldAfter = colourField->isVisible() && !define->isEnabled() &&
                                   buttons() == before + 1;
                      widthAfter = dialog->sizeHint().width();
                  }
                  dialog->reject();
              });
    h.picker->ForceClick();
    QVERIFY(wells); // basic and custom colours show in both forms
    QCOMPARE(field, expanded);
    QCOMPARE(defineEnabled, !expanded);
    if (!expanded) {
        QVERIFY(fieldAfter); // the user asked: the half that defines colours shows
        QVERIFY(widthAfter > widthBefore);
    }
}

void TintBoxTest::propertyPageSampleFollowsFields_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("border");
    QTest::addColumn<int>("pickerStyle");
    QTest::addColumn<bool>("enabled");
    for (int style = 0; style <= 4; ++style)
        QTest::addRow("style %d", style) << style << style % 3 << (style * 3) % 8 << (style != 2);
}

void TintBoxTest::propertyPageSampleFollowsFields() {
    QFETCH(int, style);
    QFETCH(int, border);
    QFETCH(int, pickerStyle);
    QFETCH(bool, enabled);
    otxColourPicker picker;
    picker.setStyle(style);
    picker.setBorderStyle(border);
    picker.setPickerStyle(pickerStyle);
    picker.setEnabled(enabled);
    picker.setEnhancedColorVisible(true);
    picker.setCaption(QStringLiteral("Ca&ption"));
    ppgClrPkrGeneral page;
    page.setSelectedControls({&picker});
    QVERIFY(!page.Changed());
    otxColourPicker* sample = page.sample();
    QCOMPARE(page.styleList()->currentIndex(), style);
    QCOMPARE(sample->Style(), style);
    QCOMPARE(sample->BorderStyle(), border);
    QCOMPARE(sample->PickerStyle(), pickerStyle);
    QCOMPARE(sample->Enabled(), enabled);
    QVERIFY(sample->EnhancedColorVisible());
    QCOMPARE(sample->Caption(), QStringLiteral("Ca&ption"));

    // Shown after fields changed without telling anyone: the sample still matches them.
    {
        // QSignalBlocker changes the list without telling the page. Showing the page must still
        // bring the sample in line with the list.
        const QSignalBlocker quiet(page.styleList());
        page.styleList()->setCurrentIndex((style + 1) % 5);
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(sample->Style(), (style + 1) % 5);
}

void TintBoxTest::propertyPageNothingClipped() {
    // Every label, list and check box shows its whole text, and none overlaps another.
    otxColourPicker picker;
    ppgClrPkrGeneral page;
    page.setSelectedControls({&picker});
    QList<QWidget*> parts;
    for (QWidget* w : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        parts << w;
    // Only direct children are counted. An extra or missing child changes the count before any
    // geometry check runs.
    QCOMPARE(parts.size(), 19); // 7 labels, 3 lists, 4 text boxes, 4 check boxes, the sample
    for (QWidget* w : parts) {
        const QString name = w->objectName() + QLatin1Char(' ') +
                             (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : "");
        QVERIFY2(page.rect().contains(w->geometry()), qPrintable(name));
        if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QCheckBox*>(w)) {
            // A width below the size hint would cut off the text of a label, list or check box.
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(name));
        }
        QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(name));
        // Every pair is checked in both orders. Any overlap names both widgets in the failure
        // message.
        for (QWidget* other : parts)
            if (other != w)
                QVERIFY2(!w->geometry().intersects(other->geometry()),
                         qPrintable(name + " and " + other->objectName()));
    }
}

void TintBoxTest::enhancedCaptionWhole_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("caption");
    for (int style : {0, 2, 3, 4}) {
        QTest::addRow("%d, 없음", style) << style << QStringLiteral("없음");
        QTest::addRow("%d, None", style) << style << QStringLiteral("None");
    }
}

void TintBoxTest::enhancedCaptionWhole() {
    // At 22 pixels, the height the editor gives its pickers, the caption is drawn whole: as
    // many pixels of it as in a face tall enough for any caption.
    QFETCH(int, style);
    QFETCH(QString, caption);
    // A 9 point font named by the string, at the size the editor uses.
    QFont gulim(QStringLiteral("굴림"));
    gulim.setPointSizeF(9);
    // Counts the caption's dark pixels for a face of the given height: the dark pixels with the
    // caption, minus those of the same face with the caption drawn in the background colour.
    auto ink = [&](int height) {
        FaceState s = testFace(style, QSize(110, height));
        s.font = gulim;
        s.enhancedSelected = true;
        s.enhancedCaption = caption;
        const int withCaption = darkPixels(renderFace(s));
        s.foreColor = s.backColor; // the same face, its caption unseen
        return withCaption - darkPixels(renderFace(s));
    };
    const int tall = ink(60);
    QVERIFY(tall > 10);
    // At 22 pixels the caption must leave exactly as much ink as at 60. Any clipping at the
    // smaller height loses pixels.
    QCOMPARE(ink(22), tall);
}

void TintBoxTest::builtInColourSets() {
    // Written as red, green, blue: a swapped channel anywhere fails.
    auto value = [](const char* rrggbb) {
        // Parses the "#RRGGBB" text into the picker's order, red in the low byte and blue in the
        // high byte.
        const QColor c(QStringLiteral("#") + QLatin1String(rrggbb));
        return c.red() | c.green() << 8 | c.blue() << 16;
    };
    const char* const sixteen[16] = {"000000", "000080", "008000", "008080", "800000", "800080",
                                     "808000", "808080", "C0C0C0", "0000FF", "00FF00", "00FFFF",
                                     "FF0000", "FF00FF", "FFFF00", "FFFFFF"};
    const char* const fortyEight[48] = {
        "FFFFFF", "FFC0C0", "FFE0C0", "FFFFC0", "C0FFC0", "C0FFFF", "C0C0FF", "FFC0FF",
        "E0E0E0", "FF8080", "FFC080", "FFFF80", "80FF80", "80FFFF", "8080FF", "FF80FF",
        "C0C0C0", "FF0000", "FF8000", "FFFF00", "00FF00", "00FFFF", "0000FF", "FF00FF",
        "808080", "C00000", "C04000", "C0C000", "00C000", "00C0C0", "0000C0", "C000C0",
        "404040", "800000", "804000", "808000", "008000", "008080", "000080", "800080",
        "000000", "400000", "804040", "404000", "004000", "004040", "000040", "400040"};
    QList<int> expected;
    for (const char* c : sixteen)
        expected << value(c);
    QCOMPARE(builtInColours(16), expected);
    expected.clear();
    for (const char* c : fortyEight)
        expected << value(c);
    QCOMPARE(builtInColours(48), expected);

    // 256: green slowest, then red, blue fastest, over six levels; then 40 black cells.
    const QList<int> all = builtInColours(256);
    QCOMPARE(all.size(), 256);
    const int levels[6] = {0, 51, 102, 153, 204, 255};
    for (int g = 0; g < 6; ++g)
        for (int r = 0; r < 6; ++r)
            for (int b = 0; b < 6; ++b) {
                // Cell numbers run green slowest, then red, then blue. For example, g = 0, r = 0,
                // b = 1 is cell 2, the dark blue checked in paletteCurrentMarkAndCustomColour.
                const int cell = g * 36 + r * 6 + b + 1;
                QCOMPARE(all[cell - 1], levels[r] | levels[g] << 8 | levels[b] << 16);
            }
    for (int cell = 217; cell <= 256; ++cell)
        QCOMPARE(all[cell - 1], 0);

    // And drawn as such: FF8000 (cell 19 of the 48) is orange on the screen.
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsPalette48);
    QImage shown;
    QPoint orange;
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  shown = pal->grab().toImage();
                  orange = cellCentre(pal, 19);
                  pal->closePalette();
              });
    h.picker->ForceClick();
    // Cell 19 is the nineteenth entry of the 48 table, FF8000. The drawn cell must show that
    // colour with red and blue in their right places.
    QCOMPARE(shown.pixel(orange) | 0xFF000000u, qRgb(255, 128, 0));
}

// Creates the application object, runs every private slot in order, and needs the moc output
// included because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TintBoxTest)
#include "tst_tintbox.moc"
