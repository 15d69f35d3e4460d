// Picker activation and the control's methods: the palette, the colour menu, the dialogs, the
// host's own colour, and what a picked colour does.
#include "colours.h"
#include "palette.h"
#include "propertypage.h"
#include "rgbdialog.h"
#include "systemdialog.h"
#include "tintbox5.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

namespace tintbox {

namespace {

// The colour menu: its colours as red, green, blue, and its captions.
const int kMenuColours[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                              0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                              0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
// Each caption belongs to the colour at the same index in kMenuColours, and its ampersand marks
// the menu entry's access key.
const char* const kMenuCaptions[16] = {
    "Blac&k",  "&Navy", "&Green", "&Teal", "&Maroon", "&Purple",  "&Olive",  "Gre&y",
    "&Silver", "&Blue", "&Lime",  "&Aqua", "&Red",    "&Fucshia", "&Yellow", "&White"};

} // namespace

// ---- methods ----

void otxColourPicker::ForceClick() {
    // A forced activation gets past the keyboard and mouse-over check in activate(), so the picker
    // opens wherever the pointer is.
    activate(false, true, false);
}

int otxColourPicker::ShowRGBDialog(int DefaultColor, const QString& DialogCaption) {
    int r, g, b;
    // A DefaultColor of 0 means the picker's current colour, so 0 itself cannot be given as the
    // starting colour.
    colourToRgb(DefaultColor == 0 ? m_color : DefaultColor, r, g, b);
    if (frmRGBDialog::run(DialogCaption, r, g, b, font(), this)) return rgb(r, g, b);
    // A cancelled dialog returns 0, the same value a picked black would give.
    return 0;
}

// The dialog shows the picker's custom colours 1 to 15 in its entries 1 to 15; entry 0 and the
// entries beyond the picker's count keep what earlier dialogs left there.
void otxColourPicker::prepareSharedCustomColours() const {
    auto& table = sharedCustomColours();
    // With 20 custom colours only the first 15 reach the dialog; with 3, only entries 1 to 3
    // change.
    for (int i = 1; i <= 15 && i <= m_customColours.size(); ++i)
        table[size_t(i)] = m_customColours[i - 1];
}

int otxColourPicker::ShowCommonDialog(int hWndParent, int DefaultColor, bool ExpandedDialog) {
    prepareSharedCustomColours();
    // Window handles mean nothing here: any owner other than -1 is taken as the host window.
    QWidget* owner = hWndParent == -1 ? static_cast<QWidget*>(this) : window();
    return showSystemColourDialog(owner, DefaultColor == 0 ? m_color : DefaultColor, ExpandedDialog,
                                  m_customColours.isEmpty());
}

void otxColourPicker::AddGreyScaleColors() {
    // Runs v = 255, 239, …, 31, 15, which is 16 greys; any grey already in the list is skipped by
    // AddCustomColor.
    for (int v = 255; v >= 15; v -= 16)
        AddCustomColor(rgb(v, v, v));
}

void otxColourPicker::AddCustomColor(int Color) {
    // A linear search keeps the list free of duplicates and keeps colours in the order they were
    // first added.
    if (!m_customColours.contains(Color)) m_customColours.append(Color);
}

void otxColourPicker::LoadQVXCustomColors() {
    for (int key = 0; key < 16; ++key) {
        const QString text = storedCustomColour(key);
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok);
        // Empty and non-numeric entries are skipped, and so is a stored value equal to 0xFFFFFF.
        if (text.isEmpty() || !ok || v == 0xFFFFFF) continue;
        // The 32-bit cast keeps the low 32 bits, so a stored 4294967295 becomes -1.
        AddCustomColor(int(std::uint32_t(v)));
    }
}

void otxColourPicker::HidePalette() {
    // Nothing happens when the palette is already hidden.
    if (m_palette && m_palette->isVisible()) m_palette->closePalette();
}

// The second argument is ignored.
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
    // Does nothing while Redraw is false; setRedraw(true) repaints on its own.
    if (m_redraw) repaintFace();
}

void otxColourPicker::About() {
    frmAbout about(QString(), this);
    about.exec();
}

int otxColourPicker::GetCustomColor(int Index) {
    int out = 0;
    // guarded() resets the last error first; an out-of-range index is reported through Error and 0
    // comes back instead of an exception.
    guarded([&] { out = CustomColor(Index); });
    return out;
}

void otxColourPicker::LetCustomColor(int Index, int Color) {
    // An out-of-range index is reported through Error and LastError, not thrown, and the list
    // stays unchanged.
    guarded([&] { setCustomColor(Index, Color); });
}

QVariantList otxColourPicker::ConvertHexToRGBList(const QString& HEXColor) {
    int r = 0, g = 0, b = 0;
    // Text that cannot be parsed gives an empty list rather than three zeros.
    if (!guarded([&] { hexToRgb(HEXColor, r, g, b); })) return {};
    return {r, g, b};
}

QVariantList otxColourPicker::ConvertColorToRGBList(int Color) {
    int r, g, b;
    colourToRgb(Color, r, g, b);
    return {r, g, b};
}

// ---- picker activation ----

void otxColourPicker::activate(bool keyboard, bool forced, bool mouseOverControl) {
    // A second activation, for instance from inside the palette's nested event loop, is ignored
    // until this one finishes.
    if (m_activating) return;
    // Host handlers for the signals below may delete the picker, so every later member access
    // checks self first.
    QPointer<otxColourPicker> self(this);
    m_activating = true;
    if (keyboard) m_keyboardActivation = true;
    m_forcedActivation = forced;
    // Resets the transient press and activation state and redraws; it skips all of this if the
    // picker is gone.
    auto finish = [&] {
        if (!self) return;
        m_activating = false;
        m_forcedActivation = false;
        m_pushed = m_ellipsisPushed = false;
        repaintFace();
    };
    // Activation needs a reason: a keyboard activation, a forced click or the mouse over the
    // control. A release elsewhere only resets the face.
    if (!(m_keyboardActivation || forced || mouseOverControl)) {
        finish();
        return;
    }
    bool cancel = false;
    // The host can veto any style by setting cancel.
    emit BeforePicker(m_pickerStyle, cancel);
    if (!self) return;
    if (cancel) {
        finish();
        return;
    }
    // -1 means nothing was picked; a branch that is cancelled leaves it at -1, so applyPicked is
    // not called.
    int result = -1;
    switch (m_pickerStyle) {
    case cppsApplication: {
        int colour = m_color;
        bool userCancel = false;
        // The host supplies the colour itself, starting from the current one.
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
        // The menu applies its own choice, so result stays -1 here.
        runMenu();
        break;
    case cppsDialogCommon: {
        prepareSharedCustomColours();
        result =
            showSystemColourDialog(this, m_color, m_expandedDialogs, m_customColours.isEmpty());
        break;
    }
    case cppsDialogRGB: {
        int r, g, b;
        colourToRgb(m_color, r, g, b);
        if (frmRGBDialog::run(m_dialogCaption, r, g, b, font(), this)) result = rgb(r, g, b);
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
    // Nested event loops and host signals may have destroyed the picker by now.
    if (!self) return;
    if (result != -1) applyPicked(result);
    // applyPicked emits Change, whose handler may delete the picker.
    if (self) finish();
}

void otxColourPicker::applyPicked(int colour, bool clearEnhanced) {
    // The menu passes false, so a menu pick leaves the enhanced selection as it was.
    if (clearEnhanced && m_enhancedSelected) m_enhancedSelected = false;
    QPointer<otxColourPicker> self(this);
    bool cancel = false;
    // The host may change nothing but can veto the new colour by setting cancel.
    emit BeforeChange(colour, cancel);
    // The host's handler may have deleted the picker.
    if (!self || cancel) return;
    m_color = colour;
    // repaintFace() returns false when an OwnerDraw handler deleted the picker; in that case
    // Change is not emitted.
    if (repaintFace()) emit Change(m_color);
}

int otxColourPicker::runPalette(int count) {
    // The palette may be destroyed while the nested loop below runs.
    QPointer<frmPalette> pal = m_palette;
    if (!pal) return -1;
    pal->ColourCount = count;
    // The file index is 0 for 16 colours, 1 for 48 and 2 for anything else, such as 256.
    pal->PaletteFile = m_paletteFile[count == 16 ? 0 : count == 48 ? 1 : 2];
    pal->Current = m_color;
    pal->AllowExtendedSelect = m_allowExtendedSelect;
    pal->EnhancedColorCaption = m_enhancedCaption;
    pal->EnhancedColorVisible = m_enhancedVisible;
    pal->ExtendedSelectCaption = m_extendedCaption;
    pal->ExpandedDialogs = m_expandedDialogs;
    pal->CustomColours = m_customColours;
    // The enhanced entry counts as selected only while it is visible.
    pal->EnhancedIsSelected = m_enhancedSelected && m_enhancedVisible;
    pal->setFont(font());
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
    // While the palette is open, watchTick closes it every 100 ms if another window has become
    // active.
    m_watchTimer->start();
    // false means the picker was deleted during its redraw, so no member is touched after it.
    if (!repaintFace()) return -1;
    // The loop waits for the palette to close or be destroyed; it is skipped when the palette
    // never became visible.
    if (pal->isVisible()) {
        QEventLoop loop;
        connect(pal, &frmPalette::closed, &loop, &QEventLoop::quit);
        connect(pal, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!self) return -1;
    m_watchTimer->stop();
    m_paletteOpen = false;
    // A palette destroyed while open gives -1.
    return pal ? pal->picked() : -1;
}

void otxColourPicker::runMenu() {
    // The menu is built once, on first use, and reused afterwards.
    if (!m_menu) {
        m_menu = new QMenu(QStringLiteral("Colour"), this);
        m_menu->setObjectName(QStringLiteral("mnuColour"));
        for (int i = 0; i < 16; ++i) {
            QAction* a = m_menu->addAction(QString::fromLatin1(kMenuCaptions[i]));
            a->setObjectName(QStringLiteral("mnuColour_%1").arg(i));
            a->setCheckable(true);
            const unsigned c = unsigned(kMenuColours[i]);
            // Splits the red, green, blue value into parts, for example 0x008080 into 0, 128, 128,
            // and rebuilds it with rgb().
            a->setData(rgb(int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)));
        }
    }
    for (QAction* a : m_menu->actions())
        a->setChecked(a->data().toInt() == m_color);
    QPointer<otxColourPicker> self(this);
    // The menu opens at the control's lower-left corner.
    QAction* chosen = m_menu->exec(mapToGlobal(QPoint(0, height())));
    if (self && chosen) applyPicked(chosen->data().toInt(), false);
}

bool otxColourPicker::paletteOrItsDialogActive() const {
    const QWidget* active = QApplication::activeWindow();
    // The palette counts as active while it is the active window, while one of its own dialogs is
    // open, or while the system colour dialog shows.
    return (m_palette && (active == m_palette || m_palette->dialogOpen())) ||
           systemColourDialogShowing();
}

void otxColourPicker::watchTick() {
    if (!m_paletteOpen || !m_palette) return;
    const QWidget* active = QApplication::activeWindow();
    // The palette closes once the active window is neither the one active when it opened nor the
    // palette or one of its dialogs.
    if (active != m_windowAtOpening && !paletteOrItsDialogActive()) m_palette->closePalette();
}

} // namespace tintbox
