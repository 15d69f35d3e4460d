/*
 * Converts page text in both directions between the source window and the designer's engine.
 * pageText moves reserved code points U+DC80..U+DCFF out of the way as private-use carriers before
 * loading. handBackText normalises line ends, puts carriers back as the reserved code points, and
 * writes characters the target encoding cannot hold as numeric references. workingPagePath and
 * hasServerCode are independent helpers used before loading.
 */
#include "handback.h"

#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace korvel::designer {

namespace {

// Reserved code points U+DC80..U+DCFF (a byte that was not text) travel as U+F0080..U+F00FF,
// private-use characters that nothing else in this program writes.
constexpr char32_t kReservedFirst = 0xDC80, kReservedLast = 0xDCFF;
// A carrier is kCarrierBase plus the reserved code point's offset from U+DC00. U+DC9A travels as
// U+F009A and comes back as U+DC9A.
constexpr char32_t kCarrierBase = 0xF0000;

bool isCarrier(char32_t c) {
    return c >= kCarrierBase + 0x80 && c <= kCarrierBase + 0xFF;
}

void appendCodePoint(QString& out, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

} // namespace

QString workingPagePath(const QString& documentPath, const QString& programDir) {
    // With a path such as "/site/index.htm" the result is "/site/index.htmrori", so the page keeps
    // the document's folder for resolving relative links.
    if (documentPath.isEmpty()) return QDir(programDir).filePath(QStringLiteral("rori.htm"));
    return documentPath + QStringLiteral("rori");
}

bool hasServerCode(const QString& source) {
    if (source.contains(QLatin1String("<%"))) return true;
    // The search resumes two characters past each "<?". Only the first three characters after it
    // are compared, so "<?xml" and "<?XML-stylesheet" are skipped while "<?php" returns true. Any
    // "<%" returns true before this loop runs.
    for (qsizetype at = source.indexOf(QLatin1String("<?")); at >= 0;
         at = source.indexOf(QLatin1String("<?"), at + 2))
        if (!QStringView(source).mid(at + 2, 3).startsWith(QLatin1String("xml"),
                                                           Qt::CaseInsensitive))
            return true;
    return false;
}

QString pageText(const QString& source) {
    bool reserved = false;
    for (QChar c : source)
        if (c.unicode() >= kReservedFirst && c.unicode() <= kReservedLast) {
            reserved = true;
            break;
        }
    // A first scan lets text without reserved code points be returned as is, with no copy.
    if (!reserved) return source;
    QString out;
    out.reserve(source.size() + 16);
    for (QChar c : source) {
        if (c.unicode() >= kReservedFirst && c.unicode() <= kReservedLast)
            appendCodePoint(out, kCarrierBase + (c.unicode() - 0xDC00));
        else
            out += c;
    }
    return out;
}

// Steps: line ends, then an all-ASCII shortcut, then one whole-text encoding check, then a
// character-by-character pass only when something needs rewriting.
QString handBackText(const QString& serialised, TextFormat::Encoding encoding) {
    // Line ends: whatever the engine wrote becomes CR LF.
    QString text = serialised;
    // The order matters: CR LF is folded to LF before any lone CR, so "a\r\nb\rc" becomes
    // "a\nb\nc" and then "a\r\nb\r\nc". Without the first step each CR LF would end up as two line
    // ends.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

    bool plain = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    // Text under 0x80 holds no carriers and fits every encoding, so it needs no further work.
    if (plain) return text;

    // Whole-text check first: the common case (everything fits) costs one conversion.
    bool lossless = true;
    // For any encoding other than Cp949, lossless stays true and only carriers can force the slow
    // pass.
    if (encoding == TextFormat::Encoding::Cp949) CodePage::encode949(text, &lossless);
    bool carriers = false;
    for (qsizetype i = 0; i + 1 < text.size() && !carriers; ++i)
        if (text.at(i).isHighSurrogate() &&
            isCarrier(QChar::surrogateToUcs4(text.at(i), text.at(i + 1))))
            carriers = true;
    if (lossless && !carriers) return text;

    // Caches the Cp949 result per code point, so a character that repeats is encoded once.
    QHash<char32_t, bool> fits;
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        const bool pair =
            c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) code = QChar::surrogateToUcs4(c, text.at(i + 1));
        if (code < 0x80) {
            out += c;
            continue;
        }
        if (isCarrier(code)) {
            // Carriers lie above U+FFFF, so they always occupy a surrogate pair, and ++i skips the
            // low half.
            out += QChar(char16_t(0xDC00 + (code - kCarrierBase)));
            ++i;
            continue;
        }
        bool ok = true;
        if (encoding == TextFormat::Encoding::Cp949) {
            auto known = fits.constFind(code);
            if (known == fits.cend()) {
                const QString one = pair ? text.mid(i, 2) : QString(c);
                CodePage::encode949(one, &ok);
                fits.insert(code, ok);
            } else {
                ok = *known;
            }
        }
        if (ok) {
            out += c;
            if (pair) out += text.at(i + 1);
        } else {
            // A character outside the encoding is written as its decimal code point: U+1F600
            // becomes "&#128512;".
            out += QStringLiteral("&#%1;").arg(quint32(code));
        }
        if (pair) ++i;
    }
    return out;
}

} // namespace korvel::designer
