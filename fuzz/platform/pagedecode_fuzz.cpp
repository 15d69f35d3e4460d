// A fetched page as the import decodes it: the first line of the input is the Content-Type
// header, the rest the body. Never a crash, always a charset the decoder knows, and a page whose
// bytes are plain ASCII reads as that ASCII whatever its <meta> claims: a declaration can only
// have been read if the page is written in an ASCII-compatible encoding.
#include "codepage.h"
#include "transfer.h"

#include <QByteArray>
#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>

using namespace korvel;

namespace {

bool plainAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
    return true;
}

bool knownCharset(const QString& name) {
    if (name == QLatin1String("utf-8") || name == QLatin1String("cp949")) return true;
    return QStringDecoder(name.toLatin1().constData()).isValid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\n');
    const QString contentType =
        split < 0 ? QString() : QString::fromLatin1(input.first(split)).trimmed();
    const QByteArrayView body = split < 0 ? input : input.sliced(split + 1);

    const QString charset = pageCharset(body, contentType);
    if (charset.isEmpty() || charset != charset.toLower() || !knownCharset(charset)) std::abort();
    decodePage(body, contentType);

    // Without a header only the page itself speaks.
    if (plainAscii(body) && decodePage(body, QString()) != QString::fromLatin1(body)) std::abort();
    if (body.startsWith("\xEF\xBB\xBF") &&
        decodePage(body, contentType) != CodePage::decodeUtf8(body.sliced(3)))
        std::abort();
    return 0;
}
