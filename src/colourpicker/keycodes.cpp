/*
 * Translates Qt key codes, mouse buttons and modifiers into the numbers the control's hosts
 * receive in their key and mouse events. virtualKeyCode tries keypad codes first, and only for
 * keys Qt marks as keypad keys. It then derives letters, digits and function keys by arithmetic
 * and looks anything else up in a fixed table. A key found nowhere gives 0, which the input
 * handlers take as no key and raise no KeyDown or KeyUp for. The button and shift masks set one
 * bit per flag, and buttonFromMask reverses only a mask naming a single button.
 */
#include "keycodes.h"

#include <QHash>

namespace tintbox {

namespace {

// Keys whose code is not simply their letter, digit or function-key number. Shifted symbols
// report the key they are typed on (Shift+1 is key 49, as the keyboard has no "!" key).
const QHash<int, int>& keyTable() {
    // Built once, on first call, and reused. Several Qt keys share a code: Return and Enter both
    // give 13, and Tab and Backtab both give 9. Each shifted symbol shares its unshifted key's
    // code, so Key_Colon gives 186 like Key_Semicolon. Lookup is by the Qt key alone; modifiers
    // play no part here.
    static const QHash<int, int> table = {
        {Qt::Key_Cancel, 3},
        {Qt::Key_Backspace, 8},
        {Qt::Key_Tab, 9},
        {Qt::Key_Backtab, 9},
        {Qt::Key_Clear, 12},
        {Qt::Key_Return, 13},
        {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},
        {Qt::Key_Control, 17},
        {Qt::Key_Alt, 18},
        {Qt::Key_AltGr, 18},
        {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20},
        {Qt::Key_Hangul, 21},
        {Qt::Key_Hangul_Hanja, 25},
        {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},
        {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35},
        {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},
        {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},
        {Qt::Key_Select, 41},
        {Qt::Key_Printer, 42},
        {Qt::Key_Execute, 43},
        {Qt::Key_Print, 44},
        {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
        {Qt::Key_Help, 47},
        {Qt::Key_Exclam, 49},
        {Qt::Key_At, 50},
        {Qt::Key_NumberSign, 51},
        {Qt::Key_Dollar, 52},
        {Qt::Key_Percent, 53},
        {Qt::Key_AsciiCircum, 54},
        {Qt::Key_Ampersand, 55},
        {Qt::Key_Asterisk, 56},
        {Qt::Key_ParenLeft, 57},
        {Qt::Key_ParenRight, 48},
        {Qt::Key_Super_L, 91},
        {Qt::Key_Meta, 91},
        {Qt::Key_Super_R, 92},
        {Qt::Key_Menu, 93},
        {Qt::Key_Sleep, 95},
        {Qt::Key_NumLock, 144},
        {Qt::Key_ScrollLock, 145},
        {Qt::Key_Back, 166},
        {Qt::Key_Forward, 167},
        {Qt::Key_Refresh, 168},
        {Qt::Key_Stop, 169},
        {Qt::Key_Search, 170},
        {Qt::Key_Favorites, 171},
        {Qt::Key_HomePage, 172},
        {Qt::Key_VolumeMute, 173},
        {Qt::Key_VolumeDown, 174},
        {Qt::Key_VolumeUp, 175},
        {Qt::Key_MediaNext, 176},
        {Qt::Key_MediaPrevious, 177},
        {Qt::Key_MediaStop, 178},
        {Qt::Key_MediaPlay, 179},
        {Qt::Key_MediaTogglePlayPause, 179},
        {Qt::Key_LaunchMail, 180},
        {Qt::Key_Semicolon, 186},
        {Qt::Key_Colon, 186},
        {Qt::Key_Equal, 187},
        {Qt::Key_Plus, 187},
        {Qt::Key_Comma, 188},
        {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},
        {Qt::Key_Underscore, 189},
        {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},
        {Qt::Key_Slash, 191},
        {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192},
        {Qt::Key_AsciiTilde, 192},
        {Qt::Key_BracketLeft, 219},
        {Qt::Key_BraceLeft, 219},
        {Qt::Key_Backslash, 220},
        {Qt::Key_Bar, 220},
        {Qt::Key_BracketRight, 221},
        {Qt::Key_BraceRight, 221},
        {Qt::Key_Apostrophe, 222},
        {Qt::Key_QuoteDbl, 222},
    };
    return table;
}

// The keypad's own codes; with Num Lock off its keys arrive as Home, Up, ... and keep those.
int keypadCode(int key) {
    // Keypad digits map in order: Qt::Key_5 with the keypad modifier gives 96 + 5 = 101.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
    // Keypad operators get codes of their own, so a keypad plus gives 107 while the main-keyboard
    // plus falls through to the table and gives 187. Keys not listed return 0 so the caller goes
    // on to the general rules.
    switch (key) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: // the decimal key of layouts that write a decimal comma
        return 110;
    case Qt::Key_Slash:
        return 111;
    default:
        return 0;
    }
}

} // namespace

int virtualKeyCode(int key, Qt::KeyboardModifiers modifiers) {
    // Taken only for keys Qt marks as keypad keys. A keypad key with no code here, such as keypad
    // Home with Num Lock off, continues to the checks below.
    if (modifiers & Qt::KeypadModifier)
        if (const int code = keypadCode(key)) return code;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key; // the same values, 65..90
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return key; // 48..57
    // Function keys run contiguously in both numberings: F1 gives 112, F4 gives 115, F24 gives
    // 135.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
    // Keys absent from the table yield 0.
    return keyTable().value(key, 0);
}

int buttonMask(Qt::MouseButtons b) {
    // Each button adds its own bit, so left and right held together give 1 | 2 = 3. Other buttons
    // add nothing.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

Qt::MouseButton buttonFromMask(int mask) {
    // Only an exact single-bit mask maps back; 3 (left plus right) or 0 returns Qt::NoButton.
    switch (mask) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::RightButton;
    case 4:
        return Qt::MiddleButton;
    default:
        return Qt::NoButton;
    }
}

int shiftMask(Qt::KeyboardModifiers m) {
    // Shift with Ctrl gives 1 | 2 = 3. Meta and keypad modifiers add nothing.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace tintbox
