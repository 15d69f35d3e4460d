#include "codepage.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <mutex>

namespace korvel::CodePage {
namespace {

constexpr char16_t kReservedBase = 0xDC80;

bool isReserved(char16_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

// Opening an iconv descriptor is slow, so every thread keeps its own open ones.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != iconv_t(-1); }
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& converter(const QByteArray& to, const QByteArray& from) {
    thread_local std::map<std::pair<QByteArray, QByteArray>, std::unique_ptr<Converter>> cache;
    auto& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<Converter>(to.constData(), from.constData());
    return *slot;
}

QByteArray iconvName(int codePage) {
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    default:
        return "CP" + QByteArray::number(codePage);
    }
}

// Decodes with iconv; bytes the code page rejects become reserved code points.
QString decodeWith(Converter& conv, QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    char16_t buf[4096];
    while (p < end) {
        // ASCII runs are copied directly; every code page here keeps ASCII as is.
        if (static_cast<unsigned char>(*p) < 0x80) {
            const char* q = p;
            while (q < end && static_cast<unsigned char>(*q) < 0x80)
                ++q;
            out.append(QLatin1StringView(p, q - p));
            p = q;
            continue;
        }
        const char* q = p;
        while (q < end && static_cast<unsigned char>(*q) >= 0x80)
            ++q;
        // Take the next ASCII byte as well: it may be a trail byte of a double-byte pair.
        if (q < end) ++q;
        char* in = const_cast<char*>(p);
        size_t inLeft = q - p;
        iconv_t cd = conv.get();
        while (inLeft > 0) {
            char* outp = reinterpret_cast<char*>(buf);
            size_t outLeft = sizeof buf;
            size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
            out.append(QStringView(buf, (sizeof buf - outLeft) / 2));
            if (r == size_t(-1)) {
                if (errno == E2BIG) continue;
                // The converter may refuse the input only at its end (a flush it cannot
                // finish); nothing is left to keep then.
                if (inLeft == 0) break;
                // EILSEQ or EINVAL: keep the offending byte and go on after it.
                const unsigned char bad = static_cast<unsigned char>(*in);
                out.append(bad < 0x80 ? QChar(bad) : QChar(kReservedBase + bad - 0x80));
                ++in;
                --inLeft;
                cd = conv.get();
            }
        }
        p = q;
    }
    return out;
}

Converter& to949() {
    return converter("CP949", "UTF-16LE");
}

struct Tables {
    std::array<unsigned char, 65536> width; // bytes of every BMP code unit in CP949
    std::array<bool, 65536> validPair;      // lead << 8 | trail decodes to one character
    // The character of each double-byte code that encodes back to the same two bytes; 0 for the
    // rest (a few codes share a character with another code and would come back changed).
    std::array<char16_t, 65536> pairChar;
};

// Built once from the double-byte table.
const Tables& tables() {
    static Tables t;
    static std::once_flag once;
    std::call_once(once, [] {
        t.width.fill(1);
        t.validPair.fill(false);
        t.pairChar.fill(0);
        Converter back("CP949", "UTF-16LE");
        QByteArray pairs;
        pairs.reserve(126 * 190 * 2);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                pairs.append(char(lead));
                pairs.append(char(trail));
            }
        // Each pair decodes on its own; decoding all at once could shift on an invalid pair.
        Converter conv("UTF-16LE", "CP949");
        for (qsizetype i = 0; i < pairs.size(); i += 2) {
            char16_t ch[2];
            char* in = pairs.data() + i;
            size_t inLeft = 2;
            char* outp = reinterpret_cast<char*>(ch);
            size_t outLeft = sizeof ch;
            if (iconv(conv.get(), &in, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0 &&
                outLeft == sizeof ch - 2) {
                t.width[ch[0]] = 2;
                const auto lead = static_cast<unsigned char>(pairs[i]);
                const auto trail = static_cast<unsigned char>(pairs[i + 1]);
                char again[4];
                char* from = reinterpret_cast<char*>(ch);
                size_t fromLeft = 2;
                char* to = again;
                size_t toLeft = sizeof again;
                if (iconv(back.get(), &from, &fromLeft, &to, &toLeft) != size_t(-1) &&
                    toLeft == sizeof again - 2 && static_cast<unsigned char>(again[0]) == lead &&
                    static_cast<unsigned char>(again[1]) == trail) {
                    t.validPair[size_t(lead) << 8 | trail] = true;
                    t.pairChar[size_t(lead) << 8 | trail] = ch[0];
                }
            }
        }
    });
    return t;
}

} // namespace

QString decode949(QByteArrayView bytes) {
    // From the table of codes that come back as they were; every other byte is kept as a
    // reserved code point, so that any file is written back unchanged.
    const auto& pairChar = tables().pairChar;
    QString out;
    out.resize(bytes.size());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = b;
        } else if (i + 1 < n && pairChar[size_t(b) << 8 | p[i + 1]]) {
            *o++ = pairChar[size_t(b) << 8 | p[i + 1]];
            ++i;
        } else {
            *o++ = char16_t(kReservedBase + b - 0x80);
        }
    }
    out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QString decodeCodePage(int codePage, QByteArrayView bytes) {
    if (codePage == 65001) return decodeUtf8(bytes);
    Converter& conv = converter("UTF-16LE", iconvName(codePage));
    if (!conv.ok()) return decode949(bytes);
    return decodeWith(conv, bytes);
}

QByteArray encode949(QStringView text, bool* lossless) {
    if (lossless) *lossless = true;
    QByteArray out;
    out.reserve(text.size() + text.size() / 2);
    append949(out, text, lossless);
    return out;
}

bool couldBe949(QByteArrayView bytes) {
    const auto& valid = tables().validPair;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (end - p < 2 || !valid[size_t(p[0]) << 8 | p[1]]) return false;
        p += 2;
    }
    return true;
}

void append949(QByteArray& out, QStringView text, bool* lossless) {
    Converter& conv = to949();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    char buf[8192];
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            // An ASCII run is copied in one go.
            const char16_t* q = p;
            while (q < end && *q < 0x80)
                ++q;
            const qsizetype at = out.size();
            out.resize(at + (q - p));
            char* o = out.data() + at;
            for (; p < q; ++p)
                *o++ = char(*p);
            continue;
        }
        if (isReserved(c)) {
            out.append(char(c - kReservedBase + 0x80));
            ++p;
            continue;
        }
        // A run of non-ASCII code units without reserved ones goes through iconv in one call.
        const char16_t* q = p;
        while (q < end && *q >= 0x80 && !isReserved(*q))
            ++q;
        // A reserved unit right after a high surrogate is the pair's low half.
        if (q < end && isReserved(*q) && q > p && QChar::isHighSurrogate(q[-1])) ++q;
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(p));
        size_t inLeft = (q - p) * 2;
        iconv_t cd = conv.ok() ? conv.get() : iconv_t(-1);
        while (inLeft > 0) {
            if (cd == iconv_t(-1)) {
                out.append('?');
                in += 2;
                inLeft -= 2;
                if (lossless) *lossless = false;
                continue;
            }
            char* outp = buf;
            size_t outLeft = sizeof buf;
            size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
            out.append(buf, sizeof buf - outLeft);
            if (r == size_t(-1) && errno != E2BIG) {
                // No CP949 form: one '?' for the character (both halves of a surrogate pair).
                const char16_t bad = *reinterpret_cast<const char16_t*>(in);
                size_t skip = 2;
                if (QChar::isHighSurrogate(bad) && inLeft >= 4 &&
                    QChar::isLowSurrogate(reinterpret_cast<const char16_t*>(in)[1]))
                    skip = 4;
                out.append('?');
                in += skip;
                inLeft -= skip;
                if (lossless) *lossless = false;
                cd = conv.get();
            }
        }
        p = q;
    }
}

int bytes949(char16_t ch) {
    if (ch < 0x80 || isReserved(ch)) return 1;
    if (ch >= 0xAC00 && ch <= 0xD7A3)
        return 2; // every modern Hangul syllable has a double-byte code
    return tables().width[ch];
}

qsizetype byteCount949(QStringView text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // no CP949 form: written as one '?'
            ++n;
            continue;
        }
        n += bytes949(c);
    }
    return n;
}

QString decodeUtf8(QByteArrayView bytes) {
    QString out;
    out.resize(bytes.size());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    auto cont = [&](const unsigned char* q) { return q < end && (*q & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
            continue;
        }
        char32_t cp = 0;
        int len = 0;
        if (b >= 0xC2 && b <= 0xDF && cont(p + 1)) {
            cp = ((b & 0x1F) << 6) | (p[1] & 0x3F);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && cont(p + 1) && cont(p + 2)) {
            cp = ((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                len = 0; // overlong or an encoded surrogate
        } else if (b >= 0xF0 && b <= 0xF4 && cont(p + 1) && cont(p + 2) && cont(p + 3)) {
            cp = ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) len = 0;
        }
        if (len == 0) {
            *o++ = kReservedBase + b - 0x80;
            ++p;
        } else if (cp >= 0x10000) {
            *o++ = QChar::highSurrogate(cp);
            *o++ = QChar::lowSurrogate(cp);
            p += len;
        } else {
            *o++ = char16_t(cp);
            p += len;
        }
    }
    out.resize(o - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QByteArray encodeUtf8(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    appendUtf8(out, text);
    return out;
}

qsizetype byteCountUtf8(QStringView text) {
    qsizetype n = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || isReserved(c)) {
            ++n; // a kept byte is written back as itself
        } else if (c < 0x800) {
            n += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            n += 4;
            ++i;
        } else {
            n += 3; // stand-ins and lone surrogates included (U+2029 ..., U+FFFD)
        }
    }
    return n;
}

void appendUtf8(QByteArray& out, QStringView text) {
    // Written through a pointer into room for the longest form, then cut to what was used.
    const qsizetype at = out.size();
    out.resize(at + text.size() * 3);
    auto* o = reinterpret_cast<unsigned char*>(out.data()) + at;
    const qsizetype n = text.size();
    const char16_t* in = text.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = in[i];
        if (c < 0x80) {
            *o++ = static_cast<unsigned char>(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), in[i + 1]);
            ++i;
        } else if (isReserved(char16_t(c))) {
            *o++ = static_cast<unsigned char>(c - kReservedBase + 0x80);
            continue;
        } else if (c >= 0xDC00 && c <= 0xDC02) {
            // The stand-ins a text document keeps for U+2029, U+FDD0 and U+FDD1.
            c = c == 0xDC00 ? 0x2029 : c == 0xDC01 ? 0xFDD0 : 0xFDD1;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            // Two code units in, four bytes out: within the room of six.
            *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    out.truncate(reinterpret_cast<char*>(o) - out.data());
}

} // namespace korvel::CodePage
