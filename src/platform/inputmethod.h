#pragma once
// The Latin-input switch: a text box asks for Latin letters (alphanumeric mode) and any
// half-composed Hangul is committed.
class QWidget;

namespace korvel::InputMethod {
void setLatin(QWidget* box);
bool isLatin(const QWidget* box);
} // namespace korvel::InputMethod
