#pragma once
// Code page 949 (the program's system code page) through glibc iconv.
// Bytes that are not valid CP949 decode to reserved code points (U+DC00 + byte, i.e. the lone
// low surrogates U+DC80..U+DCFF) and encode back to the same byte, so any file survives a load/save
// unchanged.
#include <QByteArray>
#include <QString>

namespace korvel::CodePage {

QString decode949(QByteArrayView bytes);
// lossless is set false when a character has no CP949 form (it is then written as '?').
QByteArray encode949(QStringView text, bool* lossless = nullptr);
// The same, appended to out; lossless is only ever set false.
void append949(QByteArray& out, QStringView text, bool* lossless = nullptr);
// True when every byte from 0x80 up starts a double-byte code that CP949 defines, so that the
// bytes read as CP949 text without a single invalid byte.
bool couldBe949(QByteArrayView bytes);
// Number of bytes the text takes in CP949 (characters without a CP949 form count as one byte).
qsizetype byteCount949(QStringView text);
// Bytes one UTF-16 code unit takes in CP949: 1 for ASCII, 2 for a Hangul syllable, ...
int bytes949(char16_t ch);

// Any single- or double-byte Windows code page (1252, 932, 936, 950, 949, ...) through iconv,
// with the same reserved code points for invalid bytes; an unknown code page decodes as CP949.
QString decodeCodePage(int codePage, QByteArrayView bytes);

// UTF-8 with the same reserved code points for invalid bytes.
QString decodeUtf8(QByteArrayView bytes);
QByteArray encodeUtf8(QStringView text);
// Number of bytes appendUtf8 writes for the text.
qsizetype byteCountUtf8(QStringView text);
void appendUtf8(QByteArray& out, QStringView text);

} // namespace korvel::CodePage
