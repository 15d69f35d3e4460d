#include "textfile.h"

#include "codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvel {

QString encodingName(TextFormat::Encoding e) {
    return e == TextFormat::Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("CP949");
}

namespace TextFile {
namespace {

// True when the bytes are well-formed UTF-8; nonAscii tells whether any byte was >= 0x80.
bool validUtf8(QByteArrayView bytes, bool* nonAscii) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    *nonAscii = false;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        *nonAscii = true;
        int len;
        char32_t min;
        if (b >= 0xC2 && b <= 0xDF)
            len = 2, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF)
            len = 3, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4)
            len = 4, min = 0x10000;
        else
            return false;
        if (end - p < len) return false;
        char32_t cp = b & (0x7F >> len);
        for (int i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += len;
    }
    return true;
}

} // namespace

bool looksLikeRtf(QByteArrayView bytes) {
    return bytes.startsWith("{\\rtf");
}

DecodedText decode(QByteArrayView bytes) {
    DecodedText result;
    bool nonAscii = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.format.encoding = TextFormat::Encoding::Utf8;
        result.format.bom = true;
        bytes = bytes.sliced(3);
    } else if (validUtf8(bytes, &nonAscii) && nonAscii) {
        result.format.encoding = TextFormat::Encoding::Utf8;
    }

    // The first line break found gives the file's style.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            result.format.lineEnd = TextFormat::LineEnd::Lf;
            break;
        }
        if (bytes[i] == '\r') {
            result.format.lineEnd = (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                                        ? TextFormat::LineEnd::CrLf
                                        : TextFormat::LineEnd::Cr;
            break;
        }
    }

    const QString raw = result.format.encoding == TextFormat::Encoding::Utf8
                            ? CodePage::decodeUtf8(bytes)
                            : CodePage::decode949(bytes);
    if (result.format.lineEnd == TextFormat::LineEnd::CrLf && !raw.contains(QLatin1Char('\n')) &&
        !raw.contains(QLatin1Char('\r'))) {
        result.text = raw;
        return result;
    }
    // Every CR LF, lone CR and lone LF becomes CR LF.
    QString& out = result.text;
    out.reserve(raw.size() + raw.size() / 16);
    const QChar* p = raw.constData();
    const QChar* const end = p + raw.size();
    while (p < end) {
        const QChar* q = p;
        while (q < end && *q != QLatin1Char('\r') && *q != QLatin1Char('\n'))
            ++q;
        out.append(QStringView(p, q - p));
        if (q == end) break;
        out.append(QLatin1StringView("\r\n"));
        if (*q == QLatin1Char('\r') && q + 1 < end && q[1] == QLatin1Char('\n')) ++q;
        p = q + 1;
    }
    return result;
}

QByteArray encode(QStringView crlfText, const TextFormat& format, bool* lossless) {
    if (lossless) *lossless = true;
    QString converted;
    QStringView text = crlfText;
    if (format.lineEnd != TextFormat::LineEnd::CrLf && crlfText.contains(QLatin1Char('\r'))) {
        const QLatin1StringView eol(format.lineEnd == TextFormat::LineEnd::Lf ? "\n" : "\r");
        converted.reserve(crlfText.size());
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = crlfText.indexOf(QLatin1StringView("\r\n"), from);
            if (at < 0) break;
            converted.append(crlfText.sliced(from, at - from));
            converted.append(eol);
            from = at + 2;
        }
        converted.append(crlfText.sliced(from));
        text = converted;
    }
    if (format.encoding == TextFormat::Encoding::Utf8) {
        QByteArray out = format.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        out.append(CodePage::encodeUtf8(text));
        return out;
    }
    return CodePage::encode949(text, lossless);
}

std::optional<QByteArray> read(const QString& path, QString* reason) {
    const QFileInfo info(path);
    if (info.isDir()) {
        if (reason) *reason = QStringLiteral("%1 is a folder").arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason) *reason = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        if (reason) *reason = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

QStringList splitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start).toString());
    return lines;
}

std::optional<QStringList> readDataLines(const QString& path, QString* reason) {
    const auto bytes = read(path, reason);
    if (!bytes) return std::nullopt;
    return splitLines(CodePage::decode949(*bytes));
}

bool writeAtomic(const QString& path, QByteArrayView bytes, QString* reason) {
    if (QFileInfo(path).isDir()) {
        if (reason) *reason = QStringLiteral("%1 is a folder").arg(path);
        return false;
    }
    // QSaveFile writes beside the target and renames it over; it keeps the target's permissions.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit()) {
        if (reason) *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace TextFile
} // namespace korvel
