#pragma once
// The document's size as the status bar shows it: the text without leading and trailing spaces
// (U+0020 only), counted up to the first NUL, in the bytes the document's file takes: its
// encoding, and its usual line break (code page 949 and CR LF unless told otherwise).
#include "platform/textfile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <vector>

namespace korvel {

// The count of a whole text; the reference the incremental counter must agree with.
qsizetype documentByteCount(QStringView text, const TextFormat& format = {});
// "N 바이트"
QString byteCountText(qsizetype bytes);

// Keeps the count of a text document up to date per block, so that an edit costs work in
// proportion to the blocks it touches rather than to the document.
class ByteCounter : public QObject {
    Q_OBJECT
public:
    explicit ByteCounter(QObject* parent = nullptr);

    // Follows the given document (recounting it whole); nullptr detaches.
    void attach(QTextDocument* document);
    QTextDocument* document() const { return m_doc; }
    // Counts in the format's encoding and line break from now on.
    void setFormat(const TextFormat& format);
    qsizetype count() const;

signals:
    // The document changed and the count may have with it.
    void recounted();

private:
    struct BlockBytes {
        int bytes = 0;       // the block's text in the encoding
        int bytesToNul = -1; // bytes before the block's first NUL; -1 when it holds none
        int length = 0;
        int leadingSpaces = 0;
        int trailingSpaces = 0;
    };
    void recountAll();
    void onContentsChange(int position, int removed, int added);
    BlockBytes measure(const QString& blockText) const;

    TextFormat m_format;
    QPointer<QTextDocument> m_doc;
    std::vector<BlockBytes> m_blocks;
    qsizetype m_total = 0; // sum of all block bytes
    qsizetype m_nulBlocks = 0;
};

} // namespace korvel
