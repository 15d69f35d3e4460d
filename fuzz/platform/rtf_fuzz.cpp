// The RTF reader on any input (clipboard and files): never a crash, and what it accepted comes
// back the same from the writer: text, colour, bold, italic, font name and size, character by
// character.
#include "rtf.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

using namespace korvel;

namespace {

// The formatting compared per character between the two documents; the defaulted == lets whole
// vectors of them be compared.
struct Look {
    QRgb color = 0;
    bool hasColor = false;
    bool bold = false;
    bool italic = false;
    QString family;
    int halfPoints = 0;
    bool operator==(const Look&) const = default;
};

Look lookOf(const QTextCharFormat& f, const QFont& base) {
    Look look;
    const QFont font = f.font().resolve(base);
    look.hasColor =
        f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
    // Alpha is masked off, so 0xFF112233 and 0x00112233 count as the same colour.
    if (look.hasColor) look.color = f.foreground().color().rgb() & 0xFFFFFF;
    look.bold = font.bold();
    look.italic = font.italic();
    look.family = font.family();
    // Size in half points, rounded: 10.5 pt gives 21; a font with no point size (pointSizeF not
    // above 0) counts as 12 pt, so 24.
    look.halfPoints = int(std::lround((font.pointSizeF() > 0 ? font.pointSizeF() : 12.0) * 2));
    return look;
}

// Every character's look, in document order.
std::vector<Look> looks(const QTextDocument& doc) {
    std::vector<Look> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const Look look = lookOf(f.charFormat(), doc.defaultFont());
            // One entry per character of the fragment, so both vectors line up character by
            // character.
            out.insert(out.end(), size_t(f.length()), look);
        }
    }
    return out;
}

void fill(QTextDocument& doc, const QList<Rtf::Run>& runs) {
    QTextCursor c(&doc);
    Rtf::insert(c, runs);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the application lasts for the process; the offscreen platform set just before
    // needs no display.
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20000) return 0;
    QString input = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    // Input without the RTF opening gets one, so the reader gets past the header to the fuzzed
    // bytes.
    if (!input.startsWith(QLatin1String("{\\rtf"))) input.prepend(QLatin1String("{\\rtf1 "));
    const QFont base(QStringLiteral("DejaVu Sans"), 10);

    QTextDocument first;
    first.setDefaultFont(base);
    fill(first, Rtf::read(input));
    // characterCount() - 1 leaves out the closing paragraph separator that every QTextDocument
    // holds.
    const QString written = Rtf::write(&first, 0, first.characterCount() - 1, base);

    QTextDocument second;
    second.setDefaultFont(base);
    fill(second, Rtf::read(written));
    // The second read is compared with the first, so the check is that the writer's output reads
    // back the same.
    if (second.toRawText() != first.toRawText()) std::abort();
    if (looks(second) != looks(first)) std::abort();
    return 0;
}
