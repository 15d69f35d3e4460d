/*
 * Converts between integer colour values, Qt colours and text. translateColour is the gate the
 * other conversions pass through. A value with a zero high byte is a plain 0x00BBGGRR colour, and
 * a 0x800000nn value is looked up as system colour nn in a palette. Anything else becomes -1,
 * which toQColor and colourToRgb paint as white. rgbToHex and hexToRgb turn colours into and out
 * of text, parseHex reads the digits, and versionText formats a version number.
 */
#include "colours.h"
#include "tintboxerror.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace tintbox {

namespace {

// System colour numbers 0..24 mapped onto the nearest role of a Qt palette.
QColor systemColour(int index, const QPalette& p) {
    // Several numbers share a role: 0, 10, 11 and 15 all give Button. An index above 24 falls to
    // the default and yields an invalid QColor.
    switch (index) {
    case 0:
        return p.color(QPalette::Button); // scroll bar
    case 1:
        return p.color(QPalette::Window); // desktop
    case 2:
        return p.color(QPalette::Active, QPalette::Highlight); // active caption
    case 3:
        return p.color(QPalette::Inactive, QPalette::Highlight); // inactive caption
    case 4:
        return p.color(QPalette::Window); // menu
    case 5:
        return p.color(QPalette::Base); // window
    case 6:
        return p.color(QPalette::Shadow); // window frame
    case 7:
        return p.color(QPalette::WindowText); // menu text
    case 8:
        return p.color(QPalette::Text); // window text
    case 9:
        return p.color(QPalette::HighlightedText); // caption text
    case 10:
    case 11:
        return p.color(QPalette::Button); // borders
    case 12:
        return p.color(QPalette::Mid); // workspace
    case 13:
        return p.color(QPalette::Highlight);
    case 14:
        return p.color(QPalette::HighlightedText);
    case 15:
        return p.color(QPalette::Button); // button face
    case 16:
        return p.color(QPalette::Dark); // button shadow
    case 17:
        return p.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18:
        return p.color(QPalette::ButtonText);
    case 19:
        return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20:
        return p.color(QPalette::Light); // 3D highlight
    case 21:
        return p.color(QPalette::Shadow); // 3D dark shadow
    case 22:
        return p.color(QPalette::Midlight); // 3D light
    case 23:
        return p.color(QPalette::ToolTipText);
    case 24:
        return p.color(QPalette::ToolTipBase);
    default:
        return {};
    }
}

} // namespace

int translateColour(int colour, const QPalette* palette) {
    const auto v = std::uint32_t(colour);
    const std::uint32_t high = v >> 24;
    if (high == 0) return colour;
    // Only the low byte may be set beside the 0x80 marker. 0x80000005 gives index 5, the palette's
    // Base colour, while 0x80010005 falls through to -1. An index past 24 also ends as -1 through
    // the invalid QColor.
    if (high == 0x80 && (v & 0x00FFFF00u) == 0) {
        // Without a palette, the application's palette is used.
        const QPalette p = palette ? *palette : QApplication::palette();
        const QColor c = systemColour(int(v & 0xFF), p);
        return c.isValid() ? fromQColor(c) : -1;
    }
    return -1;
}

QColor toQColor(int colour, const QPalette* palette) {
    const int v = translateColour(colour, palette);
    if (v < 0) return QColor(255, 255, 255);
    // Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

int fromQColor(const QColor& c) {
    return rgb(c.red(), c.green(), c.blue());
}

QString rgbToHex(int colour, bool formatAsLiteral) {
    auto six = [](int c) {
        int r, g, b;
        colourToRgb(c, r, g, b);
        return QStringLiteral("%1%2%3")
            .arg(r, 2, 16, QLatin1Char('0'))
            .arg(g, 2, 16, QLatin1Char('0'))
            .arg(b, 2, 16, QLatin1Char('0'))
            .toUpper();
    };
    // The plain form is "#" plus two digits each of red, green and blue, so 0x000000FF becomes
    // "#FF0000".
    if (!formatAsLiteral) return QLatin1Char('#') + six(colour);
    const auto v = std::uint32_t(colour);
    // A system colour keeps its marker and low 16 bits, so 0x80000005 becomes "&H80000005&".
    if ((v >> 16) < 0x8000) return QStringLiteral("&H00") + six(colour) + QLatin1Char('&');
    return QStringLiteral("&H8") +
           QString::number(v & 0xFFFF, 16).toUpper().rightJustified(7, '0') + QLatin1Char('&');
}

int parseHex(const QString& text) {
    long long result = 0;
    long long place = 1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar ch = text.at(i);
        int digit;
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digit = ch.unicode() - '0';
        else if (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
            digit = ch.unicode() - 'a' + 10;
        else if (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'))
            digit = ch.unicode() - 'A' + 10;
        else
            return -1;
        result += digit * place;
        // place passes 2^40 only after the eleventh digit, so a twelfth digit from the right ends
        // the walk with -1.
        if (place > (1LL << 40)) // longer texts than any colour need: keep the sum bounded
            return -1;
        place *= 16;
    }
    return int(result);
}

void hexToRgb(const QString& hex, int& red, int& green, int& blue) {
    if (hex.size() != 7 || !hex.startsWith(QLatin1Char('#')))
        throw TintBoxError(kErrInvalidHex, QStringLiteral("Invalid HEX Colour String"));
    // Each pair is parsed on its own: "#FF8000" gives 255, 128 and 0. A pair such as "zz" gives -1
    // in its channel without throwing.
    red = parseHex(hex.mid(1, 2));
    green = parseHex(hex.mid(3, 2));
    blue = parseHex(hex.mid(5, 2));
}

void colourToRgb(int colour, int& red, int& green, int& blue) {
    // System colours always come from the application's palette here. An untranslatable value
    // gives white, 255 in each channel.
    const int v = translateColour(colour);
    if (v < 0) {
        red = green = blue = 255;
        return;
    }
    red = v & 0xFF;
    green = (v & 0xFF00) / 256;
    blue = (v & 0xFF0000) / 65536;
}

// For example, (1, 0, 7) gives "1.00.0007" and (1, 2, 0) gives "1.2". Only a zero minor is padded.
QString versionText(int major, int minor, int revision) {
    QString text = QString::number(major) + QLatin1Char('.') +
                   (minor == 0 ? QStringLiteral("00") : QString::number(minor));
    if (revision != 0) text += QLatin1Char('.') + QString::number(revision).rightJustified(4, '0');
    return text;
}

} // namespace tintbox
