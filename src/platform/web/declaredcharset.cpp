/*
 * Finds the character set a page declares: a byte-order mark first, then the charset parameter of
 * a Content-Type value, then a charset attribute in a <meta> tag among the first 1024 bytes. Each
 * finder returns an empty name when it finds nothing, which passes the search to the next source;
 * a found name comes back lower-cased.
 */
#include "declaredcharset.h"

#include <QByteArray>
#include <QStringList>

namespace korvel::web {

namespace {

QString headerCharset(const QString& contentType) {
    for (const QString& part : contentType.split(QLatin1Char(';'))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (part.left(eq).trimmed().compare(QLatin1String("charset"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = part.mid(eq + 1).trimmed();
        // A value starting with a quote loses its first and last character: "\"UTF-8\"" gives
        // "utf-8".
        if (value.size() >= 2 &&
            (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
           c == ':';
}

// <meta charset="..."> or <meta http-equiv="Content-Type" content="...; charset=...">.
QString metaCharset(QByteArrayView body) {
    // The head is lower-cased once, so "<META" and "Charset" match and the returned name is
    // already lower case.
    const QByteArray head = body.first(qMin<qsizetype>(body.size(), 1024)).toByteArray().toLower();
    qsizetype at = 0;
    while ((at = head.indexOf("<meta", at)) >= 0) {
        qsizetype end = head.indexOf('>', at);
        if (end < 0) end = head.size();
        const QByteArray tag = head.mid(at, end - at);
        // at moves past the tag, so a tag without "charset", or without "=" after it, is passed
        // over and the next <meta> is tried.
        at = end;
        const qsizetype key = tag.indexOf("charset");
        if (key < 0) continue;
        qsizetype i = key + 7;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && (isSpace(tag[i]) || tag[i] == '"' || tag[i] == '\''))
            ++i;
        const qsizetype from = i;
        // The name stops at the first quote, space or ";": content="text/html; charset=euc-kr"
        // gives "euc-kr".
        while (i < tag.size() && isNameChar(tag[i]))
            ++i;
        if (i > from) return QString::fromLatin1(tag.mid(from, i - from));
    }
    return {};
}

} // namespace

DeclaredCharset declaredCharset(QByteArrayView body, const QString& contentType) {
    struct Bom {
        const char* bytes;
        qsizetype size;
        const char* name;
    };
    static const Bom boms[] = {{"\xEF\xBB\xBF", 3, "utf-8"},
                               {"\xFF\xFE", 2, "utf-16le"},
                               {"\xFE\xFF", 2, "utf-16be"}};
    for (const Bom& bom : boms)
        if (body.startsWith(QByteArrayView(bom.bytes, bom.size)))
            return {QString::fromLatin1(bom.name), CharsetSource::ByteOrderMark, bom.size};
    QString name = headerCharset(contentType);
    if (!name.isEmpty()) return {name, CharsetSource::Header, 0};
    name = metaCharset(body);
    if (!name.isEmpty()) return {name, CharsetSource::Meta, 0};
    return {};
}

} // namespace korvel::web
