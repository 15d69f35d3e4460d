#include "textfile.h"

#include "codepage.h"
#include "textfile_testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace korvel {

QString encodingName(TextFormat::Encoding e) {
    switch (e) {
    case TextFormat::Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextFormat::Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextFormat::Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextFormat::Encoding::Cp949:
        break;
    }
    return QStringLiteral("CP949");
}

namespace DocumentText {

char16_t original(char16_t standIn) {
    switch (standIn) {
    case kStandIn2029:
        return 0x2029;
    case kStandInFdd0:
        return 0xFDD0;
    case kStandInFdd1:
        return 0xFDD1;
    default:
        return standIn;
    }
}

namespace {
char16_t standInFor(char16_t c) {
    switch (c) {
    case 0x2029:
        return kStandIn2029;
    case 0xFDD0:
        return kStandInFdd0;
    case 0xFDD1:
        return kStandInFdd1;
    default:
        return c;
    }
}
bool special(char16_t c) {
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}
} // namespace

QString fromPlain(QStringView text) {
    QString out;
    out.resize(text.size());
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == '\r') {
            if (i + 1 < n && text[i + 1] == u'\n') ++i;
            *o++ = kBreak;
        } else if (c == '\n') {
            *o++ = kBreak;
        } else {
            *o++ = special(c) ? standInFor(c) : c;
        }
    }
    out.truncate(o - reinterpret_cast<char16_t*>(out.data()));
    return out;
}

QString toCrLf(QStringView documentText) {
    const qsizetype breaks = documentText.count(QChar(kBreak));
    QString out;
    out.resize(documentText.size() + breaks);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    char16_t previous = 0;
    for (const QChar ch : documentText) {
        const char16_t c = ch.unicode();
        if (c == kBreak) {
            *o++ = '\r';
            *o++ = '\n';
        } else {
            // The second half of a surrogate pair (U+1F400 is D83D DC00) is a character's, not
            // a stand-in.
            *o++ = isStandIn(c) && !QChar::isHighSurrogate(previous) ? original(c) : c;
        }
        previous = c;
    }
    return out;
}

} // namespace DocumentText

namespace TextFile {
namespace {

using Encoding = TextFormat::Encoding;
using LineEnd = TextFormat::LineEnd;

// Well-formed UTF-8? wide tells whether it holds a three- or four-byte sequence.
bool validUtf8(QByteArrayView bytes, bool* wide) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    *wide = false;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int len;
        char32_t min;
        if (b >= 0xC2 && b <= 0xDF)
            len = 2, min = 0x80;
        else if (b >= 0xE0 && b <= 0xEF)
            len = 3, min = 0x800;
        else if (b >= 0xF0 && b <= 0xF4)
            len = 4, min = 0x10000;
        else
            return false;
        if (end - p < len) return false;
        char32_t cp = b & (0x7F >> len);
        for (int i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (len > 2) *wide = true;
        p += len;
    }
    return true;
}

char16_t lower(char16_t c) {
    return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
}

char16_t unit(char c) {
    return static_cast<unsigned char>(c);
}
char16_t unit(QChar c) {
    return c.unicode();
}

template <class View> qsizetype findNoCase(View hay, QByteArrayView needle, qsizetype from) {
    for (qsizetype i = from; i + needle.size() <= hay.size(); ++i) {
        qsizetype k = 0;
        while (k < needle.size() && lower(unit(hay[i + k])) == unit(needle[k]))
            ++k;
        if (k == needle.size()) return i;
    }
    return -1;
}

std::optional<Encoding> charsetEncoding(const QByteArray& name) {
    if (name == "utf-8" || name == "utf8") return Encoding::Utf8;
    static const char* const korean[] = {"euc-kr",         "euckr",          "cp949",   "ks_c_5601",
                                         "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601", "ksc_5601",
                                         "windows-949",    "x-windows-949",  "ms949",   "uhc"};
    for (const char* k : korean)
        if (name == k) return Encoding::Cp949;
    return std::nullopt;
}

// The first charset named in a <meta> tag that is one we read. Bytes and text are searched
// alike, so that the declaration a save changes is the one detection honours.
template <class View> std::optional<CharsetDeclaration> firstDeclaration(View head) {
    auto blank = [](char16_t c) { return c == ' ' || c == '\t'; };
    auto nameChar = [](char16_t c) {
        return (c < 0x80 && std::isalnum(int(c))) || c == '-' || c == '_';
    };
    qsizetype at = 0;
    while ((at = findNoCase(head, "<meta", at)) >= 0) {
        qsizetype end = head.indexOf('>', at);
        if (end < 0) end = head.size();
        const qsizetype tagStart = at;
        at = end;
        const View tag = head.sliced(tagStart, end - tagStart);
        qsizetype c = findNoCase(tag, "charset", 0);
        if (c < 0) continue;
        c += 7;
        while (c < tag.size() && blank(unit(tag[c])))
            ++c;
        if (c >= tag.size() || tag[c] != '=') continue;
        ++c;
        while (c < tag.size() && (blank(unit(tag[c])) || tag[c] == '"' || tag[c] == '\''))
            ++c;
        QByteArray name;
        const qsizetype nameStart = c;
        while (c < tag.size() && nameChar(unit(tag[c])))
            name.append(char(lower(unit(tag[c++]))));
        if (auto encoding = charsetEncoding(name))
            return CharsetDeclaration{tagStart + nameStart, c - nameStart, *encoding};
    }
    return std::nullopt;
}

constexpr qsizetype kDeclarationReach = 1024;

std::optional<Encoding> declaredCharset(QByteArrayView bytes) {
    const auto found = firstDeclaration(bytes.first(std::min(bytes.size(), kDeclarationReach)));
    if (!found) return std::nullopt;
    return found->encoding;
}

// Puts the decoded text into document form in place (a CR LF pair shrinks to one break) and
// notes the form of every break.
void toDocumentForm(QString& text, TextFormat& format,
                    std::vector<std::pair<int, LineEnd>>& otherBreaks) {
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    const qsizetype n = text.size();
    char16_t* o = begin;
    std::vector<unsigned char> forms;
    std::array<qsizetype, 3> counts{};
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = begin[i];
        if (c == '\r' || c == '\n') {
            LineEnd form = c == '\n' ? LineEnd::Lf : LineEnd::Cr;
            if (c == '\r' && i + 1 < n && begin[i + 1] == '\n') {
                form = LineEnd::CrLf;
                ++i;
            }
            ++counts[size_t(form)];
            forms.push_back(static_cast<unsigned char>(form));
            *o++ = DocumentText::kBreak;
        } else if (c == 0x2029) {
            *o++ = DocumentText::kStandIn2029;
        } else if (c == 0xFDD0) {
            *o++ = DocumentText::kStandInFdd0;
        } else if (c == 0xFDD1) {
            *o++ = DocumentText::kStandInFdd1;
        } else {
            *o++ = c;
        }
    }
    text.truncate(o - begin);
    // The most common form; CR LF first, then LF, on a tie.
    LineEnd common = LineEnd::CrLf;
    for (LineEnd form : {LineEnd::Lf, LineEnd::Cr})
        if (counts[size_t(form)] > counts[size_t(common)]) common = form;
    format.lineEnd = common;
    otherBreaks.clear();
    for (size_t k = 0; k < forms.size(); ++k)
        if (LineEnd(forms[k]) != common) otherBreaks.emplace_back(int(k), LineEnd(forms[k]));
}

std::optional<QString> decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    QString out;
    out.resize(bytes.size() / 2);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i, p += 2)
        o[i] = bigEndian ? char16_t(p[0] << 8 | p[1]) : char16_t(p[1] << 8 | p[0]);
    // Unpaired surrogates could not be written back as they were read: refuse them.
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(o[i])) {
            if (i + 1 >= n || !QChar::isLowSurrogate(o[i + 1])) return std::nullopt;
            ++i;
        } else if (QChar::isLowSurrogate(o[i])) {
            return std::nullopt;
        }
    }
    return out;
}

void appendUtf16(QByteArray& out, QStringView text, bool bigEndian, bool& lossless) {
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    char* o = out.data() + at;
    char16_t previous = 0;
    for (const QChar ch : text) {
        char16_t c = ch.unicode();
        const bool secondHalf = QChar::isHighSurrogate(previous) && QChar::isLowSurrogate(c);
        previous = c;
        if (secondHalf) {
            // Part of a character beyond the first plane (U+1F480 is D83D DC80), kept as it is.
        } else if (DocumentText::isStandIn(c)) {
            c = DocumentText::original(c);
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            // A byte that was not text in another file: no UTF-16 form.
            c = 0xFFFD;
            lossless = false;
        }
        *o++ = char(bigEndian ? c >> 8 : c & 0xFF);
        *o++ = char(bigEndian ? c & 0xFF : c >> 8);
    }
}

} // namespace

bool looksLikeRtf(QByteArrayView bytes) {
    return bytes.startsWith("{\\rtf");
}

TextFormat detect(QByteArrayView bytes) {
    TextFormat format;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        format.encoding = Encoding::Utf8;
        format.bom = true;
    } else if (bytes.startsWith("\xFF\xFE")) {
        format.encoding = Encoding::Utf16LE;
        format.bom = true;
    } else if (bytes.startsWith("\xFE\xFF")) {
        format.encoding = Encoding::Utf16BE;
        format.bom = true;
    } else if (auto declared = declaredCharset(bytes)) {
        format.encoding = *declared;
    } else {
        // Both readings may be possible (many Hangul syllables in CP949 are valid two-byte UTF-8
        // sequences); then the system code page wins. Real Korean UTF-8 always has three-byte
        // sequences, which CP949 text does not produce.
        bool wide = false;
        if (validUtf8(bytes, &wide) && (wide || !CodePage::couldBe949(bytes)))
            format.encoding = Encoding::Utf8;
    }
    return format;
}

std::optional<CharsetDeclaration> findDeclaration(QStringView documentText) {
    // A character takes at least one byte, so the bytes detection looks at hold no more
    // characters than this.
    return firstDeclaration(documentText.first(std::min(documentText.size(), kDeclarationReach)));
}

QString charsetName(TextFormat::Encoding e) {
    return e == Encoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("euc-kr");
}

bool readsBackAs(QByteArrayView bytes, const TextFormat& format) {
    const TextFormat found = detect(bytes);
    if (found.encoding == format.encoding && found.bom == format.bom) return true;
    // Text in ASCII alone reads the same in code page 949 and in UTF-8.
    const bool compatible = !found.bom && !format.bom && format.encoding != Encoding::Utf16LE &&
                            format.encoding != Encoding::Utf16BE;
    return compatible && std::all_of(bytes.begin(), bytes.end(),
                                     [](char b) { return static_cast<unsigned char>(b) < 0x80; });
}

std::optional<LaidOutText> layOut(QByteArrayView bytes, TextKind kind, QString* reason) {
    LaidOutText result;
    if (kind == TextKind::Document) result.format = detect(bytes);
    switch (result.format.encoding) {
    case Encoding::Cp949:
        result.text = CodePage::decode949(bytes);
        break;
    case Encoding::Utf8:
        result.text = CodePage::decodeUtf8(result.format.bom ? bytes.sliced(3) : bytes);
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        auto text = decodeUtf16(bytes.sliced(2), result.format.encoding == Encoding::Utf16BE);
        if (!text) {
            if (reason)
                *reason = QStringLiteral("UTF-16 파일인데 UTF-16으로 읽을 수 없는 바이트가 있어 "
                                         "열지 않았습니다.");
            return std::nullopt;
        }
        result.text = std::move(*text);
        break;
    }
    }
    toDocumentForm(result.text, result.format, result.otherBreaks);
    return result;
}

namespace {
DecodedText crlfForm(std::optional<LaidOutText> laid, QByteArrayView bytes) {
    if (!laid) {
        // Not UTF-16 after all: the bytes as the system code page, which keeps them all.
        laid = layOut(bytes, TextKind::Data);
    }
    return DecodedText{DocumentText::toCrLf(laid->text), laid->format};
}
} // namespace

DecodedText decode(QByteArrayView bytes) {
    return crlfForm(layOut(bytes, TextKind::Document), bytes);
}

DecodedText decodeData(QByteArrayView bytes) {
    return crlfForm(layOut(bytes, TextKind::Data), bytes);
}

Encoder::Encoder(const TextFormat& format, qsizetype sizeHint) : m_format(format) {
    m_out.reserve(sizeHint + 4);
    if (!format.bom) return;
    switch (format.encoding) {
    case Encoding::Utf8:
        m_out.append("\xEF\xBB\xBF");
        break;
    case Encoding::Utf16LE:
        m_out.append("\xFF\xFE");
        break;
    case Encoding::Utf16BE:
        m_out.append("\xFE\xFF");
        break;
    case Encoding::Cp949:
        break;
    }
}

void Encoder::appendLine(QStringView line) {
    if (m_format.encoding == Encoding::Utf16LE || m_format.encoding == Encoding::Utf16BE) {
        appendUtf16(m_out, line, m_format.encoding == Encoding::Utf16BE, m_lossless);
        return;
    }
    // UTF-8 writes the stand-ins as the characters they stand for; code page 949 has no form
    // for those characters and counts them as lost.
    if (m_format.encoding == Encoding::Utf8)
        CodePage::appendUtf8(m_out, line);
    else
        CodePage::append949(m_out, line, &m_lossless);
}

void Encoder::appendBreak(LineEnd form) {
    const char* bytes = form == LineEnd::CrLf ? "\r\n" : form == LineEnd::Lf ? "\n" : "\r";
    switch (m_format.encoding) {
    case Encoding::Utf16LE:
        for (const char* b = bytes; *b; ++b)
            m_out.append(*b).append('\0');
        break;
    case Encoding::Utf16BE:
        for (const char* b = bytes; *b; ++b)
            m_out.append('\0').append(*b);
        break;
    default:
        m_out.append(bytes);
        break;
    }
}

QByteArray encode(QStringView crlfText, const TextFormat& format, bool* lossless) {
    Encoder encoder(format, crlfText.size());
    const QString text = DocumentText::fromPlain(crlfText);
    encoder.appendText(text, [&](int) { return format.lineEnd; });
    if (lossless) *lossless = encoder.lossless();
    return encoder.take();
}

// ------------------------------------------------------------------------------ files

QString reasonText(int error, Operation op) {
    const bool writing = op == Operation::Write;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("디스크에 남은 공간이 없습니다.");
    case EACCES:
    case EPERM:
        return writing ? QStringLiteral("이곳에 쓸 권한이 없습니다.")
                       : QStringLiteral("이 파일을 읽을 권한이 없습니다.");
    case EROFS:
        return QStringLiteral("읽기 전용 파일 시스템입니다.");
    case EISDIR:
        return QStringLiteral("파일이 아니라 폴더입니다.");
    case ENOENT:
        return writing ? QStringLiteral("폴더가 없습니다.") : QStringLiteral("파일이 없습니다.");
    case ENOTDIR:
        return QStringLiteral("경로 가운데 폴더가 아닌 것이 있습니다.");
    case EFBIG:
        return QStringLiteral("파일이 너무 큽니다.");
    case ENAMETOOLONG:
        return QStringLiteral("파일 이름이 너무 깁니다.");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {
QString notAFile() {
    return QStringLiteral("일반 파일이 아닙니다(파이프나 장치 같은 특수 파일입니다).");
}
} // namespace

namespace Testing {
namespace {
std::array<int, 8>& injected() {
    static std::array<int, 8> errors{};
    return errors;
}
} // namespace
void failAt(Step step, int error) {
    injected()[size_t(step)] = error;
}
void reset() {
    injected().fill(0);
}
} // namespace Testing

namespace {

using Testing::Step;

// 0, or the error a test asked this step to fail with (errno is set to it).
int injectedError(Step step) {
    const int e = Testing::injected()[size_t(step)];
    if (e) errno = e;
    return e;
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes and reports whether that worked (a late write error may show only here).
    bool close() {
        const int fd = std::exchange(m_fd, -1);
        if (injectedError(Step::Close)) {
            ::close(fd);
            return false;
        }
        return ::close(fd) == 0 || errno == EINTR;
    }

private:
    int m_fd;
};

bool writeAll(int fd, QByteArrayView bytes, off_t offset) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (injectedError(Step::Write)) return false;
        const ssize_t n = ::pwrite(fd, p, size_t(std::min<qsizetype>(left, 1 << 30)), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        offset += n;
        left -= n;
    }
    return true;
}

bool sync(int fd) {
    if (injectedError(Step::Sync)) return false;
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS; // not every file can sync
}

// The file a path finally names, following symbolic links (the last one may dangle).
QByteArray resolveLinks(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        QByteArray target(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0) return path;
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target = (slash >= 0 ? path.left(slash + 1) : QByteArray()) + target;
        }
        path = target;
    }
    return path;
}

constexpr time_t kStaleAfterSeconds = 60 * 60;

// The hidden temporary file a save of the file is written to first: "." + its name + "." + six
// letters or digits.
QByteArray temporaryPattern(const QByteArray& fileName) {
    return '.' + fileName + ".XXXXXX";
}

bool isOurTemporaryName(const QByteArray& entry, const QByteArray& fileName) {
    const QByteArray pattern = temporaryPattern(fileName);
    if (entry.size() != pattern.size() || !entry.startsWith(pattern.chopped(6))) return false;
    return std::all_of(entry.end() - 6, entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes what an interrupted save (a kill, a crash) left of our temporary files in the folder:
// only files by that pattern, plain, ours, with no other name, and untouched for an hour, so that
// no save under way (ours or another copy's) loses its file.
void removeStale(const QByteArray& folder, const QByteArray& fileName) {
    DIR* dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir) return;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isOurTemporaryName(name, fileName)) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) continue;
        if (now - st.st_mtime < kStaleAfterSeconds) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Copies the file's extended attributes, its access control list among them, onto the new file.
// False when one could not be copied: the file is then written in place, which keeps them all.
bool copyAttributes(const QByteArray& from, int to) {
    if (injectedError(Step::KeepAttributes)) return false;
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP || errno == ENOSYS; // a file system without them
    QByteArray names(size, '\0');
    size = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (size < 0) return false;
    names.truncate(size);
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        ssize_t length = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (length < 0) return false;
        QByteArray value(length, '\0');
        length = ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        if (length < 0) return false;
        if (::fsetxattr(to, name.constData(), value.constData(), size_t(length), 0) == 0) continue;
        // Security labels are the system's to give to a new file.
        if (!name.startsWith("security.")) return false;
    }
    return true;
}

// Overwrites the existing file: its inode, links, owner and permissions stay. Room for a longer
// content is reserved first, so a full disk is found before anything is overwritten.
bool writeInPlace(const QByteArray& target, QByteArrayView bytes, off_t oldSize, int& error) {
    Fd fd(::open(target.constData(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return error = errno, false;
    if (bytes.size() > oldSize) {
        int r = injectedError(Step::Reserve);
        if (!r) r = ::posix_fallocate(fd.get(), oldSize, off_t(bytes.size()) - oldSize);
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL && r != ENOSYS) return error = r, false;
    }
    if (!writeAll(fd.get(), bytes, 0) || ::ftruncate(fd.get(), off_t(bytes.size())) != 0 ||
        !sync(fd.get()) || !fd.close())
        return error = errno, false;
    return true;
}

} // namespace

std::optional<QByteArray> read(const QString& path, QString* reason) {
    auto fail = [&](int error) -> std::optional<QByteArray> {
        if (reason) *reason = reasonText(error, Operation::Read);
        return std::nullopt;
    };
    if (path.isEmpty()) return fail(ENOENT);
    // Opened without blocking: a named pipe or a device would otherwise wait for ever for a
    // writer. Only a plain file is read.
    Fd fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return fail(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return fail(errno);
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!S_ISREG(st.st_mode)) {
        if (reason) *reason = notAFile();
        return std::nullopt;
    }
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    // Positions in a text document are 32-bit: a larger file could not be edited.
    if (st.st_size > (qint64(1) << 30)) return fail(EFBIG);
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        if (n == 0) break;
        if (bytes.size() + n > (qint64(1) << 30)) return fail(EFBIG);
        bytes.append(buffer, n);
    }
    return bytes;
}

void removeStaleTemporaries(const QString& path) {
    if (path.isEmpty()) return;
    const QByteArray target = resolveLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    const qsizetype slash = target.lastIndexOf('/');
    removeStale(target.left(slash + 1), target.mid(slash + 1));
}

QStringList splitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start).toString());
    return lines;
}

std::optional<QStringList> readDataLines(const QString& path, QString* reason) {
    const auto bytes = read(path, reason);
    if (!bytes) return std::nullopt;
    return splitLines(CodePage::decode949(*bytes));
}

bool write(const QString& path, QByteArrayView bytes, QString* reason) {
    int error = 0;
    auto fail = [&](int e) {
        if (reason) *reason = reasonText(e, Operation::Write);
        return false;
    };
    if (path.isEmpty()) return fail(ENOENT);
    const QByteArray target = resolveLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(errno);
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
    // Writing into a named pipe would wait for a reader, and a device is no document.
    if (exists && !S_ISREG(st.st_mode)) {
        if (reason) *reason = notAFile();
        return false;
    }
    if (exists && ::access(target.constData(), W_OK) != 0) {
        if (errno == EACCES || errno == EPERM) {
            if (reason) *reason = QStringLiteral("읽기 전용 파일입니다.");
            return false;
        }
        return fail(errno);
    }
    // Other hard links: only writing in place keeps them.
    if (exists && st.st_nlink > 1) {
        if (!writeInPlace(target, bytes, st.st_size, error)) return fail(error);
        return true;
    }

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    removeStale(folder, target.mid(slash + 1));
    QByteArray temporary = folder + temporaryPattern(target.mid(slash + 1));
    int fdValue =
        injectedError(Step::CreateTemporary) ? -1 : ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fdValue < 0) {
        error = errno;
        // The folder takes no new file: the file itself may still be writable.
        if (exists && (error == EACCES || error == EPERM)) {
            if (!writeInPlace(target, bytes, st.st_size, error)) return fail(error);
            return true;
        }
        return fail(error);
    }
    Fd fd(fdValue);
    bool keptAll = true;
    if (exists) {
        if (injectedError(Step::KeepOwner) || ::fchown(fd.get(), st.st_uid, st.st_gid) != 0)
            keptAll = false;
        ::fchmod(fd.get(), st.st_mode & 07777);
        // After the mode: an access control list sets the group bits to its mask.
        keptAll = keptAll && copyAttributes(target, fd.get());
    } else {
        ::fchmod(fd.get(), 0666 & ~currentUmask());
    }
    if (!keptAll) {
        // Replacing the file would hand it to us, or lose its access control list or other
        // attributes; write it where it is instead.
        fd.close();
        ::unlink(temporary.constData());
        if (!writeInPlace(target, bytes, st.st_size, error)) return fail(error);
        return true;
    }
    if (!writeAll(fd.get(), bytes, 0) || !sync(fd.get()) || !fd.close() ||
        injectedError(Step::Rename) || ::rename(temporary.constData(), target.constData()) != 0) {
        error = errno;
        ::unlink(temporary.constData());
        return fail(error);
    }
    // Make the rename itself durable; the file is already complete, so a failure here is not
    // one of the save.
    Fd dir(::open(folder.isEmpty() ? "." : folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

} // namespace TextFile
} // namespace korvel
