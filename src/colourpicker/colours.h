#pragma once
// Colour arithmetic of the library: translating colour values (0x00BBGGRR or 0x800000nn for a
// system colour) and their text forms.
#include <QString>
#include <cstdint>

class QColor;
class QPalette;

namespace tintbox {

// A translated colour, or -1 when the value names nothing that can be translated.
int translateColour(int colour, const QPalette* palette = nullptr);
// Translated colour as a QColor; untranslatable values paint as white.
QColor toQColor(int colour, const QPalette* palette = nullptr);
int fromQColor(const QColor& c);
constexpr int rgb(int r, int g, int b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

QString rgbToHex(int colour, bool formatAsLiteral);
// Walks the text from its last character; any non-hex character makes the result -1.
int parseHex(const QString& text);
// Throws TintBoxError (object-error base + 4) unless the text is "#" and six characters.
void hexToRgb(const QString& hex, int& red, int& green, int& blue);
void colourToRgb(int colour, int& red, int& green, int& blue);

// The library's version text: major "." minor (0 written "00"), then "." and a four-digit
// revision unless the revision is 0.
QString versionText(int major, int minor, int revision);
constexpr int kVersionMajor = 5;
constexpr int kVersionMinor = 2;
constexpr int kVersionRevision = 19;

} // namespace tintbox
