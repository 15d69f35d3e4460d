// Any bytes as a document or as program data: never a crash, and what was read is written back
// byte for byte, each line break in the form it had.
#include "textfile.h"

#include <cstdint>
#include <cstdlib>

using namespace korvel;

namespace {
QByteArray writeBack(const LaidOutText& laid) {
    TextFile::Encoder encoder(laid.format);
    size_t next = 0;
    encoder.appendText(laid.text, [&](int number) {
        if (next < laid.otherBreaks.size() && laid.otherBreaks[next].first == number)
            return laid.otherBreaks[next++].second;
        return laid.format.lineEnd;
    });
    if (next != laid.otherBreaks.size()) std::abort(); // a break form was never used
    return encoder.take();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (TextKind kind : {TextKind::Document, TextKind::Data}) {
        QString reason;
        const std::optional<LaidOutText> laid = TextFile::layOut(bytes, kind, &reason);
        if (!laid) {
            // Only a UTF-16 file that is not UTF-16 may be refused, and never silently.
            if (kind != TextKind::Document || reason.isEmpty() ||
                !(bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")))
                std::abort();
            continue;
        }
        if (writeBack(*laid) != bytes) std::abort();
        // The plain form has CR LF breaks only and turns back into the same document form.
        const QString plain = DocumentText::toCrLf(laid->text);
        if (DocumentText::fromPlain(plain) != laid->text) std::abort();
    }
    TextFile::decode(bytes);
    return 0;
}
