// The write functions behind the control's Q_PROPERTYs. Hosts reach them through the
// meta-object system, which must never see an exception: each one runs its setter guarded, so
// a failure keeps the old value and is reported through LastError*/Error.
#include "tintbox5.h"

namespace tintbox {

// Each adapter passes its argument unchanged to the public setter of the same property. Any
// checking of the value is left to that setter.
void otxColourPicker::propRedraw(bool v) {
    guarded([&] { setRedraw(v); });
}

void otxColourPicker::propPaletteFile16(const QString& v) {
    guarded([&] { setPaletteFile16(v); });
}

void otxColourPicker::propPaletteFile48(const QString& v) {
    guarded([&] { setPaletteFile48(v); });
}

void otxColourPicker::propPaletteFile256(const QString& v) {
    guarded([&] { setPaletteFile256(v); });
}

void otxColourPicker::propDialogCaption(const QString& v) {
    guarded([&] { setDialogCaption(v); });
}

// The object pointer is handed on as it is; no check of its type is made here.
void otxColourPicker::propPropertyPage(QObject* v) {
    guarded([&] { setPropertyPage(v); });
}

void otxColourPicker::propExpandedDialogs(bool v) {
    guarded([&] { setExpandedDialogs(v); });
}

void otxColourPicker::propAllowExtendedSelect(bool v) {
    guarded([&] { setAllowExtendedSelect(v); });
}

// An out-of-range style rejected by the setter stops inside guarded and never reaches the caller
// that went through the meta-object system.
void otxColourPicker::propPickerStyle(int v) {
    guarded([&] { setPickerStyle(v); });
}

void otxColourPicker::propForeColor(int v) {
    guarded([&] { setForeColor(v); });
}

void otxColourPicker::propCaption(const QString& v) {
    guarded([&] { setCaption(v); });
}

// Both Color here and the colour chosen in the drop-down end in setColor.
void otxColourPicker::propColor(int v) {
    guarded([&] { setColor(v); });
}

void otxColourPicker::propEnabled(bool v) {
    // The widget's own state: changeEvent() brings the face and the private states along.
    guarded([&] { setEnabled(v); });
}

void otxColourPicker::propDropDownMaskColor(int v) {
    guarded([&] { setDropDownMaskColor(v); });
}

void otxColourPicker::propDropDownPicture(const QImage& v) {
    guarded([&] { setDropDownPicture(v); });
}

void otxColourPicker::propStyle(int v) {
    guarded([&] { setStyle(v); });
}

void otxColourPicker::propBackColor(int v) {
    guarded([&] { setBackColor(v); });
}

void otxColourPicker::propHighlightColor(int v) {
    guarded([&] { setHighlightColor(v); });
}

void otxColourPicker::propHighlightDkColor(int v) {
    guarded([&] { setHighlightDkColor(v); });
}

void otxColourPicker::propShadowColor(int v) {
    guarded([&] { setShadowColor(v); });
}

void otxColourPicker::propShadowDkColor(int v) {
    guarded([&] { setShadowDkColor(v); });
}

void otxColourPicker::propBorderStyle(int v) {
    guarded([&] { setBorderStyle(v); });
}

// Each font part has its own adapter and setter, so a host that changes name, size and bold makes
// three separate guarded calls.
void otxColourPicker::propFontName(const QString& v) {
    guarded([&] { setFontName(v); });
}

void otxColourPicker::propFontBold(bool v) {
    guarded([&] { setFontBold(v); });
}

void otxColourPicker::propFontItalic(bool v) {
    guarded([&] { setFontItalic(v); });
}

void otxColourPicker::propFontUnderline(bool v) {
    guarded([&] { setFontUnderline(v); });
}

void otxColourPicker::propFontStrikethru(bool v) {
    guarded([&] { setFontStrikethru(v); });
}

void otxColourPicker::propFontSize(double v) {
    guarded([&] { setFontSize(v); });
}

// Takes the whole font at once, unlike the single-part adapters above.
void otxColourPicker::propFont(const QFont& v) {
    guarded([&] { setFont(v); });
}

// No guard is needed: nothing is called, so nothing can fail.
void otxColourPicker::propVersion(const QString&) {
    // Read only: writing is ignored.
}

// Takes no value. It exists so a host can clear the font through a property write, by way of
// setFontNothing.
void otxColourPicker::propFontReset() {
    guarded([&] { setFontNothing(); });
}

void otxColourPicker::propOwnerDrawMode(int v) {
    guarded([&] { setOwnerDrawMode(v); });
}

void otxColourPicker::propEnhancedColorVisible(bool v) {
    guarded([&] { setEnhancedColorVisible(v); });
}

void otxColourPicker::propEnhancedColorCaption(const QString& v) {
    guarded([&] { setEnhancedColorCaption(v); });
}

void otxColourPicker::propExtendedSelectCaption(const QString& v) {
    guarded([&] { setExtendedSelectCaption(v); });
}

// The new count goes to setCustomColorCount, which decides how the custom-colour list grows or
// shrinks.
void otxColourPicker::propCustomColorCount(int v) {
    guarded([&] { setCustomColorCount(v); });
}

void otxColourPicker::propEnhancedIsSelected(bool v) {
    guarded([&] { setEnhancedIsSelected(v); });
}

void otxColourPicker::propMousePointer(int v) {
    guarded([&] { setMousePointer(v); });
}

void otxColourPicker::propMouseIcon(const QImage& v) {
    guarded([&] { setMouseIcon(v); });
}

} // namespace tintbox
