/*
 * Holds the string helpers that every generated element is made of. ColorToHtml reorders the bytes
 * of a picker colour; attribute and attributeValue quote values; elementText escapes element
 * content but leaves existing character references alone; scriptString escapes for a script string
 * and then for the attribute around it.
 */
#include "markup.h"

#include <cctype>

namespace korvel {

std::optional<QString> ColorToHtml(std::int64_t colour) {
    // For example, 0x0080FF becomes the digits "0080FF". The pairs are taken from the end: FF, 80,
    // 00, which gives "#FF8000".
    if (colour < 0 || colour > 0xFFFFFF) return std::nullopt;
    // Six digits BBGGRR, read back as RR GG BB.
    const QString digits = QStringLiteral("%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper();
    return QLatin1Char('#') + digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
}

QString attributeValue(const QString& value) {
    // Text without a double quote is returned as it is, with no copying or scanning beyond
    // contains().
    if (!value.contains(QLatin1Char('"'))) return value;
    QString out = value;
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QString attribute(const QString& piece, const QString& value) {
    return piece + QLatin1Char('"') + attributeValue(value) + QLatin1Char('"');
}

namespace {
// Length of the character reference starting at text[at] ('&'), or 0 when it is not one.
qsizetype referenceLength(const QString& text, qsizetype at) {
    // For example, in "&#x41;" at 0, the scan passes "#", "x" and the digits "41" and stops at ";"
    // at index 5, so the length is 6. "&amp" without ";" and "& b" both give 0.
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    if (i < n && text[i] == QLatin1Char('#')) {
        ++i;
        const bool hex = i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'));
        if (hex) ++i;
        const qsizetype digitsStart = i;
        // ASCII first: the C classification functions are undefined beyond one byte.
        auto digit = [hex](QChar c) {
            const char16_t u = c.unicode();
            return u < 128 && (hex ? std::isxdigit(u) != 0 : std::isdigit(u) != 0);
        };
        while (i < n && digit(text[i]))
            ++i;
        if (i == digitsStart) return 0;
    } else {
        const qsizetype nameStart = i;
        while (i < n && text[i].unicode() < 128 && text[i].isLetterOrNumber())
            ++i;
        // A name must begin with a letter, so "&1;" does not count as a reference.
        if (i == nameStart || !text[nameStart].isLetter()) return 0;
    }
    // Only a closing ";" makes a reference; the returned length includes the "&" and the ";".
    return i < n && text[i] == QLatin1Char(';') ? i + 1 - at : 0;
}
} // namespace

QString elementText(const QString& text) {
    // Text with neither "<" nor "&" is returned unchanged, without building a copy.
    if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&'))) return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('&') && referenceLength(text, i) == 0)
            out += QLatin1String("&amp;");
        else
            out += c;
    }
    return out;
}

QString scriptString(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Script escaping happens before attribute escaping. A typed double quote is therefore not
        // backslashed; it becomes &quot;. For example, say "hi" becomes say &quot;hi&quot;.
        if (c == QLatin1Char('\\') || c == QLatin1Char('\'')) out += QLatin1Char('\\');
        out += c;
    }
    return attributeValue(out);
}

} // namespace korvel
