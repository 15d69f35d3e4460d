// The text that crosses to the designer and back. The first input byte picks the case:
//  - a document (the rest, as file bytes) that the designer hands back unedited: the source
//    window gets its own text again, and saving gives the file's bytes (its breaks in CR LF);
//  - any serialisation (the rest, as UTF-16) handed back for a page in code page 949 or UTF-8:
//    CR LF breaks only, nothing the encoding cannot hold, and no private carrier left over.
#include "codepage.h"
#include "handback.h"
#include "textfile.h"

#include <cstdint>
#include <cstdlib>

using namespace korvel;
using korvel::designer::handBackText;
using korvel::designer::pageText;

namespace {

bool onlyCrLfBreaks(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n')) return false;
        if (text.at(i) == u'\n' && (i == 0 || text.at(i - 1) != u'\r')) return false;
    }
    return true;
}

bool hasCarrier(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            if (c >= 0xF0080 && c <= 0xF00FF) return true;
        }
    return false;
}

void unedited(QByteArrayView bytes) {
    const std::optional<LaidOutText> laid = TextFile::layOut(bytes, TextKind::Document);
    if (!laid) return;
    const QString source = DocumentText::toCrLf(laid->text);
    const QString back = handBackText(pageText(source), laid->format.encoding);
    if (back != source) std::abort();
    // A file with CR LF breaks throughout is saved as it was read.
    if (!laid->otherBreaks.empty() || laid->format.lineEnd != TextFormat::LineEnd::CrLf) return;
    if (TextFile::encode(back, laid->format) != bytes) std::abort();
}

void serialised(QByteArrayView bytes, TextFormat::Encoding encoding) {
    // The engine's text reaches us as UTF-8, which holds no lone surrogate: the engine has made
    // each one U+FFFD on the way.
    const QString text = QString::fromUtf8(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2)
            .toUtf8());
    const QString back = handBackText(text, encoding);
    if (!onlyCrLfBreaks(back) || hasCarrier(back)) std::abort();
    if (encoding == TextFormat::Encoding::Cp949) {
        bool lossless = true;
        CodePage::encode949(back, &lossless);
        if (!lossless) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArrayView rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0:
        unedited(rest);
        break;
    case 1:
        serialised(rest, TextFormat::Encoding::Cp949);
        break;
    default:
        serialised(rest, TextFormat::Encoding::Utf8);
        break;
    }
    return 0;
}
