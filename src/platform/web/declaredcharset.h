#pragma once
// The character set a page declares, by the rules browsers read it: a byte-order mark, then the
// charset of the Content-Type header, then a <meta> within the first 1024 bytes. Shared by the
// internet transfer and the web module; Qt only.
#include <QByteArrayView>
#include <QString>

namespace korvel::web {

enum class CharsetSource { None, ByteOrderMark, Header, Meta };

struct DeclaredCharset {
    QString name; // as written, lower case ("utf-8", "euc-kr", "x-unknown"); empty: none
    CharsetSource source = CharsetSource::None;
    qsizetype bomLength = 0;
};

// contentType may be empty (a local file).
DeclaredCharset declaredCharset(QByteArrayView body, const QString& contentType = QString());

} // namespace korvel::web
