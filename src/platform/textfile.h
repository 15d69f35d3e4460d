#pragma once
// Reading and writing text files whole: encoding detection, the line breaks of a file kept one by
// one, and saves that either fully happen or leave the old file as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvel {

struct TextFormat {
    enum class Encoding { Cp949, Utf8, Utf16LE, Utf16BE };
    enum class LineEnd { CrLf, Lf, Cr };
    Encoding encoding = Encoding::Cp949;
    bool bom = false;
    // The break the user's new lines get: the file's most common one (CR LF when it has none).
    LineEnd lineEnd = LineEnd::CrLf;
    bool operator==(const TextFormat&) const = default;
};

QString encodingName(TextFormat::Encoding e); // "CP949", "UTF-8", "UTF-16LE", "UTF-16BE"

// Program data (settings, lists, templates) is code page 949, always. Documents are detected:
// a byte-order mark, then a charset declared in the first 1024 bytes, then UTF-8 only when the
// bytes cannot be code page 949 text.
enum class TextKind { Data, Document };

struct DecodedText {
    QString text; // CR LF line ends
    TextFormat format;
};

// Text in the form a text document holds it: one U+2029 per line break, whatever its form in the
// file, with the characters the document would take for structure (U+2029, U+FDD0, U+FDD1)
// replaced by stand-ins. Each break that differs from format.lineEnd is listed with its form.
struct LaidOutText {
    QString text;
    TextFormat format;
    std::vector<std::pair<int, TextFormat::LineEnd>> otherBreaks; // (break number, form)
};

namespace DocumentText {
constexpr char16_t kBreak = 0x2029;
// Stand-ins: lone low surrogates below the range the decoders use for undecodable bytes.
constexpr char16_t kStandIn2029 = 0xDC00;
constexpr char16_t kStandInFdd0 = 0xDC01;
constexpr char16_t kStandInFdd1 = 0xDC02;
inline bool isStandIn(char16_t c) {
    return c >= kStandIn2029 && c <= kStandInFdd1;
}
char16_t original(char16_t standIn);
// Any text with CR LF, LF or CR breaks -> the document form (breaks lose their form).
QString fromPlain(QStringView text);
// The document form -> plain text with CR LF breaks and the stand-ins turned back.
QString toCrLf(QStringView documentText);
} // namespace DocumentText

namespace TextFile {

bool looksLikeRtf(QByteArrayView bytes); // starts with "{\rtf"

// The encoding a document's bytes are read in (line ends not looked at).
TextFormat detect(QByteArrayView bytes);
// A charset named by a <meta> tag: where its name lies and the encoding it names.
struct CharsetDeclaration {
    qsizetype at = 0;
    qsizetype length = 0;
    TextFormat::Encoding encoding = TextFormat::Encoding::Cp949;
};
// The declaration detection would honour in the file this document-form text is written to (the
// first one naming a charset we read, near the start), with positions in the text.
std::optional<CharsetDeclaration> findDeclaration(QStringView documentText);
// The name a declaration is given: "utf-8", or "euc-kr" for code page 949.
QString charsetName(TextFormat::Encoding e);
// Whether detection reads the bytes back in the format they were written in (or they are ASCII,
// which reads the same either way).
bool readsBackAs(QByteArrayView bytes, const TextFormat& format);
// Decodes the bytes as the kind says. nullopt (with a reason) only for a UTF-16 file whose
// bytes are not UTF-16, which could not be written back as it was.
std::optional<LaidOutText> layOut(QByteArrayView bytes, TextKind kind, QString* reason = nullptr);

// CR LF forms of the above: a document, and program data.
DecodedText decode(QByteArrayView bytes);
DecodedText decodeData(QByteArrayView bytes);

// Builds a file's bytes from document-form lines and the breaks between them.
class Encoder {
public:
    explicit Encoder(const TextFormat& format, qsizetype sizeHint = 0);
    void appendLine(QStringView documentText); // one line, no break in it
    void appendBreak(TextFormat::LineEnd form);
    // A whole document-form text, every break in the form the callback gives for its number.
    template <class BreakForm> void appendText(QStringView documentText, BreakForm&& formOf) {
        int number = 0;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = documentText.indexOf(QChar(DocumentText::kBreak), from);
            appendLine(documentText.sliced(from, (at < 0 ? documentText.size() : at) - from));
            if (at < 0) break;
            appendBreak(formOf(number++));
            from = at + 1;
        }
    }
    bool lossless() const { return m_lossless; }
    QByteArray take() { return std::move(m_out); }

private:
    TextFormat m_format;
    QByteArray m_out;
    bool m_lossless = true;
};

// The CR LF text back in the given format, every break in format.lineEnd. lossless is set false
// when a character could not be represented in the encoding.
QByteArray encode(QStringView crlfText, const TextFormat& format, bool* lossless = nullptr);

// Whole-file read; nullopt (and a reason) for a folder, a missing or unreadable file, and
// anything but a plain file (a named pipe is refused at once, never waited on).
std::optional<QByteArray> read(const QString& path, QString* reason = nullptr);
// A program data file (code page 949, never guessed) as its lines. A line ends at CR LF, a
// lone CR or a lone LF; a line end at the very end of the file starts no further line.
// nullopt (and a reason) when the file cannot be read.
std::optional<QStringList> readDataLines(const QString& path, QString* reason = nullptr);
// The same split on text already decoded.
QStringList splitLines(QStringView text);

// Writes the file so that a failure leaves the old one as it was: a temporary file beside it,
// every write, flush and sync checked, then renamed over it. Where the folder cannot take the
// temporary file, where the file has other hard links, or where its owner or its extended
// attributes could not be kept, the file is written in place instead (its space reserved first).
// Owner, group, permissions, access control list and extended attributes of an existing file are
// kept; a symbolic link stays a link to the file it names. Anything but
// a plain file (a named pipe, a device) is refused.
bool write(const QString& path, QByteArrayView bytes, QString* reason = nullptr);
inline bool writeAtomic(const QString& path, QByteArrayView bytes, QString* reason = nullptr) {
    return write(path, bytes, reason);
}

// Removes the temporary files that interrupted saves of the file left beside it (a save does so
// itself): only ours by name, owner and age; anything else is left alone.
void removeStaleTemporaries(const QString& path);

// The reason shown for a failed read or write with the given errno value.
enum class Operation { Read, Write };
QString reasonText(int error, Operation op);

} // namespace TextFile
} // namespace korvel
