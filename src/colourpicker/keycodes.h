#pragma once
// Qt's keys, buttons and modifiers as the numbers hosts of the control expect in its key and
// mouse events (virtual-key codes, button and shift masks).
#include <Qt>

namespace tintbox {

// The virtual-key code of a Qt key, or 0 for a key that has none. `modifiers` tells keypad
// keys from their twins on the main keyboard.
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// 1 left, 2 right, 4 middle, combined for several buttons.
int buttonMask(Qt::MouseButtons buttons);
// The one Qt button a single-button mask names; NoButton for anything else.
Qt::MouseButton buttonFromMask(int mask);

// 1 Shift, 2 Ctrl, 4 Alt.
int shiftMask(Qt::KeyboardModifiers modifiers);

} // namespace tintbox
