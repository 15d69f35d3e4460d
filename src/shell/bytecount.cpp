/*
 * Turns text into the byte count the status bar shows, in two ways: documentByteCount works on a
 * whole string, while ByteCounter keeps one BlockBytes entry per document block in m_blocks, in
 * block order. Alongside the entries it keeps the running sums m_total and m_nulBlocks, which
 * every full recount and every contents change adjust, so count() combines stored numbers without
 * rereading the text. Changing the format or the document rebuilds every entry.
 */
#include "bytecount.h"

#include "platform/codepage.h"

#include <QTextBlock>
#include <QTextDocument>

namespace korvel {

namespace {
bool wide(TextFormat::Encoding e) {
    return e == TextFormat::Encoding::Utf16LE || e == TextFormat::Encoding::Utf16BE;
}

// Bytes of text without line breaks.
qsizetype textBytes(QStringView text, TextFormat::Encoding e) {
    // UTF-16 takes two bytes per QChar, so a surrogate pair counts as four; the other encodings go
    // to the code page's own counting.
    if (wide(e)) return 2 * text.size();
    if (e == TextFormat::Encoding::Utf8) return CodePage::byteCountUtf8(text);
    return CodePage::byteCount949(text);
}

// Bytes of one space, and of one line break.
qsizetype unitBytes(const TextFormat& format) {
    return wide(format.encoding) ? 2 : 1;
}
// Example: UTF-16 with CR LF gives 2 * 2 = 4 bytes; code page 949 with LF gives 1.
qsizetype breakBytes(const TextFormat& format) {
    return unitBytes(format) * (format.lineEnd == TextFormat::LineEnd::CrLf ? 2 : 1);
}
} // namespace

// Spaces are trimmed from both ends before the cut at the first NUL, so spaces just before a NUL
// still count. Each CR LF pair was counted as two characters and is swapped for the format's
// break. Example in UTF-16, "a\r\nb": 8 bytes and one break, so 8 - 4 + 4 = 8 with CR LF and 8 - 4
// + 2 = 6 with LF.
qsizetype documentByteCount(QStringView text, const TextFormat& format) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    QStringView trimmed = text.sliced(begin, end - begin);
    const qsizetype nul = trimmed.indexOf(QChar(0));
    if (nul >= 0) trimmed = trimmed.first(nul);
    const qsizetype breaks = trimmed.count(u"\r\n");
    return textBytes(trimmed, format.encoding) - breaks * (2 * unitBytes(format)) +
           breaks * breakBytes(format);
}

QString byteCountText(qsizetype bytes) {
    return QString::number(bytes) + QStringLiteral(" 바이트");
}

ByteCounter::ByteCounter(QObject* parent) : QObject(parent) {}

void ByteCounter::attach(QTextDocument* document) {
    // Only this counter's connections to the old document are dropped.
    if (m_doc) disconnect(m_doc, nullptr, this, nullptr);
    m_doc = document;
    if (m_doc) {
        // A document reports its changes only once it has a layout; an editor's always has.
        m_doc->documentLayout();
        connect(m_doc, &QTextDocument::contentsChange, this, &ByteCounter::onContentsChange);
    }
    recountAll();
}

void ByteCounter::setFormat(const TextFormat& format) {
    // Same encoding and line end: the stored counts still hold, so there is no recount and no
    // signal.
    if (format.encoding == m_format.encoding && format.lineEnd == m_format.lineEnd) return;
    m_format = format;
    recountAll();
}

// Leading and trailing spaces are counted independently, so a block of only spaces has both equal
// to its length; count() relies on that to spot an all-space text.
ByteCounter::BlockBytes ByteCounter::measure(const QString& blockText) const {
    BlockBytes b;
    b.bytes = int(textBytes(blockText, m_format.encoding));
    const qsizetype nul = blockText.indexOf(QChar(0));
    if (nul >= 0)
        b.bytesToNul = int(textBytes(QStringView(blockText).first(nul), m_format.encoding));
    b.length = int(blockText.size());
    while (b.leadingSpaces < b.length && blockText[b.leadingSpaces] == u' ')
        ++b.leadingSpaces;
    while (b.trailingSpaces < b.length && blockText[b.length - 1 - b.trailingSpaces] == u' ')
        ++b.trailingSpaces;
    return b;
}

void ByteCounter::recountAll() {
    m_blocks.clear();
    m_total = 0;
    m_nulBlocks = 0;
    // Without a document the table stays empty and count() returns 0.
    if (!m_doc) return;
    m_blocks.reserve(size_t(m_doc->blockCount()));
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        const BlockBytes b = measure(block.text());
        m_total += b.bytes;
        m_nulBlocks += b.bytesToNul >= 0;
        m_blocks.push_back(b);
    }
    emit recounted();
}

void ByteCounter::onContentsChange(int position, int removed, int added) {
    // Blocks before the change and after it are untouched; only the run of blocks that holds
    // the changed characters is replaced, and it had (old count - new count) more blocks before.
    const int newCount = m_doc->blockCount();
    const int oldCount = int(m_blocks.size());
    QTextBlock first = m_doc->findBlock(position);
    // position + added is where the inserted text ends, so last is the block it ends in; a
    // position past the end gives an invalid block, taken as the last one.
    QTextBlock last = m_doc->findBlock(position + added);
    if (!first.isValid()) first = m_doc->lastBlock();
    if (!last.isValid()) last = m_doc->lastBlock();
    const int from = first.blockNumber();
    const int newSpan = last.blockNumber() - from + 1;
    // Example: deleting the break between blocks 3 and 4 turns 10 blocks into 9; first and last
    // are block 3, newSpan is 1 and oldSpan 1 + 1 = 2, so two old entries give way to one.
    const int oldSpan = newSpan + (oldCount - newCount);
    // Spans that do not fit the stored table mean it no longer matches the document, so the
    // counter rebuilds from scratch.
    if (from < 0 || oldSpan < 0 || from + oldSpan > oldCount || newSpan <= 0) {
        recountAll();
        return;
    }
    // Old entries leave the sums first; new ones enter as they are measured.
    for (int i = from; i < from + oldSpan; ++i) {
        m_total -= m_blocks[size_t(i)].bytes;
        m_nulBlocks -= m_blocks[size_t(i)].bytesToNul >= 0;
    }
    std::vector<BlockBytes> fresh;
    fresh.reserve(size_t(newSpan));
    for (QTextBlock block = first;; block = block.next()) {
        const BlockBytes b = measure(block.text());
        m_total += b.bytes;
        m_nulBlocks += b.bytesToNul >= 0;
        fresh.push_back(b);
        if (block == last) break;
    }
    const auto at = m_blocks.begin() + from;
    // An equal span is overwritten in place, without shifting the rest of the vector.
    if (oldSpan == newSpan) {
        std::copy(fresh.begin(), fresh.end(), at);
    } else {
        m_blocks.erase(at, at + oldSpan);
        m_blocks.insert(m_blocks.begin() + from, fresh.begin(), fresh.end());
    }
    Q_UNUSED(removed);
    emit recounted();
}

qsizetype ByteCounter::count() const {
    if (!m_doc || m_blocks.empty()) return 0;
    // Leading spaces can only sit in the first block and trailing ones in the last: a line
    // break between blocks is not a space.
    const BlockBytes& head = m_blocks.front();
    const qsizetype space = unitBytes(m_format);
    const qsizetype lineBreak = breakBytes(m_format);
    const qsizetype leading = head.leadingSpaces * space;
    // One break between each pair of neighbouring blocks: n blocks have n - 1.
    const qsizetype lineBreaks = lineBreak * qsizetype(m_blocks.size() - 1);
    if (m_nulBlocks == 0) {
        // A single all-space block would otherwise lose its length twice, as leading and as
        // trailing spaces, and come out negative.
        if (m_blocks.size() == 1 && head.leadingSpaces == head.length) return 0;
        return m_total + lineBreaks - leading - m_blocks.back().trailingSpaces * space;
    }
    // Trailing spaces lie past the first NUL, so only the leading ones are taken off.
    qsizetype bytes = 0;
    // Example, code page 949 with CR LF: blocks "ab" and "c\0d" give 2 for the first block plus 2
    // for its break, then 1 byte before the NUL, 5 in all.
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i].bytesToNul >= 0) return bytes + m_blocks[i].bytesToNul - leading;
        bytes += m_blocks[i].bytes + lineBreak;
    }
    return bytes - lineBreak - leading;
}

} // namespace korvel
