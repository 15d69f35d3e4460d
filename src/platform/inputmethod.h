#pragma once
// The Latin-input switch: a text box asks for Latin letters (alphanumeric mode) and any
// half-composed Hangul is committed.
//
// What the switch can do depends on the input method that serves the program: the box asks for
// Latin through its input-method hints (read by input methods that take hints, as on Wayland);
// with ibus running a Hangul engine the engine is told to leave Hangul mode (through its own
// Latin-mode key), and with fcitx5 the input method is turned off for the box (its Latin
// keyboard). Where nothing of this is there, only the hint and the commit remain, which change
// nothing the user types. A box that does not have the focus is switched when it gets it.
class QWidget;

namespace korvel::InputMethod {
void setLatin(QWidget* box);
bool isLatin(const QWidget* box);
} // namespace korvel::InputMethod
