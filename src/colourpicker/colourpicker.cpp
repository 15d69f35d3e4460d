#include "colours.h"
#include "palette.h"
#include "propertypage.h"
#include "rgbdialog.h"
#include "tintbox5.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <atomic>

namespace tintbox {

namespace {

std::atomic<int> g_liveControls{0};

int vbButton(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

int vbShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Qt keys to the key codes hosts of this control expect.
int keyCode(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key; // same values, 65..90
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

int toColourValue(const QVariant& v, int fallback) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? int(std::uint32_t(n)) : fallback;
}

QImage toImage(const QVariant& v) {
    if (v.canConvert<QImage>() && v.metaType().id() == QMetaType::QImage) return v.value<QImage>();
    if (v.metaType().id() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
    return {};
}

QFont toFont(const QVariant& v, const QFont& fallback) {
    if (v.metaType().id() == QMetaType::QFont) return v.value<QFont>();
    QFont f;
    if (v.metaType().id() == QMetaType::QString && f.fromString(v.toString())) return f;
    return fallback;
}

// Variant-map bag for hosts that keep settings as a map: keys matched without regard to case.
class MapBag : public TintBoxPropertyBag {
public:
    QVariantMap map;
    QVariant readProperty(const QString& name, const QVariant& defaultValue) override {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        return defaultValue;
    }
    void writeProperty(const QString& name, const QVariant& value) override { map[name] = value; }
};

const int kMenuColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                              0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                              0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
const char* const kMenuCaptions[16] = {
    "Blac&k",  "&Navy", "&Green", "&Teal", "&Maroon", "&Purple",  "&Olive",  "Gre&y",
    "&Silver", "&Blue", "&Lime",  "&Aqua", "&Red",    "&Fucshia", "&Yellow", "&White"};

} // namespace

int liveControlCount() {
    return g_liveControls.load();
}

QImage builtInArrow() {
    QImage img(9, 5, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    for (int row = 0; row < 5; ++row)
        for (int x = row; x < 9 - row; ++x)
            img.setPixel(x, row, qRgb(0, 0, 0));
    return img;
}

QVariant ListPropertyBag::readProperty(const QString& name, const QVariant& defaultValue) {
    reads.append(name);
    for (const auto& e : entries)
        if (e.first.compare(name, Qt::CaseInsensitive) == 0) return e.second;
    return defaultValue;
}

void ListPropertyBag::writeProperty(const QString& name, const QVariant& value) {
    entries.append({name, value});
}

// ---- construction ----

otxColourPicker::otxColourPicker(QWidget* parent) : QWidget(parent) {
    ++g_liveControls;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_ambientFont = parent ? parent->font() : QApplication::font();
    m_font = m_ambientFont;
    QWidget::setFont(m_font);
    m_picture = builtInArrow();

    m_palette = new frmPalette(this);
    connect(m_palette, &frmPalette::CustomColorAdded, this,
            [this](int colour) { m_customColours.append(colour); });
    connect(m_palette, &frmPalette::EnhancedButtonClicked, this, [this] {
        m_enhancedSelected = true;
        repaintFace();
        emit EnhancedButtonClicked();
    });

    m_trackingTimer = new QTimer(this);
    m_trackingTimer->setInterval(100);
    connect(m_trackingTimer, &QTimer::timeout, this, &otxColourPicker::trackingTick);
    m_watchTimer = new QTimer(this);
    m_watchTimer->setInterval(100);
    connect(m_watchTimer, &QTimer::timeout, this, &otxColourPicker::watchTick);

    // Until a caption is set, the caption is the instance's own name.
    connect(this, &QObject::objectNameChanged, this, [this] {
        if (!m_captionSet) {
            updateAccessKeys();
            repaintFace();
        }
    });
    updateAccessKeys();
}

otxColourPicker::~otxColourPicker() {
    --g_liveControls;
    try {
        if (m_palette) m_palette->KillMe();
    } catch (...) {
    }
}

// ---- error plumbing ----

bool otxColourPicker::guarded(const std::function<void()>& f) {
    m_lastErrorNumber = 0;
    m_lastErrorDescription.clear();
    try {
        f();
        return true;
    } catch (const TintBoxError& e) {
        reportError(e);
    } catch (const std::exception& e) {
        reportError(TintBoxError(5, QString::fromLocal8Bit(e.what())));
    }
    return false;
}

void otxColourPicker::reportError(const TintBoxError& e) {
    m_lastErrorNumber = e.number();
    m_lastErrorDescription = e.description();
    emit Error(e.number(), e.description(), e.source());
}

static void invalidValue() {
    throw TintBoxError(kErrInvalidPropertyValue, standardErrorText(kErrInvalidPropertyValue));
}

// ---- property setters ----

void otxColourPicker::setRedraw(bool v) {
    m_redraw = v;
    if (v) repaintFace();
}

void otxColourPicker::setPaletteFile(int which, const QString& v) {
    if (!v.isEmpty() && !QFileInfo(v).isFile())
        throw TintBoxError(kErrFileNotFound, QStringLiteral("Cannot find palette '%1'").arg(v));
    m_paletteFile[which] = v;
}

void otxColourPicker::setPickerStyle(int v) {
    if (v < 0 || v > cppsPropertyPage) invalidValue();
    m_pickerStyle = v;
}

void otxColourPicker::setForeColor(int v) {
    m_foreColor = v;
    if (m_style == cpsyButton) repaintFace();
}

QString otxColourPicker::Caption() const {
    return m_captionSet ? m_caption : objectName();
}

void otxColourPicker::setCaption(const QString& v) {
    m_caption = v;
    m_captionSet = true;
    updateAccessKeys();
    repaintFace();
}

void otxColourPicker::setColor(int v) {
    m_color = v;
    repaintFace();
}

void otxColourPicker::setEnabled(bool v) {
    m_enabled = v;
    QWidget::setEnabled(v);
    m_pushed = m_hasFocus = m_ellipsisPushed = false;
    repaintFace();
}

void otxColourPicker::setDropDownMaskColor(int v) {
    m_maskColor = v;
    if (m_style == cpsyDropDown) repaintFace();
}

void otxColourPicker::setDropDownPicture(const QImage& v) {
    m_pictureSet = !v.isNull();
    m_picture = v.isNull() ? builtInArrow() : v;
    if (m_style == cpsyDropDown) repaintFace();
}

void otxColourPicker::setStyle(int v) {
    if (v < 0 || v > cpsyComboBoxExtended) invalidValue();
    m_style = v;
    m_backColor =
        (v == cpsyComboBox || v == cpsyComboBoxExtended) ? int(0x80000005u) : int(0x8000000Fu);
    repaintFace();
}

void otxColourPicker::setBackColor(int v) {
    m_backColor = v;
    repaintFace();
}
void otxColourPicker::setHighlightColor(int v) {
    m_highlightColor = v;
    repaintFace();
}
void otxColourPicker::setHighlightDkColor(int v) {
    m_highlightDkColor = v;
    repaintFace();
}
void otxColourPicker::setShadowColor(int v) {
    m_shadowColor = v;
    repaintFace();
}
void otxColourPicker::setShadowDkColor(int v) {
    m_shadowDkColor = v;
    repaintFace();
}

void otxColourPicker::setBorderStyle(int v) {
    if (v < 0 || v > cpbsStandard) invalidValue();
    m_borderStyle = v;
    repaintFace();
}

void otxColourPicker::setFontName(const QString& v) {
    if (v.trimmed().isEmpty()) invalidValue();
    QFont f = m_font;
    f.setFamily(v);
    setFont(f);
}
void otxColourPicker::setFontBold(bool v) {
    QFont f = m_font;
    f.setBold(v);
    setFont(f);
}
void otxColourPicker::setFontItalic(bool v) {
    QFont f = m_font;
    f.setItalic(v);
    setFont(f);
}
void otxColourPicker::setFontUnderline(bool v) {
    QFont f = m_font;
    f.setUnderline(v);
    setFont(f);
}
void otxColourPicker::setFontStrikethru(bool v) {
    QFont f = m_font;
    f.setStrikeOut(v);
    setFont(f);
}
void otxColourPicker::setFontSize(double v) {
    if (!(v > 0 && v <= 2048)) invalidValue();
    QFont f = m_font;
    f.setPointSizeF(v);
    setFont(f);
}

void otxColourPicker::setFont(const QFont& v) {
    m_font = v;
    QWidget::setFont(v);
    repaintFace();
}

void otxColourPicker::setFontNothing() {
    throw TintBoxError(kErrInvalidPropertyValue, QStringLiteral("Cannot set Font to Nothing"));
}

QString otxColourPicker::Version() const {
    return versionText(kVersionMajor, kVersionMinor, kVersionRevision);
}

void otxColourPicker::setOwnerDrawMode(int v) {
    if (v < 0 || v > cpodAfterRefresh) invalidValue();
    m_ownerDrawMode = v;
    repaintFace();
}

void otxColourPicker::setEnhancedColorVisible(bool v) {
    m_enhancedVisible = v;
    if (m_enhancedSelected) repaintFace();
}

void otxColourPicker::setEnhancedColorCaption(const QString& v) {
    m_enhancedCaption = v;
    if (m_enhancedSelected) repaintFace();
}

int otxColourPicker::CustomColor(int index) const {
    if (index < 1 || index > m_customColours.size()) invalidValue();
    return m_customColours[index - 1];
}

void otxColourPicker::setCustomColor(int index, int colour) {
    if (index < 1 || index > m_customColours.size())
        throw TintBoxError(kErrSubscriptOutOfRange, standardErrorText(kErrSubscriptOutOfRange));
    m_customColours[index - 1] = colour;
}

void otxColourPicker::setCustomColorCount(int v) {
    if (v < 0 || v > 32767) invalidValue();
    m_customColours.resize(v, 0);
}

void otxColourPicker::setEnhancedIsSelected(bool v) {
    m_enhancedSelected = v;
    repaintFace();
}

void otxColourPicker::setMousePointer(int v) {
    if (!((v >= 0 && v <= 15) || v == 99)) invalidValue();
    m_mousePointer = v;
    updateCursor();
}

void otxColourPicker::setMouseIcon(const QImage& v) {
    m_mouseIcon = v;
    updateCursor();
}

void otxColourPicker::updateCursor() {
    static const Qt::CursorShape shapes[16] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor};
    if (m_mousePointer == 0)
        unsetCursor();
    else if (m_mousePointer == 99)
        m_mouseIcon.isNull() ? unsetCursor() : setCursor(QCursor(QPixmap::fromImage(m_mouseIcon)));
    else if (m_mousePointer > 0 && m_mousePointer < 16)
        setCursor(shapes[m_mousePointer]);
    else
        unsetCursor();
}

void otxColourPicker::updateAccessKeys() {
    for (int id : m_shortcutIds)
        releaseShortcut(id);
    m_shortcutIds.clear();
    const QString caption = Caption();
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        const QKeySequence key = QKeySequence::mnemonic(QStringLiteral("&") + caption[i + 1]);
        if (!key.isEmpty()) m_shortcutIds.append(grabShortcut(key));
        ++i;
    }
}

// ---- methods ----

void otxColourPicker::ForceClick() {
    activate(false, true, false);
}

int otxColourPicker::ShowRGBDialog(int DefaultColor, const QString& DialogCaption) {
    int r, g, b;
    colourToRgb(DefaultColor == 0 ? m_color : DefaultColor, r, g, b);
    if (frmRGBDialog::run(DialogCaption, r, g, b, m_font, this)) return rgb(r, g, b);
    return 0;
}

int otxColourPicker::ShowCommonDialog(int hWndParent, int DefaultColor, bool ExpandedDialog) {
    auto& table = sharedCustomColours();
    for (int i = 1; i <= 15 && i <= m_customColours.size(); ++i)
        table[size_t(i)] = m_customColours[i - 1];
    // Window handles mean nothing here: any owner other than -1 is taken as the host window.
    QWidget* owner = hWndParent == -1 ? static_cast<QWidget*>(this) : window();
    return showSystemColourDialog(owner, DefaultColor == 0 ? m_color : DefaultColor, ExpandedDialog,
                                  m_customColours.isEmpty());
}

void otxColourPicker::AddGreyScaleColors() {
    for (int v = 255; v >= 15; v -= 16)
        AddCustomColor(rgb(v, v, v));
}

void otxColourPicker::AddCustomColor(int Color) {
    if (!m_customColours.contains(Color)) m_customColours.append(Color);
}

void otxColourPicker::LoadQVXCustomColors() {
    for (int key = 0; key < 16; ++key) {
        const QString text = storedCustomColour(key);
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        if (text.isEmpty() || !ok || v == 0xFFFFFF) continue;
        AddCustomColor(int(std::uint32_t(v)));
    }
}

void otxColourPicker::HidePalette() {
    if (m_palette && m_palette->isVisible()) m_palette->closePalette();
}

int otxColourPicker::ConvertOLEToRGB(int Color, int) {
    return translateColour(Color);
}

QString otxColourPicker::ConvertRGBToHex(int Color, bool FormatAsLiteral) {
    return rgbToHex(Color, FormatAsLiteral);
}

void otxColourPicker::ConvertHexToRGB(const QString& hex, int& red, int& green, int& blue) {
    hexToRgb(hex, red, green, blue);
}

void otxColourPicker::ConvertColorToRGB(int colour, int& red, int& green, int& blue) {
    colourToRgb(colour, red, green, blue);
}

void otxColourPicker::Refresh() {
    if (m_redraw) repaintFace();
}

void otxColourPicker::About() {
    frmAbout about(QString(), this);
    about.exec();
}

int otxColourPicker::GetCustomColor(int Index) {
    int out = 0;
    guarded([&] { out = CustomColor(Index); });
    return out;
}

void otxColourPicker::LetCustomColor(int Index, int Color) {
    guarded([&] { setCustomColor(Index, Color); });
}

QVariantList otxColourPicker::ConvertHexToRGBList(const QString& HEXColor) {
    int r = 0, g = 0, b = 0;
    if (!guarded([&] { hexToRgb(HEXColor, r, g, b); })) return {};
    return {r, g, b};
}

QVariantList otxColourPicker::ConvertColorToRGBList(int Color) {
    int r, g, b;
    colourToRgb(Color, r, g, b);
    return {r, g, b};
}

// ---- saved settings ----

void otxColourPicker::ReadProperties(TintBoxPropertyBag& bag) {
    m_loading = true;
    m_redraw = false;
    auto colour = [&](const char* key, int def) {
        return toColourValue(bag.readProperty(QString::fromLatin1(key), def), def);
    };
    auto number = [&](const char* key, int def) {
        bool ok = false;
        const int v = bag.readProperty(QString::fromLatin1(key), def).toInt(&ok);
        return ok ? v : def;
    };
    auto flag = [&](const char* key, bool def) {
        return bag.readProperty(QString::fromLatin1(key), def).toBool();
    };
    auto text = [&](const char* key, const QString& def) {
        return bag.readProperty(QString::fromLatin1(key), def).toString();
    };

    m_font = toFont(bag.readProperty(QStringLiteral("Font"), m_ambientFont), m_ambientFont);
    QWidget::setFont(m_font);
    m_borderStyle = number("BorderStyle", cpbsStandard);
    m_backColor = colour("BackColor", int(0x8000000Fu));
    m_highlightColor = colour("HighlightColor", int(0x80000014u));
    m_highlightDkColor = colour("HighlightDkColor", int(0x80000016u));
    m_shadowColor = colour("ShadowColor", int(0x80000010u));
    m_shadowDkColor = colour("ShadowDkColor", int(0x80000015u));
    m_style = number("Style", cpsyComboBox);
    const QImage picture = toImage(bag.readProperty(QStringLiteral("DropDownPicture"), QVariant()));
    m_pictureSet = !picture.isNull();
    m_picture = m_pictureSet ? picture : builtInArrow();
    m_maskColor = colour("DropDownMaskColor", 0xFF00FF);
    m_enabled = flag("Enabled", true);
    QWidget::setEnabled(m_enabled);
    m_color = colour("Color", 0xFFFFFF);
    const QVariant caption = bag.readProperty(QStringLiteral("Caption"), QVariant());
    m_captionSet = caption.isValid();
    m_caption = caption.toString();
    m_foreColor = colour("ForeColor", int(0x80000008u));
    m_pickerStyle = number("PickerStyle", cppsPalette16);
    m_allowExtendedSelect = flag("AllowExtendedSelect", true);
    m_expandedDialogs = flag("ExpandedDialogs", false);
    m_propertyPage = bag.readProperty(QStringLiteral("PropertyPage"), QVariant()).value<QObject*>();
    m_dialogCaption = text("DialogCaption", QStringLiteral("Browse Colour"));
    m_paletteFile[0] = text("PaletteFile16", QString());
    m_paletteFile[1] = text("PaletteFile48", QString());
    m_paletteFile[2] = text("PaletteFile256", QString());
    const int count = std::clamp(number("CustomColorCount", 0), 0, 32767);
    m_customColours.clear();
    for (int i = 1; i <= count; ++i)
        m_customColours.append(colour(QStringLiteral("CustomColor%1").arg(i).toLatin1(), 0xFFFFFF));
    m_extendedCaption = text("ExtendedSelectCaption", QStringLiteral("More Colours..."));
    m_enhancedCaption = text("EnhancedColorCaption", QStringLiteral("None"));
    m_enhancedVisible = flag("EnhancedColorVisible", false);
    m_ownerDrawMode = number("OwnerDrawMode", cpodNone);
    m_enhancedSelected = flag("EnhancedIsSelected", false);
    m_mousePointer = number("MousePointer", 0);
    m_mouseIcon = toImage(bag.readProperty(QStringLiteral("MouseIcon"), QVariant()));
    updateCursor();

    m_loading = false;
    m_redraw = true;
    updateAccessKeys();
    repaintFace();
}

void otxColourPicker::WriteProperties(TintBoxPropertyBag& bag) const {
    auto put = [&](const char* key, const QVariant& value, const QVariant& def) {
        if (value != def) bag.writeProperty(QString::fromLatin1(key), value);
    };
    put("Font", m_font, m_ambientFont);
    put("BorderStyle", m_borderStyle, int(cpbsStandard));
    put("BackColor", m_backColor, int(0x8000000Fu));
    put("HighlightColor", m_highlightColor, int(0x80000014u));
    put("HighlightDkColor", m_highlightDkColor, int(0x80000016u));
    put("ShadowColor", m_shadowColor, int(0x80000010u));
    put("ShadowDkColor", m_shadowDkColor, int(0x80000015u));
    put("Style", m_style, int(cpsyComboBox));
    if (m_pictureSet) bag.writeProperty(QStringLiteral("DropDownPicture"), m_picture);
    put("DropDownMaskColor", m_maskColor, 0xFF00FF);
    put("Enabled", m_enabled, true);
    put("Color", m_color, 0xFFFFFF);
    put("Caption", Caption(), objectName());
    put("ForeColor", m_foreColor, int(0x80000008u));
    put("PickerStyle", m_pickerStyle, int(cppsPalette16));
    put("AllowExtendedSelect", m_allowExtendedSelect, true);
    put("ExpandedDialogs", m_expandedDialogs, false);
    if (m_propertyPage)
        bag.writeProperty(QStringLiteral("PropertyPage"),
                          QVariant::fromValue(static_cast<QObject*>(m_propertyPage)));
    put("DialogCaption", m_dialogCaption, QStringLiteral("Browse Colour"));
    put("PaletteFile16", m_paletteFile[0], QString());
    put("PaletteFile48", m_paletteFile[1], QString());
    put("PaletteFile256", m_paletteFile[2], QString());
    put("CustomColorCount", int(m_customColours.size()), 0);
    for (int i = 0; i < m_customColours.size(); ++i)
        put(QStringLiteral("CustomColor%1").arg(i + 1).toLatin1(), m_customColours[i], 0xFFFFFF);
    put("ExtendedSelectCaption", m_extendedCaption, QStringLiteral("More Colours..."));
    put("EnhancedColorCaption", m_enhancedCaption, QStringLiteral("None"));
    put("EnhancedColorVisible", m_enhancedVisible, false);
    put("OwnerDrawMode", m_ownerDrawMode, int(cpodNone));
    put("EnhancedIsSelected", m_enhancedSelected, false);
    put("MousePointer", m_mousePointer, 0);
    if (!m_mouseIcon.isNull()) bag.writeProperty(QStringLiteral("MouseIcon"), m_mouseIcon);
}

void otxColourPicker::ReadProperties(const QVariantMap& map) {
    MapBag bag;
    bag.map = map;
    guarded([&] { ReadProperties(static_cast<TintBoxPropertyBag&>(bag)); });
}

QVariantMap otxColourPicker::WriteProperties() const {
    MapBag bag;
    WriteProperties(static_cast<TintBoxPropertyBag&>(bag));
    return bag.map;
}

// ---- picker activation ----

void otxColourPicker::activate(bool keyboard, bool forced, bool mouseOverControl) {
    if (m_activating) return;
    QPointer<otxColourPicker> self(this);
    m_activating = true;
    if (keyboard) m_keyboardActivation = true;
    m_forcedActivation = forced;
    auto finish = [&] {
        if (!self) return;
        m_activating = false;
        m_forcedActivation = false;
        m_pushed = m_ellipsisPushed = false;
        repaintFace();
    };
    if (!(m_keyboardActivation || forced || mouseOverControl)) {
        finish();
        return;
    }
    bool cancel = false;
    emit BeforePicker(m_pickerStyle, cancel);
    if (!self) return;
    if (cancel) {
        finish();
        return;
    }
    int result = -1;
    switch (m_pickerStyle) {
    case cppsApplication: {
        int colour = m_color;
        bool userCancel = false;
        emit RequestUserColor(colour, userCancel);
        if (!userCancel) result = colour;
        break;
    }
    case cppsPalette16:
        result = runPalette(16);
        break;
    case cppsPalette48:
        result = runPalette(48);
        break;
    case cppsPalette256:
        result = runPalette(256);
        break;
    case cppsMenu:
        runMenu();
        break;
    case cppsDialogCommon: {
        auto& table = sharedCustomColours();
        for (int i = 1; i <= 15 && i <= m_customColours.size(); ++i)
            table[size_t(i)] = m_customColours[i - 1];
        result =
            showSystemColourDialog(this, m_color, m_expandedDialogs, m_customColours.isEmpty());
        break;
    }
    case cppsDialogRGB: {
        int r, g, b;
        colourToRgb(m_color, r, g, b);
        if (frmRGBDialog::run(m_dialogCaption, r, g, b, m_font, this)) result = rgb(r, g, b);
        break;
    }
    case cppsPropertyPage: {
        bool pageCancel = false;
        emit BeforePropertyPage(pageCancel);
        // There is no standard colour page to show here: the page picks no colour.
        if (self && !pageCancel) emit AfterPropertyPage();
        break;
    }
    default:
        break; // out-of-range styles loaded from saved data pick nothing
    }
    if (!self) return;
    if (result != -1) applyPicked(result);
    if (self) finish();
}

void otxColourPicker::applyPicked(int colour, bool clearEnhanced) {
    if (clearEnhanced && m_enhancedSelected) m_enhancedSelected = false;
    bool cancel = false;
    emit BeforeChange(colour, cancel);
    if (cancel) return;
    m_color = colour;
    repaintFace();
    emit Change(m_color);
}

int otxColourPicker::runPalette(int count) {
    QPointer<frmPalette> pal = m_palette;
    if (!pal) return -1;
    pal->ColourCount = count;
    pal->PaletteFile = m_paletteFile[count == 16 ? 0 : count == 48 ? 1 : 2];
    pal->Current = m_color;
    pal->AllowExtendedSelect = m_allowExtendedSelect;
    pal->EnhancedColorCaption = m_enhancedCaption;
    pal->EnhancedColorVisible = m_enhancedVisible;
    pal->ExtendedSelectCaption = m_extendedCaption;
    pal->ExpandedDialogs = m_expandedDialogs;
    pal->CustomColours = m_customColours;
    pal->EnhancedIsSelected = m_enhancedSelected && m_enhancedVisible;
    pal->setFont(m_font);
    try {
        pal->RefreshPalette();
    } catch (const TintBoxError& e) {
        // A bad palette file reaches the host as an error; the palette stays closed.
        reportError(e);
        return -1;
    }
    QPointer<otxColourPicker> self(this);
    pal->popUpBelow(this);
    m_windowAtOpening = QApplication::activeWindow();
    m_paletteOpen = true;
    m_watchTimer->start();
    repaintFace();
    if (pal->isVisible()) {
        QEventLoop loop;
        connect(pal, &frmPalette::closed, &loop, &QEventLoop::quit);
        connect(pal, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!self) return -1;
    m_watchTimer->stop();
    m_paletteOpen = false;
    return pal ? pal->picked() : -1;
}

void otxColourPicker::runMenu() {
    if (!m_menu) {
        m_menu = new QMenu(QStringLiteral("Colour"), this);
        m_menu->setObjectName(QStringLiteral("mnuColour"));
        for (int i = 0; i < 16; ++i) {
            QAction* a = m_menu->addAction(QString::fromLatin1(kMenuCaptions[i]));
            a->setObjectName(QStringLiteral("mnuColour_%1").arg(i));
            a->setCheckable(true);
            const unsigned c = unsigned(kMenuColours[i]);
            a->setData(rgb(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)));
        }
    }
    for (QAction* a : m_menu->actions())
        a->setChecked(a->data().toInt() == m_color);
    QPointer<otxColourPicker> self(this);
    QAction* chosen = m_menu->exec(mapToGlobal(QPoint(0, height())));
    if (self && chosen) applyPicked(chosen->data().toInt(), false);
}

bool otxColourPicker::paletteOrItsDialogActive() const {
    const QWidget* active = QApplication::activeWindow();
    return (m_palette && (active == m_palette || m_palette->dialogOpen())) ||
           systemColourDialogShowing();
}

void otxColourPicker::watchTick() {
    if (!m_paletteOpen || !m_palette) return;
    const QWidget* active = QApplication::activeWindow();
    if (active != m_windowAtOpening && !paletteOrItsDialogActive()) m_palette->closePalette();
}

// ---- input ----

int otxColourPicker::arrowWidth() const {
    return std::max(8, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

bool otxColourPicker::overEllipsis(int x) const {
    return m_style == cpsyComboBoxExtended && x >= width() - (arrowWidth() + 2);
}

void otxColourPicker::trackingTick() {
    if (m_paletteOpen) return;
    // The cursor itself, not the last move we were sent: the button may be held elsewhere.
    const QPoint at = mapFromGlobal(QCursor::pos());
    const bool over = rect().contains(at);
    bool pushed = m_pushed, ellipsis = m_ellipsisPushed;
    if (m_style == cpsyComboBoxExtended && overEllipsis(at.x())) {
        ellipsis = over;
        pushed = false;
    } else {
        pushed = over;
        ellipsis = false;
    }
    if (pushed != m_pushed || ellipsis != m_ellipsisPushed) {
        m_pushed = pushed;
        m_ellipsisPushed = ellipsis;
        repaintFace();
    }
}

void otxColourPicker::mousePressEvent(QMouseEvent* e) {
    int button = vbButton(e->button()), shift = vbShift(e->modifiers());
    int x = e->position().toPoint().x(), y = e->position().toPoint().y();
    m_lastMouse = e->position().toPoint();
    emit MouseDown(button, shift, x, y);
    pressed(e->button(), x);
}

void otxColourPicker::pressed(Qt::MouseButton button, int x) {
    if (button != Qt::LeftButton) return;
    m_hasFocus = true;
    setFocus(Qt::MouseFocusReason);
    m_trackingTimer->start();
    if (overEllipsis(x)) {
        m_ellipsisPushed = true;
        m_pushed = false;
    } else {
        m_pushed = true;
    }
    repaintFace();
}

void otxColourPicker::mouseMoveEvent(QMouseEvent* e) {
    m_lastMouse = e->position().toPoint();
    emit MouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), m_lastMouse.x(),
                   m_lastMouse.y());
}

void otxColourPicker::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    m_lastMouse = pos;
    QPointer<otxColourPicker> self(this);
    emit MouseUp(vbButton(e->button()), vbShift(e->modifiers()), pos.x(), pos.y());
    if (!self) return;
    m_trackingTimer->stop();
    if (!rect().contains(pos)) {
        // Released away from the control: nothing starts.
        m_pushed = m_ellipsisPushed = false;
        repaintFace();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        if (m_style == cpsyComboBoxExtended && (m_ellipsisPushed || overEllipsis(pos.x()))) {
            const int saved = m_pickerStyle;
            m_pickerStyle = cppsDialogCommon;
            activate(false, false, true);
            if (self) m_pickerStyle = saved;
        } else {
            activate(false, false, true);
        }
    } else if (e->button() == Qt::RightButton) {
        emit RightClick();
    }
}

void otxColourPicker::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click raises DblClick in place of MouseDown.
    QPointer<otxColourPicker> self(this);
    emit DblClick();
    if (self) pressed(e->button(), e->position().toPoint().x());
}

void otxColourPicker::keyPressEvent(QKeyEvent* e) {
    QPointer<otxColourPicker> self(this);
    int code = keyCode(e->key());
    int shift = vbShift(e->modifiers());
    if (code != 0) {
        emit KeyDown(code, shift);
        if (!self) return;
        if (code == 32 && !e->isAutoRepeat()) {
            m_keyboardActivation = true;
            m_pushed = true;
            m_ellipsisPushed = false;
            repaintFace();
        } else if ((code == 40 || code == 115) && isComboStyle() && !m_paletteOpen) {
            m_keyboardActivation = true;
            m_pushed = true;
            repaintFace();
            activate(true, false, false);
            if (!self) return;
            m_pushed = m_ellipsisPushed = m_keyboardActivation = false;
            repaintFace();
            e->accept();
            return;
        }
    }
    const QString text = e->text();
    if (text.isEmpty() || code == 9) {
        e->ignore();
        return;
    }
    int ascii = text.at(0).unicode();
    if (m_paletteOpen) {
        if (ascii == 27) HidePalette();
        e->accept();
        return;
    }
    emit KeyPress(ascii);
    if (!self) return;
    if (ascii == 13) {
        activate(true, false, false);
        if (self) m_keyboardActivation = false;
    } else if (ascii == 27) {
        e->ignore(); // lets a dialog hosting the control close on Esc
        return;
    }
    e->accept();
}

void otxColourPicker::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    QPointer<otxColourPicker> self(this);
    const int code = keyCode(e->key());
    if (code == 0) return;
    emit KeyUp(code, vbShift(e->modifiers()));
    if (!self) return;
    if (code == 32) {
        if (m_pushed) {
            activate(true, false, false);
        } else {
            m_pushed = m_ellipsisPushed = false;
            repaintFace();
        }
        if (self) m_keyboardActivation = false;
    }
}

bool otxColourPicker::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        if (m_shortcutIds.contains(se->shortcutId())) {
            if (!m_enabled) return true;
            m_keyboardActivation = true;
            m_hasFocus = true;
            setFocus(Qt::ShortcutFocusReason);
            m_pushed = true;
            repaintFace();
            QPointer<otxColourPicker> self(this);
            activate(true, false, false);
            if (self) m_keyboardActivation = false;
            return true;
        }
    }
    return QWidget::event(e);
}

void otxColourPicker::focusInEvent(QFocusEvent*) {
    m_hasFocus = true;
    repaintFace();
}

void otxColourPicker::focusOutEvent(QFocusEvent*) {
    if (m_paletteOpen && !paletteOrItsDialogActive()) HidePalette();
    m_hasFocus = false;
    repaintFace();
}

void otxColourPicker::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) repaintFace();
    QWidget::changeEvent(e);
}

void otxColourPicker::resizeEvent(QResizeEvent*) {
    repaintFace();
}

// ---- painting ----

void otxColourPicker::repaintFace() {
    if (m_loading) return;
    renderFace();
    update();
}

QRect otxColourPicker::colourArea() const {
    const int W = width(), H = height(), A = arrowWidth(), p = m_pushed ? 1 : 0;
    switch (m_style) {
    case cpsyDropDown: {
        const int X = W - (5 + m_picture.width()) + p;
        return QRect(5 + p, 5 + p, X - 15, H - 10);
    }
    case cpsyButton:
        return QRect(5 + p, 5 + p, H - 10, H - 10);
    case cpsyComboBox:
        return QRect(6, 6, W - (A + 12), H - 12);
    case cpsyComboBoxExtended:
        return QRect(6, 6, W - 2 * (A + 6), H - 12);
    default:
        return QRect(5 + p, 5 + p, W - 10, H - 10);
    }
}

QRect otxColourPicker::focusArea() const {
    const int W = width(), H = height(), A = arrowWidth(), p = m_pushed ? 1 : 0;
    if (m_style == cpsyComboBox) return QRect(3, 3, W - (A + 6), H - 6);
    if (m_style == cpsyComboBoxExtended) return QRect(3, 3, W - (2 * A + 6), H - 6);
    return QRect(3 + p, 3 + p, W - 6, H - 6);
}

void otxColourPicker::renderFace() {
    if (width() <= 0 || height() <= 0) return;
    if (m_face.size() != size()) {
        m_face = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_face.fill(Qt::transparent);
    }
    QPainter p(&m_face);
    if (m_redraw) {
        try {
            drawFace(p);
        } catch (...) {
            // A failed drawing step leaves the rest of the face as it is.
        }
    }
    if (m_ownerDrawMode == cpodAfterRefresh) {
        const QRect c = colourArea(), f = focusArea();
        emit OwnerDraw(&p, m_color, c.x(), c.y(), c.width(), c.height(), m_pushed, m_hasFocus,
                       f.x(), f.y(), f.width(), f.height());
    }
}

void otxColourPicker::drawFace(QPainter& p) {
    // System colours keep their values while disabled; the disabled look is drawn explicitly.
    QPalette pal = palette();
    pal.setCurrentColorGroup(QPalette::Active);
    auto C = [&](int c) { return toQColor(c, &pal); };
    const int W = width(), H = height(), A = arrowWidth();
    const int pp = m_pushed ? 1 : 0;
    p.fillRect(QRect(0, 0, W, H), C(m_backColor));

    auto frame = [&](int inset, const QColor& topLeft, const QColor& bottomRight) {
        const int l = inset, t = inset, r = W - 1 - inset, b = H - 1 - inset;
        p.setPen(topLeft);
        p.drawLine(l, t, r, t);
        p.drawLine(l, t, l, b);
        p.setPen(bottomRight);
        p.drawLine(l, b, r, b);
        p.drawLine(r, t, r, b);
    };
    auto button = [&](const QRect& r, bool sunken, QStyle::PrimitiveElement arrow) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        opt.state = (m_enabled ? QStyle::State_Enabled : QStyle::State_None) |
                    (sunken ? QStyle::State_Sunken : QStyle::State_Raised);
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
        if (arrow != QStyle::PE_CustomBase) {
            QStyleOption a = opt;
            a.rect = r.adjusted(2, 2, -2, -2).translated(sunken ? 1 : 0, sunken ? 1 : 0);
            style()->drawPrimitive(arrow, &a, &p, this);
        }
    };

    const bool combo = isComboStyle();
    if (combo) {
        if (m_borderStyle >= cpbsFixedSingle) frame(0, C(m_shadowColor), C(m_highlightColor));
        if (m_borderStyle >= cpbsStandard) frame(1, C(m_shadowDkColor), C(m_highlightDkColor));
        const int dropX = m_style == cpsyComboBox ? W - (A + 2) : W - (2 * A + 2);
        button(QRect(dropX, 2, A, H - 4), m_pushed, QStyle::PE_IndicatorArrowDown);
        if (m_style == cpsyComboBoxExtended) {
            const int bx = W - (A + 2);
            button(QRect(bx, 2, A, H - 4), m_ellipsisPushed, QStyle::PE_CustomBase);
            const int e = m_ellipsisPushed ? 1 : 0;
            const QColor dots = m_enabled ? C(m_foreColor) : C(m_shadowColor);
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRect(bx + (A - 5) / 2 + e + 2 * i, H - 10 + e, 1, 2), dots);
        }
    } else {
        QColor hi = C(m_highlightColor), sh = C(m_shadowColor);
        QColor hiDk = C(m_highlightDkColor), shDk = C(m_shadowDkColor);
        if (m_borderStyle == cpbsFixedSingle) {
            m_pushed ? frame(0, sh, hi) : frame(0, hi, sh);
        } else if (m_borderStyle >= cpbsStandard) {
            m_pushed ? frame(0, shDk, hi) : frame(0, hi, shDk);
            m_pushed ? frame(1, sh, hiDk) : frame(1, hiDk, sh);
        }
    }

    // Focus mark: with the focus, or while our palette is the active window.
    const bool paletteActive = m_paletteOpen && QApplication::activeWindow() == m_palette;
    if ((m_hasFocus || paletteActive) && m_enabled) {
        const QRect f = focusArea();
        if (combo) p.fillRect(f, C(int(0x8000000Du)));
        QStyleOptionFocusRect fo;
        fo.initFrom(this);
        fo.rect = f;
        fo.backgroundColor = combo ? C(int(0x8000000Du)) : C(m_backColor);
        fo.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fo, &p, this);
    }

    const QRect area = colourArea();
    if (m_style == cpsyDropDown) {
        const int X = W - (5 + m_picture.width()) + pp;
        QImage pic = m_picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb mask = C(m_maskColor).rgb() | 0xFF000000u;
        for (int y = 0; y < pic.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pic.scanLine(y));
            for (int x = 0; x < pic.width(); ++x)
                if ((line[x] | 0xFF000000u) == mask) line[x] = 0;
        }
        const QPoint at(X, (H - pic.height()) / 2 + pp);
        if (m_enabled) {
            p.drawImage(at, pic);
        } else {
            // Embossed: the picture's shape in the highlight colour, then in the shadow colour.
            QImage light(pic.size(), QImage::Format_ARGB32),
                dark(pic.size(), QImage::Format_ARGB32);
            light.fill(0);
            dark.fill(0);
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x)
                    if (qAlpha(pic.pixel(x, y)) && qGray(pic.pixel(x, y)) < 192) {
                        light.setPixel(x, y, C(m_highlightColor).rgb());
                        dark.setPixel(x, y, C(m_shadowColor).rgb());
                    }
            p.drawImage(at + QPoint(1, 1), light);
            p.drawImage(at, dark);
        }
        p.setPen(C(m_shadowColor));
        p.drawLine(X - 5, 5 + pp, X - 5, H - 5 + pp);
        p.setPen(C(m_highlightColor));
        p.drawLine(X - 4, 5 + pp, X - 4, H - 5 + pp);
    } else if (m_style == cpsyButton) {
        const QRect r(H + pp, pp, W - (H + 5), H);
        const int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        p.setFont(m_font);
        if (m_enabled) {
            p.setPen(C(m_foreColor));
            p.drawText(r, flags, Caption());
        } else {
            p.setPen(C(m_highlightColor));
            p.drawText(r.translated(1, 1), flags, Caption());
            p.setPen(C(m_shadowColor));
            p.drawText(r, flags, Caption());
        }
    }

    if (area.width() > 0 && area.height() > 0) {
        if (!m_enabled) {
            p.fillRect(area, C(m_backColor));
            p.setPen(C(m_shadowColor));
        } else if (m_enhancedSelected) {
            p.fillRect(area, C(m_backColor));
            p.setPen(C(m_foreColor));
            p.setFont(m_font);
            p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, m_enhancedCaption);
            p.setPen(C(m_shadowDkColor));
        } else {
            p.fillRect(area, C(m_color));
            p.setPen(C(m_shadowDkColor));
        }
        p.setBrush(Qt::NoBrush);
        p.drawRect(area.adjusted(0, 0, -1, -1));
    }
}

void otxColourPicker::paintEvent(QPaintEvent*) {
    if (m_face.size() != size()) renderFace();
    QPainter p(this);
    p.drawImage(0, 0, m_face);
}

} // namespace tintbox
