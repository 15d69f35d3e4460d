#pragma once
// Reading and writing documents whole: format detection, line-end normalisation and atomic saves.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

struct TextFormat {
    enum class Encoding { Cp949, Utf8 };
    enum class LineEnd { CrLf, Lf, Cr };
    Encoding encoding = Encoding::Cp949;
    bool bom = false;
    LineEnd lineEnd = LineEnd::CrLf;
    bool operator==(const TextFormat&) const = default;
};

QString encodingName(TextFormat::Encoding e); // "CP949", "UTF-8"

struct DecodedText {
    QString text; // CR LF line ends
    TextFormat format;
};

namespace TextFile {

bool looksLikeRtf(QByteArrayView bytes); // starts with "{\rtf"
// UTF-8 when the file starts with the UTF-8 BOM or is valid UTF-8 holding non-ASCII bytes,
// CP949 otherwise. Line ends become CR LF; the first line break found gives the style.
DecodedText decode(QByteArrayView bytes);
// The CR LF text back in the given format. lossless is set false when a character could not be
// represented in the encoding.
QByteArray encode(QStringView crlfText, const TextFormat& format, bool* lossless = nullptr);

// Whole-file read; nullopt (and a reason) for a directory, a missing or unreadable file.
std::optional<QByteArray> read(const QString& path, QString* reason = nullptr);
// A program data file (code page 949, never guessed) as its lines. A line ends at CR LF, a
// lone CR or a lone LF; a line end at the very end of the file starts no further line.
// nullopt (and a reason) when the file cannot be read.
std::optional<QStringList> readDataLines(const QString& path, QString* reason = nullptr);
// The same split on text already decoded.
QStringList splitLines(QStringView text);

// Writes a temporary file in the same folder, flushes it and renames it over the target,
// keeping an existing file's permissions. On failure the target is untouched.
bool writeAtomic(const QString& path, QByteArrayView bytes, QString* reason = nullptr);

} // namespace TextFile
} // namespace korvel
