#pragma once
// otxColourPicker: a small control that shows a colour and lets the user pick another one
// through a drop-down palette, a colour menu, the system colour dialog, the library's RGB
// dialog or a colour supplied by the host.
//
// Errors. Setters and methods called directly from C++ throw tintbox::TintBoxError (number,
// description, source "TintBox5.otxColourPicker"). Hosts that go through the meta-object system
// (QObject::setProperty, invokable methods) must never see an exception cross Qt's code, so the
// property write functions and invokables catch it: the property keeps its old value, the error
// is kept for LastErrorNumber()/LastErrorDescription() and the signal Error(number, description,
// source) is emitted.
//
// Events are the signals BeforeChange .. OwnerDraw, declared in their published order. Their
// in/out arguments (Cancel, key codes, colours) are references, which work for hosts connected
// with Qt::DirectConnection (the default for objects on the same thread).
//
// Saved settings. The host hands a property bag to ReadProperties()/WriteProperties(); hosts that
// only have a variant map use the invokables of the same names.
//
// A host may hold the picker as a plain QWidget: QWidget::setEnabled (on the picker or on a
// parent) and QWidget::setFont act on it exactly as the Enabled and Font properties do.
#include "tintboxerror.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

class QTimer;
class QMenu;

namespace tintbox {

class frmPalette;
class TintBoxProbe;
struct FaceState;

// The host's saved form data for one control. Keys are matched without regard to case.
class TINTBOX5_EXPORT TintBoxPropertyBag {
public:
    virtual ~TintBoxPropertyBag() = default;
    virtual QVariant readProperty(const QString& name, const QVariant& defaultValue) = 0;
    // Called only for values that differ from their default.
    virtual void writeProperty(const QString& name, const QVariant& value) = 0;
};

// A bag over an ordered list of key/value pairs (the write order is kept).
class TINTBOX5_EXPORT ListPropertyBag : public TintBoxPropertyBag {
public:
    QList<QPair<QString, QVariant>> entries;
    QStringList reads; // keys asked for, in order
    QVariant readProperty(const QString& name, const QVariant& defaultValue) override;
    void writeProperty(const QString& name, const QVariant& value) override;

private:
    // Reads look names up in an index of `entries` (case-folded name -> position).
    QList<QPair<QString, QVariant>> m_indexed;
    QHash<QString, qsizetype> m_index;
};

class TINTBOX5_EXPORT otxColourPicker : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Color")
    Q_PROPERTY(bool Redraw READ Redraw WRITE propRedraw)
    Q_PROPERTY(QString PaletteFile16 READ PaletteFile16 WRITE propPaletteFile16)
    Q_PROPERTY(QString PaletteFile48 READ PaletteFile48 WRITE propPaletteFile48)
    Q_PROPERTY(QString PaletteFile256 READ PaletteFile256 WRITE propPaletteFile256)
    Q_PROPERTY(QString DialogCaption READ DialogCaption WRITE propDialogCaption)
    Q_PROPERTY(QObject* PropertyPage READ PropertyPage WRITE propPropertyPage)
    Q_PROPERTY(bool ExpandedDialogs READ ExpandedDialogs WRITE propExpandedDialogs)
    Q_PROPERTY(bool AllowExtendedSelect READ AllowExtendedSelect WRITE propAllowExtendedSelect)
    Q_PROPERTY(int PickerStyle READ PickerStyle WRITE propPickerStyle)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE propForeColor)
    Q_PROPERTY(QString Caption READ Caption WRITE propCaption)
    Q_PROPERTY(int Color READ Color WRITE propColor USER true)
    Q_PROPERTY(bool Enabled READ Enabled WRITE propEnabled)
    Q_PROPERTY(int DropDownMaskColor READ DropDownMaskColor WRITE propDropDownMaskColor)
    Q_PROPERTY(QImage DropDownPicture READ DropDownPicture WRITE propDropDownPicture)
    Q_PROPERTY(int Style READ Style WRITE propStyle)
    Q_PROPERTY(int BackColor READ BackColor WRITE propBackColor)
    Q_PROPERTY(int HighlightColor READ HighlightColor WRITE propHighlightColor)
    Q_PROPERTY(int HighlightDkColor READ HighlightDkColor WRITE propHighlightDkColor)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE propShadowColor)
    Q_PROPERTY(int ShadowDkColor READ ShadowDkColor WRITE propShadowDkColor)
    Q_PROPERTY(int BorderStyle READ BorderStyle WRITE propBorderStyle)
    Q_PROPERTY(QString FontName READ FontName WRITE propFontName)
    Q_PROPERTY(bool FontBold READ FontBold WRITE propFontBold)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE propFontItalic)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE propFontUnderline)
    Q_PROPERTY(bool FontStrikethru READ FontStrikethru WRITE propFontStrikethru)
    Q_PROPERTY(double FontSize READ FontSize WRITE propFontSize)
    Q_PROPERTY(QFont Font READ Font WRITE propFont RESET propFontReset)
    Q_PROPERTY(QString Version READ Version WRITE propVersion)
    Q_PROPERTY(int OwnerDrawMode READ OwnerDrawMode WRITE propOwnerDrawMode)
    Q_PROPERTY(bool EnhancedColorVisible READ EnhancedColorVisible WRITE propEnhancedColorVisible)
    Q_PROPERTY(
        QString EnhancedColorCaption READ EnhancedColorCaption WRITE propEnhancedColorCaption)
    Q_PROPERTY(
        QString ExtendedSelectCaption READ ExtendedSelectCaption WRITE propExtendedSelectCaption)
    Q_PROPERTY(int CustomColorCount READ CustomColorCount WRITE propCustomColorCount)
    Q_PROPERTY(bool EnhancedIsSelected READ EnhancedIsSelected WRITE propEnhancedIsSelected)
    Q_PROPERTY(int MousePointer READ MousePointer WRITE propMousePointer)
    Q_PROPERTY(QImage MouseIcon READ MouseIcon WRITE propMouseIcon)

public:
    enum CPBorderStyles { cpbsNone, cpbsFixedSingle, cpbsStandard };
    enum CPStyles {
        cpsyDropDown,
        cpsyButton,
        cpsyButtonNoText,
        cpsyComboBox,
        cpsyComboBoxExtended
    };
    enum CPPickerStyles {
        cppsApplication,
        cppsPalette16,
        cppsPalette48,
        cppsPalette256,
        cppsMenu,
        cppsDialogCommon,
        cppsDialogRGB,
        cppsPropertyPage
    };
    enum CPOwnerDrawModes { cpodNone, cpodAfterRefresh };
    Q_ENUM(CPBorderStyles)
    Q_ENUM(CPStyles)
    Q_ENUM(CPPickerStyles)
    Q_ENUM(CPOwnerDrawModes)

    explicit otxColourPicker(QWidget* parent = nullptr);
    ~otxColourPicker() override;

    // Properties, direct C++ access (setters throw TintBoxError).
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool v);
    QString PaletteFile16() const { return m_paletteFile[0]; }
    void setPaletteFile16(const QString& v) { setPaletteFile(0, v); }
    QString PaletteFile48() const { return m_paletteFile[1]; }
    void setPaletteFile48(const QString& v) { setPaletteFile(1, v); }
    QString PaletteFile256() const { return m_paletteFile[2]; }
    void setPaletteFile256(const QString& v) { setPaletteFile(2, v); }
    QString DialogCaption() const { return m_dialogCaption; }
    void setDialogCaption(const QString& v) { m_dialogCaption = v; }
    QObject* PropertyPage() const { return m_propertyPage; }
    void setPropertyPage(QObject* v) { m_propertyPage = v; }
    bool ExpandedDialogs() const { return m_expandedDialogs; }
    void setExpandedDialogs(bool v) { m_expandedDialogs = v; }
    bool AllowExtendedSelect() const { return m_allowExtendedSelect; }
    void setAllowExtendedSelect(bool v) { m_allowExtendedSelect = v; }
    int PickerStyle() const { return m_pickerStyle; }
    void setPickerStyle(int v);
    int ForeColor() const { return m_foreColor; }
    void setForeColor(int v);
    QString Caption() const;
    void setCaption(const QString& v);
    int Color() const { return m_color; }
    void setColor(int v);
    // Whether the picker takes input, however it was disabled (itself or through a parent).
    // Setting it is QWidget::setEnabled.
    bool Enabled() const { return isEnabled(); }
    int DropDownMaskColor() const { return m_maskColor; }
    void setDropDownMaskColor(int v);
    QImage DropDownPicture() const { return m_picture; }
    void setDropDownPicture(const QImage& v);
    int Style() const { return m_style; }
    void setStyle(int v);
    int BackColor() const { return m_backColor; }
    void setBackColor(int v);
    int HighlightColor() const { return m_highlightColor; }
    void setHighlightColor(int v);
    int HighlightDkColor() const { return m_highlightDkColor; }
    void setHighlightDkColor(int v);
    int ShadowColor() const { return m_shadowColor; }
    void setShadowColor(int v);
    int ShadowDkColor() const { return m_shadowDkColor; }
    void setShadowDkColor(int v);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& v);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool v);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool v);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool v);
    bool FontStrikethru() const { return font().strikeOut(); }
    void setFontStrikethru(bool v);
    double FontSize() const;
    void setFontSize(double v);
    // The widget's font: the host's (ambient) font until the picker is given its own.
    // Setting it is QWidget::setFont.
    QFont Font() const { return font(); }
    // A null font is how a host says "Nothing": error 380.
    void setFontNothing();
    QString Version() const;
    int OwnerDrawMode() const { return m_ownerDrawMode; }
    void setOwnerDrawMode(int v);
    bool EnhancedColorVisible() const { return m_enhancedVisible; }
    void setEnhancedColorVisible(bool v);
    QString EnhancedColorCaption() const { return m_enhancedCaption; }
    void setEnhancedColorCaption(const QString& v);
    QString ExtendedSelectCaption() const { return m_extendedCaption; }
    void setExtendedSelectCaption(const QString& v) { m_extendedCaption = v; }
    int CustomColor(int index) const;
    void setCustomColor(int index, int colour);
    int CustomColorCount() const { return int(m_customColours.size()); }
    void setCustomColorCount(int v);
    bool EnhancedIsSelected() const { return m_enhancedSelected; }
    void setEnhancedIsSelected(bool v);
    int MousePointer() const { return m_mousePointer; }
    void setMousePointer(int v);
    QImage MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QImage& v);

    // Methods that can fail (C++ only; see the Try/list invokables below for hosts).
    void ConvertHexToRGB(const QString& hex, int& red, int& green, int& blue);
    void ConvertColorToRGB(int colour, int& red, int& green, int& blue);

    // Saved settings.
    void ReadProperties(TintBoxPropertyBag& bag);
    void WriteProperties(TintBoxPropertyBag& bag) const;

    // Methods.
    Q_INVOKABLE void ForceClick();
    Q_INVOKABLE int ShowRGBDialog(int DefaultColor = 0,
                                  const QString& DialogCaption = QStringLiteral("Select Colour"));
    Q_INVOKABLE int ShowCommonDialog(int hWndParent = -1, int DefaultColor = 0xFFFFFF,
                                     bool ExpandedDialog = false);
    Q_INVOKABLE void AddGreyScaleColors();
    Q_INVOKABLE void AddCustomColor(int Color);
    Q_INVOKABLE void LoadQVXCustomColors();
    Q_INVOKABLE void HidePalette();
    Q_INVOKABLE int ConvertOLEToRGB(int Color, int hPal = 0);
    Q_INVOKABLE QString ConvertRGBToHex(int Color, bool FormatAsLiteral = false);
    Q_INVOKABLE void Refresh();
    Q_INVOKABLE void About();

    // Host-safe forms of what can fail: errors go to LastError*/Error instead of being thrown.
    Q_INVOKABLE int GetCustomColor(int Index);
    Q_INVOKABLE void LetCustomColor(int Index, int Color);
    Q_INVOKABLE QVariantList ConvertHexToRGBList(const QString& HEXColor); // {red, green, blue}
    Q_INVOKABLE QVariantList ConvertColorToRGBList(int Color);
    Q_INVOKABLE void ReadProperties(const QVariantMap& bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;
    Q_INVOKABLE int LastErrorNumber() const { return m_lastErrorNumber; }
    Q_INVOKABLE QString LastErrorDescription() const { return m_lastErrorDescription; }

signals:
    void BeforeChange(int NewColor, bool& Cancel);
    void Change(int NewColor);
    void RightClick();
    void BeforePicker(int PickerStyle, bool& Cancel);
    void BeforePropertyPage(bool& Cancel);
    void AfterPropertyPage();
    void RequestUserColor(int& Color, bool& Cancel);
    void DblClick();
    void MouseDown(int& Button, int& Shift, int& X, int& Y);
    void MouseMove(int Button, int Shift, int X, int Y);
    void MouseUp(int Button, int Shift, int X, int Y);
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void EnhancedButtonClicked();
    void OwnerDraw(QPainter* hDC, int Color, float ColorLeft, float ColorTop, float ColorWidth,
                   float ColorHeight, bool IsPushed, bool HasFocus, float FocusLeft, float FocusTop,
                   float FocusWidth, float FocusHeight);
    // Not one of the control's events: errors of calls made through the meta-object system.
    void Error(int number, const QString& description, const QString& source);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Follows the widget's enabled state and font, however they were changed.
    void changeEvent(QEvent* e) override;

private:
    // Meta-object write functions: never throw (propertyadapters.cpp).
    void propRedraw(bool v);
    void propPaletteFile16(const QString& v);
    void propPaletteFile48(const QString& v);
    void propPaletteFile256(const QString& v);
    void propDialogCaption(const QString& v);
    void propPropertyPage(QObject* v);
    void propExpandedDialogs(bool v);
    void propAllowExtendedSelect(bool v);
    void propPickerStyle(int v);
    void propForeColor(int v);
    void propCaption(const QString& v);
    void propColor(int v);
    void propEnabled(bool v);
    void propDropDownMaskColor(int v);
    void propDropDownPicture(const QImage& v);
    void propStyle(int v);
    void propBackColor(int v);
    void propHighlightColor(int v);
    void propHighlightDkColor(int v);
    void propShadowColor(int v);
    void propShadowDkColor(int v);
    void propBorderStyle(int v);
    void propFontName(const QString& v);
    void propFontBold(bool v);
    void propFontItalic(bool v);
    void propFontUnderline(bool v);
    void propFontStrikethru(bool v);
    void propFontSize(double v);
    void propFont(const QFont& v);
    void propFontReset();
    void propVersion(const QString&);
    void propOwnerDrawMode(int v);
    void propEnhancedColorVisible(bool v);
    void propEnhancedColorCaption(const QString& v);
    void propExtendedSelectCaption(const QString& v);
    void propCustomColorCount(int v);
    void propEnhancedIsSelected(bool v);
    void propMousePointer(int v);
    void propMouseIcon(const QImage& v);

    bool guarded(const std::function<void()>& f);
    void reportError(const TintBoxError& e);
    void setPaletteFile(int which, const QString& v);
    // Painting (colourpicker.cpp): the face is a function of faceState(). Both return false
    // when a host's OwnerDraw handler deleted the picker.
    FaceState faceState() const;
    bool repaintFace();
    bool renderFace();
    void updateAccessKeys();
    void updateCursor();
    // Activation (activation.cpp).
    void activate(bool keyboard, bool forced, bool mouseOverControl);
    int runPalette(int count);
    void runMenu();
    void applyPicked(int colour, bool clearEnhanced = true);
    void watchTick();
    bool paletteOrItsDialogActive() const;
    void prepareSharedCustomColours() const;
    // Input (input.cpp).
    bool isComboStyle() const { return m_style == cpsyComboBox || m_style == cpsyComboBoxExtended; }
    int arrowWidth() const;
    bool overEllipsis(int x) const;
    void pressed(int button, int x);
    void trackingTick();
    void releaseFace();

    // Properties.
    bool m_redraw = true;
    QString m_paletteFile[3];
    QString m_dialogCaption = QStringLiteral("Browse Colour");
    QPointer<QObject> m_propertyPage;
    bool m_expandedDialogs = false;
    bool m_allowExtendedSelect = true;
    int m_pickerStyle = cppsPalette16;
    int m_foreColor = int(0x80000008u);
    QString m_caption;
    bool m_captionSet = false; // until set, the caption is the instance's own name
    int m_color = 0xFFFFFF;
    int m_maskColor = 0xFF00FF;
    QImage m_picture;
    bool m_pictureSet = false;
    int m_style = cpsyComboBox;
    int m_backColor = int(0x8000000Fu);
    int m_highlightColor = int(0x80000014u);
    int m_highlightDkColor = int(0x80000016u);
    int m_shadowColor = int(0x80000010u);
    int m_shadowDkColor = int(0x80000015u);
    int m_borderStyle = cpbsStandard;
    int m_ownerDrawMode = cpodNone;
    bool m_enhancedVisible = false;
    QString m_enhancedCaption = QStringLiteral("None");
    QString m_extendedCaption = QStringLiteral("More Colours...");
    QList<int> m_customColours;
    bool m_enhancedSelected = false;
    int m_mousePointer = 0;
    QImage m_mouseIcon;

    // Private state.
    bool m_pushed = false;
    bool m_ellipsisPushed = false;
    bool m_hasFocus = false;
    bool m_keyboardActivation = false;
    bool m_forcedActivation = false;
    bool m_paletteOpen = false;
    bool m_activating = false;
    bool m_loading = false;
    QPointer<QWidget> m_windowAtOpening;
    frmPalette* m_palette = nullptr; // child window, lives as long as the control
    QMenu* m_menu = nullptr;
    QTimer* m_trackingTimer = nullptr;
    QTimer* m_watchTimer = nullptr;
    QPoint m_lastMouse{-1, -1};
    bool m_inMenu = false;
    QList<int> m_shortcutIds;
    QImage m_face;
    int m_lastErrorNumber = 0;
    QString m_lastErrorDescription;

    friend class TintBoxProbe;
};

} // namespace tintbox

// The component-server entry points, found by name: a host creates the library's classes
// through them without linking the library. Each returns 0 on success, otherwise an error code.
extern "C" {
// Records the library's classes in the host's component registry under their class names.
TINTBOX5_EXPORT int DllRegisterServer(void);
TINTBOX5_EXPORT int DllUnregisterServer(void);
// For a class name, hands out a factory of type QWidget* (*)(QWidget* parent).
TINTBOX5_EXPORT int DllGetClassObject(const char* className, void** factory);
// 0 when no object of the library is alive any more, so that the host may unload it.
TINTBOX5_EXPORT int DllCanUnloadNow(void);
}
