#pragma once
// Seams for the library's own tests; not part of the host interface. They exist only in the
// testing variant of the library (target tintbox5_testing), never in the shipped libtintbox5.so.
#include "facepainter.h"
#include "systemdialog.h"
#include "tintbox5.h"

class QMenu;

namespace tintbox {

class frmPalette;

// Puts `hook` in place of the system colour dialog; an empty hook brings the dialog back.
void setSystemColourDialogHook(SystemColourDialogHook hook);

// Reads the private states of a picker.
class TintBoxProbe {
public:
    static bool pushed(const otxColourPicker& p) { return p.m_pushed; }
    static bool ellipsisPushed(const otxColourPicker& p) { return p.m_ellipsisPushed; }
    static bool hasFocus(const otxColourPicker& p) { return p.m_hasFocus; }
    static bool keyboardActivation(const otxColourPicker& p) { return p.m_keyboardActivation; }
    static bool paletteOpen(const otxColourPicker& p) { return p.m_paletteOpen; }
    static frmPalette* palette(const otxColourPicker& p) { return p.m_palette; }
    static QMenu* menu(const otxColourPicker& p) { return p.m_menu; }
    // The face as last painted, and the state it was painted from.
    static QImage face(const otxColourPicker& p) { return p.m_face; }
    static FaceState faceState(const otxColourPicker& p) { return p.faceState(); }
    static int arrowWidth(const otxColourPicker& p) { return p.arrowWidth(); }
};

} // namespace tintbox
