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
#include <span>

class QLineEdit;
class QWidget;

namespace korvel::InputMethod {
void setLatin(QWidget* box);
bool isLatin(const QWidget* box);

// A text as typed and the text it stands for; mostly a Latin word as its keys come out with the
// keyboard in Hangul mode.
struct Correction {
    const char16_t* typed;
    const char16_t* meant;
};
// When the box holds exactly one of the typed texts, it gets the text meant instead, with the
// caret at its end, and the keyboard is switched to Latin for the rest.
void correctTyping(QLineEdit* box, std::span<const Correction> corrections);
} // namespace korvel::InputMethod
