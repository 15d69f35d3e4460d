// The picker used directly by C++: properties, saved settings, activation, the palette, the
// menu, the dialogs, conversions and the painted face.
#include "colours.h"
#include "palette.h"
#include "propertypage.h"
#include "rgbdialog.h"
#include "tintbox5.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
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

#include "whenready.h"

using namespace tintbox;

namespace {

const QString kFixtures = QStringLiteral(KORVEL_FIXTURES "/colourpicker/");

QWidget* visiblePalette(otxColourPicker* p) {
    return p->paletteWindow() && p->paletteWindow()->isVisible() ? p->paletteWindow() : nullptr;
}

// Centre of palette cell `index` in the palette window's coordinates.
QPoint cellCentre(frmPalette* pal, int index) {
    return pal->model()->cell(index).rect().center().toPoint() +
           QPoint(kPaletteBorder, kPaletteBorder);
}

QRgb px(const otxColourPicker& p, int x, int y) {
    return p.faceImage().pixel(x, y) | 0xFF000000u;
}
QRgb rgbOf(int colour) {
    return toQColor(colour).rgb();
}

struct Host {
    QWidget window;
    otxColourPicker* picker;
    Host() : picker(new otxColourPicker(&window)) {
        window.resize(300, 200);
        picker->setObjectName(QStringLiteral("As1"));
        picker->setGeometry(20, 20, 80, 22);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

// The offscreen platform cannot raise windows or grab the mouse; the palette asks anyway.
QtMessageHandler g_previousHandler = nullptr;
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    g_previousHandler(type, context, message);
}

} // namespace

class TintBoxTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private slots:
    void initTestCase() {
        g_previousHandler = qInstallMessageHandler(quietHandler);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    }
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
    void faceOfEveryStyle();
    void facePushedDisabledEnhanced();
    void ownerDraw();
    void propertyPageApply();
    void versionText_data();
    void versionText();
};

// ---- properties ----

void TintBoxTest::defaultsAndErrors_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("bad");
    QTest::addColumn<int>("error");
    const QVariant none;
    QTest::newRow("Redraw") << "Redraw" << QVariant(true) << none << 0;
    QTest::newRow("PaletteFile16")
        << "PaletteFile16" << QVariant(QString()) << QVariant("/no/such.pal") << 53;
    QTest::newRow("PaletteFile256")
        << "PaletteFile256" << QVariant(QString()) << QVariant("/nope") << 53;
    QTest::newRow("DialogCaption") << "DialogCaption" << QVariant("Browse Colour") << none << 0;
    QTest::newRow("AllowExtendedSelect") << "AllowExtendedSelect" << QVariant(true) << none << 0;
    QTest::newRow("PickerStyle") << "PickerStyle" << QVariant(1) << QVariant(8) << 380;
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
    const QByteArray key = name.toLatin1();
    const QVariant before = p.property(key);
    if (defaultValue.isValid()) QCOMPARE(before, defaultValue);
    if (!bad.isValid()) return;
    QSignalSpy errors(&p, &otxColourPicker::Error);
    p.setProperty(key, bad); // must not throw through Qt
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors[0][0].toInt(), error);
    QCOMPARE(errors[0][2].toString(), QStringLiteral("TintBox5.otxColourPicker"));
    QCOMPARE(p.LastErrorNumber(), error);
    QCOMPARE(p.property(key), before); // keeps its old value
    if (error == 53)
        QCOMPARE(errors[0][1].toString(), "Cannot find palette '" + bad.toString() + "'");
}

void TintBoxTest::directSettersThrow() {
    otxColourPicker p;
    p.setCustomColorCount(2);
    try {
        p.setStyle(9);
        QFAIL("no error");
    } catch (const TintBoxError& e) {
        QCOMPARE(e.number(), 380);
        QCOMPARE(e.source(), QStringLiteral("TintBox5.otxColourPicker"));
    }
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
    QCOMPARE(p.LastErrorNumber(), 380);
    p.LetCustomColor(2, 0x123456);
    QCOMPARE(p.LastErrorNumber(), 0);
    QCOMPARE(p.CustomColor(2), 0x123456);
    // Style sets the background to suit it.
    p.setStyle(otxColourPicker::cpsyButton);
    QCOMPARE(p.BackColor(), int(0x8000000Fu));
    p.setStyle(otxColourPicker::cpsyComboBoxExtended);
    QCOMPARE(p.BackColor(), int(0x80000005u));
    // Version is read only.
    const QString version = p.Version();
    p.setProperty("Version", "9.9");
    QCOMPARE(p.Version(), version);
}

void TintBoxTest::captionFollowsNameAndFont() {
    QWidget host;
    QFont ambient(QStringLiteral("Serif"), 13);
    host.setFont(ambient);
    auto* p = new otxColourPicker(&host);
    p->setObjectName(QStringLiteral("As7"));
    QCOMPARE(p->Caption(), QStringLiteral("As7"));
    QCOMPARE(p->Font().pointSize(), 13);
    p->setFontBold(true);
    QVERIFY(p->Font().bold());
    QCOMPARE(p->FontSize(), 13.0);
    p->setProperty("Font", QVariant()); // "Nothing"
    QCOMPARE(p->LastErrorNumber(), 380);
    QVERIFY(p->Font().bold());
}

// ---- saved settings ----

void TintBoxTest::persistence() {
    QWidget host;
    auto* fresh = new otxColourPicker(&host);
    fresh->setObjectName(QStringLiteral("As1"));
    ListPropertyBag empty;
    fresh->WriteProperties(empty);
    QVERIFY2(empty.entries.isEmpty(), "defaults are not stored");

    auto* p = new otxColourPicker(&host);
    p->setObjectName(QStringLiteral("As2"));
    p->setStyle(0);
    p->setBorderStyle(1);
    p->setPickerStyle(2);
    p->setColor(0xE0E0E0);
    p->setCaption(QString());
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
    QCOMPARE(bag.reads.mid(0, 8),
             QStringList({"Font", "BorderStyle", "BackColor", "HighlightColor", "HighlightDkColor",
                          "ShadowColor", "ShadowDkColor", "Style"}));
    const qsizetype countAt = bag.reads.indexOf("CustomColorCount");
    QCOMPARE(bag.reads.mid(countAt, 4), QStringList({"CustomColorCount", "CustomColor1",
                                                     "CustomColor2", "ExtendedSelectCaption"}));
    QCOMPARE(bag.reads.last(), QStringLiteral("MouseIcon"));

    // The same through the variant-map invokables a loosely bound host uses.
    QVariantMap map;
    QMetaObject::invokeMethod(p, "WriteProperties", Q_RETURN_ARG(QVariantMap, map));
    QCOMPARE(map.value("Color").toInt(), 0xE0E0E0);
    auto* r = new otxColourPicker(&host);
    QMetaObject::invokeMethod(r, "ReadProperties", Q_ARG(QVariantMap, map));
    QCOMPARE(r->PickerStyle(), 2);
    QCOMPARE(r->ExtendedSelectCaption(), QStringLiteral("다른색..."));
}

void TintBoxTest::persistenceKeepsOutOfRangeValues() {
    otxColourPicker p;
    p.resize(80, 22);
    p.setColor(0x123456);
    ListPropertyBag bag;
    bag.entries = {{"style", 9}, {"PickerStyle", 12}, {"BorderStyle", 7}};
    p.ReadProperties(bag);
    QCOMPARE(p.Style(), 9);
    QCOMPARE(p.PickerStyle(), 12);
    QCOMPARE(p.Color(), 0xFFFFFF); // missing "Color" gives white
    QVERIFY(!p.faceImage().isNull());
    QSignalSpy change(&p, &otxColourPicker::Change);
    p.ForceClick(); // an unknown picker style picks nothing
    QCOMPARE(change.count(), 0);
}

// ---- events ----

void TintBoxTest::settingColorRaisesNoEvent() {
    otxColourPicker p;
    int before = 0;
    connect(&p, &otxColourPicker::BeforeChange, [&](int, bool&) { ++before; });
    QSignalSpy change(&p, &otxColourPicker::Change);
    p.setColor(0x00FF00);
    p.setProperty("Color", 0x0000FF);
    QCOMPARE(p.Color(), 0x0000FF);
    QCOMPARE(before + change.count(), 0);
}

void TintBoxTest::eventOrderAndCancel_data() {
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
    if (!cancelPicker) QCOMPARE(arrivedWith, 0xFFFFFF);
    QVERIFY(!p.isPushed());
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

    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(p->isPushed());
    QVERIFY(p->hasFocusMark());
    // While the button is held, the face follows the cursor in and out of the control.
    QCursor::setPos(p->mapToGlobal(QPoint(200, 150)));
    QTRY_VERIFY(!p->isPushed());
    QCursor::setPos(p->mapToGlobal(QPoint(10, 10)));
    QTRY_VERIFY(p->isPushed());
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(200, 150)); // released outside
    QCOMPARE(requests, 0);
    QVERIFY(!p->isPushed());
    QCOMPARE(up.count(), 1);

    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(requests, 1);
    QCOMPARE(p->Color(), 0x445566);
    QTest::mouseClick(p, Qt::RightButton, {}, QPoint(10, 10));
    QCOMPARE(right.count(), 1);
    QCOMPARE(requests, 1);

    // The ellipsis part of the extended combo opens the system dialog instead.
    p->setStyle(otxColourPicker::cpsyComboBoxExtended);
    int dialogs = 0;
    setSystemColourDialogHook([&](QWidget*, int initial, bool, std::array<int, 16>&) {
        ++dialogs;
        return initial;
    });
    const QPoint ellipsis(p->width() - 3, 10);
    QTest::mousePress(p, Qt::LeftButton, {}, ellipsis);
    QVERIFY(p->isEllipsisPushed());
    QVERIFY(!p->isPushed());
    QTest::mouseRelease(p, Qt::LeftButton, {}, ellipsis);
    QCOMPARE(dialogs, 1);
    QCOMPARE(requests, 1);
    QCOMPARE(p->PickerStyle(), 0); // restored

    // A double click: one MouseDown, then DblClick in place of the second.
    int downs = 0;
    QSignalSpy doubles(p, &otxColourPicker::DblClick);
    auto countDowns =
        connect(p, &otxColourPicker::MouseDown, [&](int&, int&, int&, int&) { ++downs; });
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(p, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(p->isPushed()); // the second press still presses the face
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(10, 10));
    disconnect(countDowns);
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(downs, 1);
}

void TintBoxTest::keyboardActivation_data() {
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
        cancel = true;
    });
    QTest::keyClick(h.picker, Qt::Key(key));
    QCOMPARE(requests, opens ? 1 : 0);
    QVERIFY(!h.picker->isPushed());
}

void TintBoxTest::hostCanRewriteKeyCode() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsApplication);
    int requests = 0;
    connect(h.picker, &otxColourPicker::RequestUserColor, [&](int&, bool&) { ++requests; });
    connect(h.picker, &otxColourPicker::KeyDown, [](int& code, int&) {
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
    h.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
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
    p.AddCustomColor(0x102030);
    p.AddCustomColor(0x102030);
    QCOMPARE(p.CustomColorCount(), 1);
    p.setCustomColorCount(0);
    p.AddGreyScaleColors();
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
    QSettings(QSettings::IniFormat, QSettings::UserScope,
              QStringLiteral("Ostra Non-QVX User Settings"))
        .clear();
}

// ---- the drop-down palette ----

void TintBoxTest::paletteLayout_data() {
    QTest::addColumn<int>("pickerStyle");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("widthTwips");
    QTest::newRow("16") << 1 << 4 << 4 << 1350;
    QTest::newRow("48") << 2 << 6 << 8 << 2535;
    QTest::newRow("256") << 3 << 16 << 16 << 4935;
}

void TintBoxTest::paletteLayout() {
    QFETCH(int, pickerStyle);
    QFETCH(int, rows);
    QFETCH(int, perRow);
    QFETCH(int, widthTwips);
    Host h;
    h.picker->setPickerStyle(pickerStyle);
    h.picker->setColor(0); // black is in every set: no custom colour row
    QSet<float> tops, lefts;
    int width = 0, height = 0, count = 0;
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
                  QTest::keyClick(h.picker, Qt::Key_Escape);
              });
    h.picker->ForceClick();
    QCOMPARE(count, rows * perRow);
    QCOMPARE(tops.size(), rows);
    QCOMPARE(lefts.size(), perRow);
    QCOMPARE(width, widthTwips / 15);
    // Rows of 20 pixels from y 4, a separator and the extended-select button, the frame.
    QCOMPARE(height, 4 + rows * 20 + 6 + 20 + 4 + 4 + 2 * kPaletteBorder);
    QVERIFY(!h.picker->isPaletteOpen());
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
    QCOMPARE(current, 1); // not one of the black cells at the end
    // A cell: its colour inside a sunken edge that keeps all four sides.
    const QPalette colours = h.picker->paletteWindow()->palette();
    QCOMPARE(shown.pixel(cell2.topLeft() + QPoint(1, 1)), qRgb(0, 0, 51));
    QCOMPARE(shown.pixel(cell2.bottomRight() - QPoint(1, 1)), qRgb(0, 0, 51));
    QCOMPARE(shown.pixel(cell2.topLeft()), colours.color(QPalette::Dark).rgb());
    QCOMPARE(shown.pixel(cell2.bottomRight()), colours.color(QPalette::Light).rgb());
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
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 13)); // FF0000
              });
    h.picker->ForceClick();
    QCOMPARE(h.picker->Color(), rgb(255, 0, 0));
}

void TintBoxTest::paletteClosesWithoutPick_data() {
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
                      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(-40, -40));
                  } else {
                      // The palette's watch closes it; the time-out only keeps a failure from
                      // hanging the run.
                      other.show();
                      QApplication::setActiveWindow(&other);
                      QTimer::singleShot(5000, w, [&stuck, w] {
                          stuck = w->isVisible();
                          static_cast<frmPalette*>(w)->closePalette();
                      });
                  }
              });
    h.picker->ForceClick();
    QVERIFY(!stuck);
    QVERIFY(!h.picker->paletteWindow()->isVisible());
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
        dialogLoadedStore = custom[5] == 0xFFFFFF; // empty store reads as white
        [&] { QCOMPARE(owner, static_cast<QWidget*>(h.picker->paletteWindow())); }();
        [&] { QCOMPARE(initial, 0); }();
        return answer;
    });
    bool stillOpen = false;
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  const QPoint ext = cellCentre(pal, pal->model()->extendedIndex());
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
    QCOMPARE(enhancedTop, 4.0f);
    QCOMPARE(firstCellTop, 28.0f);
    QCOMPARE(enhanced.count(), 1);
    QVERIFY(h.picker->EnhancedIsSelected());
    QCOMPARE(h.picker->Color(), 0x0A0B0C);
    // Picking a colour afterwards clears it.
    whenReady([&] { return visiblePalette(h.picker); },
              [&](QWidget* w) {
                  auto* pal = static_cast<frmPalette*>(w);
                  QTest::mouseClick(pal, Qt::LeftButton, {}, cellCentre(pal, 1));
              });
    h.picker->ForceClick();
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
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    otxColourPicker p;
    p.setPickerStyle(atCorner ? otxColourPicker::cppsPalette256 : otxColourPicker::cppsPalette16);
    p.setCustomColorCount(customColours);
    for (int i = 1; i <= customColours; ++i)
        p.setCustomColor(i, i * 4099);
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
        QCOMPARE(geometry.right(), screen.right());
        QCOMPARE(geometry.bottom(), screen.bottom());
    }
}

void TintBoxTest::paletteFileErrors_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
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
    QCOMPARE(errors[0][2].toString(), QStringLiteral("TintBox5"));
    QVERIFY(!h.picker->paletteWindow()->isVisible());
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
    QCOMPARE(current, 3);
    QCOMPARE(width, 90);
    QCOMPARE(h.picker->Color(), rgb(255, 255, 255));
}

// ---- the colour menu ----

void TintBoxTest::colourMenu() {
    Host h;
    h.picker->setPickerStyle(otxColourPicker::cppsMenu);
    h.picker->setColor(rgb(0, 0, 128));
    QStringList captions;
    QString ticked;
    QPoint menuAt;
    whenReady([] { return QApplication::activePopupWidget(); },
              [&](QWidget* w) {
                  auto* menu = qobject_cast<QMenu*>(w);
                  menuAt = menu->pos();
                  for (QAction* a : menu->actions()) {
                      captions << a->text();
                      if (a->isChecked()) ticked = a->text();
                  }
                  menu->setActiveAction(menu->actions().at(7));
                  QTest::keyClick(menu, Qt::Key_Return);
              });
    QSignalSpy change(h.picker, &otxColourPicker::Change);
    h.picker->ForceClick();
    QCOMPARE(captions.size(), 16);
    QCOMPARE(captions.first(), QStringLiteral("Blac&k"));
    QCOMPARE(captions.at(13), QStringLiteral("&Fucshia"));
    QCOMPARE(ticked, QStringLiteral("&Navy"));
    QCOMPARE(menuAt, h.picker->mapToGlobal(QPoint(0, h.picker->height())));
    QCOMPARE(h.picker->colourMenu()->title(), QStringLiteral("Colour"));
    QCOMPARE(change.count(), 1);
    QCOMPARE(h.picker->Color(), rgb(0xC0, 0xC0, 0xC0)); // "Gre&y"
}

// ---- conversions ----

void TintBoxTest::conversions_data() {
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
    p.ConvertHexToRGB("#ff8000", r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({255, 128, 0}));
    p.ConvertHexToRGB("#GG0000", r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({-1, 0, 0}));
    try {
        p.ConvertHexToRGB("#FF80", r, g, b);
        QFAIL("no error");
    } catch (const TintBoxError& e) {
        QCOMPARE(e.number(), kObjectErrorBase + 4);
        QCOMPARE(e.description(), QStringLiteral("Invalid HEX Colour String"));
    }
    QCOMPARE(p.ConvertHexToRGBList("FF8000A").size(), 0);
    QCOMPARE(p.LastErrorNumber(), kObjectErrorBase + 4);
    QCOMPARE(parseHex("0a"), 10);
    QCOMPARE(parseHex("G1"), -1);

    // System colours follow the palette; unknown ones cannot be translated.
    const QColor window = QApplication::palette().color(QPalette::Base);
    QCOMPARE(p.ConvertOLEToRGB(int(0x80000005u)), fromQColor(window));
    QCOMPARE(p.ConvertRGBToHex(int(0x80000005u)),
             QStringLiteral("#%1").arg(window.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    QCOMPARE(p.ConvertOLEToRGB(int(0x80000063u)), -1);
    QCOMPARE(p.ConvertOLEToRGB(0x01000005), -1);
    p.ConvertColorToRGB(int(0x80000063u), r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({255, 255, 255}));
    p.ConvertColorToRGB(0x0A0B0C, r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({0x0C, 0x0B, 0x0A}));
}

// ---- the RGB dialog ----

void TintBoxTest::rgbDialogSpinAndCancel() {
    frmRGBDialog d;
    d.setValues(255, 0, 7);
    QCOMPARE(d.scrollBar(2)->value(), 7);
    QCOMPARE(d.previewColour(), QColor(255, 0, 7));
    auto press = [&](int row, bool up) {
        otxSpinButton* s = d.spinButton(row);
        const QPoint at = s->halfRect(up ? 1 : 2).center();
        QTest::mousePress(s, Qt::LeftButton, {}, at);
        QCOMPARE(s->pressedHalf(), up ? 1 : 2);
        QTest::mouseRelease(s, Qt::LeftButton, {}, at);
    };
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
    QTest::keyClicks(d.valueBox(2), "99");
    QCOMPARE(d.valueBox(2)->text(), QStringLiteral("255"));
    d.scrollBar(2)->setValue(40);
    QCOMPARE(d.valueBox(2)->text(), QStringLiteral("40"));

    // Holding a spin half repeats.
    otxSpinButton* s = d.spinButton(0);
    QSignalSpy ups(s, &otxSpinButton::ClickUp);
    QTest::mousePress(s, Qt::LeftButton, {}, s->halfRect(1).center());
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
                  frameBold = dialog->findChild<QWidget*>("fraColour")->font().bold();
                  boxBold = dialog->valueBox(0)->font().bold();
                  dialog->valueBox(0)->setText("200");
                  dialog->findChild<QPushButton*>("cmdOK")->click();
              });
    h.picker->ForceClick();
    QCOMPARE(title, QStringLiteral("색"));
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
    sharedCustomColours().fill(0x777777);
    setSystemColourDialogHook([&](QWidget*, int initial, bool exp, std::array<int, 16>& custom) {
        seen = custom;
        expanded = exp;
        return initial == 0x00FF00 ? 0x0000FF : -1;
    });
    h.picker->AddCustomColor(0x111111);
    h.picker->AddCustomColor(0x222222);
    h.picker->ForceClick();
    QCOMPARE(h.picker->Color(), 0x0000FF);
    QVERIFY(expanded);
    QCOMPARE(seen[0], 0x777777); // entry 0 keeps its content
    QCOMPARE(seen[1], 0x111111);
    QCOMPARE(seen[2], 0x222222);
    QCOMPARE(seen[3], 0x777777);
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
    QCOMPARE(h.picker->ShowCommonDialog(-1, 0), rgb(10, 20, 30));
}

// ---- the face ----

void TintBoxTest::faceOfEveryStyle() {
    const QString shots = qEnvironmentVariable("TINTBOX_SHOT_DIR");
    QWidget host;
    host.resize(420, 200);
    for (int style = 0; style <= 4; ++style) {
        for (int enabled = 1; enabled >= 0; --enabled) {
            auto* p = new otxColourPicker(&host);
            p->setGeometry(10 + enabled * 200, 10 + style * 36, 120, 26);
            p->setStyle(style);
            p->setCaption(QStringLiteral("&Colour"));
            p->setColor(rgb(200, 30, 40));
            p->setEnabled(enabled);
            p->Refresh();
            const QPoint c = p->colourArea().center();
            if (enabled)
                QCOMPARE(px(*p, c.x(), c.y()), qRgb(200, 30, 40));
            else
                QCOMPARE(px(*p, c.x(), c.y()), rgbOf(p->BackColor()));
        }
    }
    if (!shots.isEmpty()) {
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        host.grab().save(shots + "/faces.png");
    }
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
    QCOMPARE(px(*p, 7, 7), qRgb(200, 200, 200));
    p->setEnhancedIsSelected(false);
    p->setEnabled(false);
    QCOMPARE(px(*p, 30, 12), qRgb(200, 200, 200));
    QCOMPARE(px(*p, 5, 12), qRgb(90, 90, 90));

    // Drop-down: the built-in arrow with its mask colour left out.
    p->setEnabled(true);
    p->setStyle(otxColourPicker::cpsyDropDown);
    p->setBackColor(rgb(200, 200, 200));
    const int x = 60 - (5 + 9), y = (24 - 5) / 2;
    QCOMPARE(px(*p, x, y), qRgb(0, 0, 0));
    QCOMPARE(px(*p, x + 4, y + 4), qRgb(0, 0, 0));
    QCOMPARE(px(*p, x, y + 1), qRgb(200, 200, 200));
    QCOMPARE(builtInArrow().pixel(0, 4), qRgb(255, 0, 255));
    p->setEnabled(false); // embossed: shadow over a highlight copy one pixel down-right
    QCOMPARE(px(*p, x, y), qRgb(90, 90, 90));
    QCOMPARE(px(*p, x + 9, y + 1), qRgb(250, 250, 250));
    p->setEnabled(true);

    // Combo: colour area left of the drop button.
    p->setStyle(otxColourPicker::cpsyComboBox);
    const int A = p->arrowWidth();
    QCOMPARE(p->colourArea(), QRect(6, 6, 60 - (A + 12), 12));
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
    p.setOwnerDrawMode(otxColourPicker::cpodAfterRefresh);
    QCOMPARE(area, QRectF(5, 5, 70, 12));
    QCOMPARE(px(p, 0, 0), qRgb(0, 255, 0));
    area = {};
    p.setRedraw(false);
    p.setColor(0x123456); // nothing repainted, the host's step still runs
    QCOMPARE(area, QRectF(5, 5, 70, 12));
}

void TintBoxTest::propertyPageApply() {
    otxColourPicker a, b;
    a.setCaption(QStringLiteral("first"));
    a.setStyle(0);
    b.setCaption(QStringLiteral("second"));
    ppgClrPkrGeneral page;
    page.setSelectedControls({&a, &b});
    QVERIFY(!page.Changed());
    QCOMPARE(page.styleList()->currentText(), QStringLiteral(" cpsyDropDown"));
    QCOMPARE(page.text(0)->text(), QStringLiteral("first"));
    page.check(1)->setChecked(true); // only a check box changes
    QVERIFY(page.Changed());
    QVERIFY(page.sample()->ExpandedDialogs());
    page.sample()->setColor(0x010101);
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

QTEST_MAIN(TintBoxTest)
#include "tst_tintbox.moc"
