#pragma once
// Colour values as the program stores them: 0x00BBGGRR for an explicit colour (red in the low
// byte) or 0x800000nn for system colour number nn (5 window background, 8 window text, 15 button
// face, ...), translated through the application palette.
#include <QColor>
#include <cstdint>

namespace korvel {

using OleColor = std::uint32_t;

constexpr bool isSystemColor(OleColor c) { return (c & 0xFF000000u) == 0x80000000u; }
constexpr OleColor rgbColor(int r, int g, int b) {
    return OleColor(r & 0xFF) | (OleColor(g & 0xFF) << 8) | (OleColor(b & 0xFF) << 16);
}
QColor toQColor(OleColor c);
OleColor fromQColor(const QColor& c);

} // namespace korvel
