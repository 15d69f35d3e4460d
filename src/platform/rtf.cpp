/*
 * Converts between a range of a QTextDocument and RTF text, keeping only font, size, colour, bold,
 * italic, tabs and paragraph breaks. write walks the blocks and fragments of a position range and
 * emits only the control words whose value changed since the previous run. It fills the font and
 * colour tables as it goes, so the header is put together after the body. read either wraps
 * non-RTF input in one unformatted run or drives Reader, which keeps a stack of group states,
 * buffers \'hh bytes per code page and merges neighbouring text of equal formatting into Runs.
 * insert then writes those runs at a cursor, turning '\n' into paragraph breaks.
 */
#include "rtf.h"

#include "codepage.h"
#include "textfile.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <vector>

namespace korvel::Rtf {
namespace {

// ---------------------------------------------------------------------------------- writing

// Appends text in RTF: specials escaped, non-ASCII as \uN with a two-byte CP949 fallback
// (the header sets \uc2).
void appendEscaped(QString& out, QStringView text, bool& needSpace) {
    for (QChar ch : text) {
        // Characters the document keeps as stand-ins are written as themselves.
        ch = QChar(DocumentText::original(ch.unicode()));
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c < 0x80) {
            if (needSpace) {
                out.append(QLatin1Char(' '));
                needSpace = false;
            }
            // Backslash and braces are the only printable ASCII characters RTF gives meaning to,
            // so only they are escaped.
            if (c == '\\' || c == '{' || c == '}') out.append(QLatin1Char('\\'));
            out.append(ch);
            continue;
        }
        if (c == '\t') {
            out.append(QLatin1StringView("\\tab"));
            needSpace = true;
            continue;
        }
        out.append(QLatin1StringView("\\u"));
        out.append(QString::number(int(static_cast<int16_t>(c))));
        const QByteArray bytes = CodePage::encode949(QStringView(&ch, 1));
        if (bytes.size() == 2 && bytes != "??") {
            for (const char b : bytes) {
                out.append(QLatin1StringView("\\'"));
                out.append(
                    QString::number(static_cast<unsigned char>(b), 16).rightJustified(2, u'0'));
            }
        } else {
            out.append(QLatin1StringView("??"));
        }
        // A fallback ends in hex digits or '?', which need no delimiter before the next text.
        needSpace = false;
    }
}

// The formatting last written, compared field by field so each run states only what changed;
// halfPoints is the point size times two, as \fs expects.
struct RunFormat {
    int font = 0;
    int color = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
};

} // namespace

// Writes the document positions [from, to) as a complete RTF document. An empty range still gives
// the header with the default font and an empty body.
QString write(const QTextDocument* doc, int from, int to, const QFont& defaultFont) {
    // Font 0 is the default family, matching the \deff0 written in the header.
    QStringList fonts{defaultFont.family()};
    QHash<QString, int> fontIndex{{defaultFont.family(), 0}};
    // Colours are referenced from 1; index 0 is the automatic colour, written as the empty first
    // entry of \colortbl.
    QList<QRgb> colors;
    QHash<QRgb, int> colorIndex;

    QString body;
    body.reserve((to - from) * 2 + 64);
    bool needSpace = false;
    // The font (0) and bold and italic off are not forced, since they match what a reader starts
    // with after \deff0.
    RunFormat current{0, -1, -1, false, false}; // force the first run to state everything

    auto emitFormat = [&](const QTextCharFormat& fmt) {
        // resolve fills every property the fragment leaves unset from the box's default font.
        const QFont font = fmt.font().resolve(defaultFont);
        RunFormat next;
        const QString family = font.family();
        auto fi = fontIndex.constFind(family);
        if (fi == fontIndex.constEnd()) {
            fi = fontIndex.insert(family, int(fonts.size()));
            fonts.append(family);
        }
        next.font = *fi;
        // A fragment without its own foreground gets \cf0, the automatic colour.
        next.color = 0;
        if (fmt.hasProperty(QTextFormat::ForegroundBrush) &&
            fmt.foreground().style() != Qt::NoBrush) {
            // Alpha is dropped, so colours that differ only in alpha share one table entry.
            const QRgb rgb = fmt.foreground().color().rgb() & 0xFFFFFF;
            auto ci = colorIndex.constFind(rgb);
            if (ci == colorIndex.constEnd()) {
                ci = colorIndex.insert(rgb, int(colors.size()) + 1);
                colors.append(rgb);
            }
            next.color = *ci;
        }
        // pointSizeF is not positive for a font sized in pixels, so 12 points is used then. 10.5
        // points becomes \fs21.
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
        next.halfPoints = int(std::lround(points * 2));
        next.bold = font.bold();
        next.italic = font.italic();

        // INT_MIN marks a control word without a parameter, such as \b.
        auto word = [&](QLatin1StringView w, int n = INT_MIN) {
            body.append(w);
            if (n != INT_MIN) body.append(QString::number(n));
            needSpace = true;
        };
        if (next.font != current.font) word(QLatin1StringView("\\f"), next.font);
        if (next.halfPoints != current.halfPoints) word(QLatin1StringView("\\fs"), next.halfPoints);
        if (next.color != current.color) word(QLatin1StringView("\\cf"), next.color);
        if (next.bold != current.bold)
            word(next.bold ? QLatin1StringView("\\b") : QLatin1StringView("\\b0"));
        if (next.italic != current.italic)
            word(next.italic ? QLatin1StringView("\\i") : QLatin1StringView("\\i0"));
        current = next;
    };

    if (from < to) {
        QTextBlock block = doc->findBlock(from);
        bool firstBlock = true;
        while (block.isValid() && block.position() < to) {
            // \par is written between blocks, not after each one, so a range inside one line has
            // no break.
            if (!firstBlock) {
                body.append(QLatin1StringView("\\par\r\n"));
                needSpace = false;
            }
            firstBlock = false;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const int fs = frag.position();
                const int fe = fs + frag.length();
                // Fragments are clipped to the range: a fragment at 10 of length 5 with from = 12
                // gives a = 12 and a slice starting 2 characters in.
                if (fe <= from || fs >= to) continue;
                const int a = std::max(fs, from);
                const int b = std::min(fe, to);
                // emitFormat writes nothing when the fragment's formatting equals the last one
                // written.
                emitFormat(frag.charFormat());
                appendEscaped(body, QStringView(frag.text()).sliced(a - fs, b - a), needSpace);
            }
            // A break is written only when the selection runs past this block's end.
            if (block.position() + block.length() > to) break;
            block = block.next();
            if (!block.isValid()) break;
            if (block.position() >= to) {
                // The selection ends right after this line break: keep it.
                body.append(QLatin1StringView("\\par\r\n"));
                break;
            }
        }
    }

    QString out;
    out.reserve(body.size() + 256);
    out.append(QLatin1StringView("{\\rtf1\\ansi\\ansicpg949\\deff0\\uc2{\\fonttbl"));
    for (int i = 0; i < fonts.size(); ++i) {
        // ns starts true so a space separates \fcharset129 from the font name.
        bool ns = true;
        out.append(QStringLiteral("{\\f%1\\fnil\\fcharset129").arg(i));
        appendEscaped(out, fonts[i], ns);
        out.append(QLatin1StringView(";}"));
    }
    // The empty entry before the first ';' is colour 0, the automatic colour.
    out.append(QLatin1StringView("}\r\n{\\colortbl ;"));
    for (const QRgb c : colors)
        out.append(
            QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)));
    // The final brace closes the group opened by {\rtf1.
    out.append(QLatin1StringView("}\r\n\\viewkind4\\pard"));
    out.append(body);
    out.append(QLatin1StringView("}\r\n"));
    return out;
}

// ---------------------------------------------------------------------------------- reading
namespace {

// Where text goes: into runs, into the font or colour table, or nowhere (Skip) for the rest of the
// group.
enum class Dest { Text, FontTable, ColorTable, Skip };

// Copied on '{' and restored on '}', so formatting set inside a group ends with it.
struct State {
    Dest dest = Dest::Text;
    bool bold = false;
    bool italic = false;
    int font = -1;
    int halfPoints = 0; // 0: the box's own size
    int color = 0;
    int uc = 1;
};

struct FontEntry {
    QString name;
    int codePage = 0; // 0: the document's
};

// Maps an \fcharset value to a code page; 0 means the font has none of its own and the document's
// \ansicpg applies.
int codePageForCharset(int charset) {
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 28591; // symbol fonts: bytes as they are
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// The text of these destinations is dropped along with their whole group.
bool isSkippedDestination(QStringView w) {
    static const QStringList words{
        u"stylesheet"_qs,   u"info"_qs,      u"pict"_qs,       u"header"_qs,
        u"headerl"_qs,      u"headerr"_qs,   u"headerf"_qs,    u"footer"_qs,
        u"footerl"_qs,      u"footerr"_qs,   u"footerf"_qs,    u"footnote"_qs,
        u"object"_qs,       u"objdata"_qs,   u"listtable"_qs,  u"listoverridetable"_qs,
        u"revtbl"_qs,       u"rsidtbl"_qs,   u"themedata"_qs,  u"colorschememapping"_qs,
        u"latentstyles"_qs, u"datastore"_qs, u"xmlnstbl"_qs,   u"fldinst"_qs,
        u"pgdsctbl"_qs,     u"filetbl"_qs,   u"private"_qs,    u"annotation"_qs,
        u"atnid"_qs,        u"atnauthor"_qs, u"nonshppict"_qs, u"shp"_qs,
        u"shpinst"_qs,      u"xe"_qs,        u"tc"_qs,         u"txe"_qs,
        u"userprops"_qs,    u"ftnsep"_qs,    u"ftnsepc"_qs,    u"ftncn"_qs,
        u"aftnsep"_qs,      u"aftnsepc"_qs,  u"aftncn"_qs,     u"docvar"_qs,
        u"template"_qs,     u"author"_qs,    u"operator"_qs,   u"title"_qs,
        u"subject"_qs,      u"keywords"_qs,  u"comment"_qs,    u"doccomm"_qs,
        u"generator"_qs,    u"bkmkstart"_qs, u"bkmkend"_qs,    u"mmathPr"_qs,
        u"listtext"_qs,     u"pntext"_qs,    u"pntxta"_qs,     u"pntxtb"_qs};
    for (const QString& s : words)
        if (w == s) return true;
    return false;
}

class Reader {
public:
    explicit Reader(QStringView src) : src_(src) {}

    // The bottom state is never popped, so st() always has a state to return.
    QList<Run> run() {
        states_.push_back(State{});
        const qsizetype n = src_.size();
        while (pos_ < n) {
            const QChar ch = src_[pos_];
            if (ch == u'{') {
                // Pending bytes are decoded before a group starts or ends, so each decodes with
                // the code page of the group it came from.
                flushBytes();
                skipChars_ = 0;
                ++pos_;
                states_.push_back(states_.back());
                continue;
            }
            if (ch == u'}') {
                flushBytes();
                skipChars_ = 0;
                ++pos_;
                if (states_.size() > 1) {
                    const Dest leaving = states_.back().dest;
                    states_.pop_back();
                    // Committing on leaving the table keeps a last name written without ';'; an
                    // inner group such as {\*\panose ...} does not commit, since the table is
                    // still open.
                    if (leaving == Dest::FontTable && states_.back().dest != Dest::FontTable)
                        commitFontName();
                    // Anything after the outer closing brace is ignored.
                    if (states_.size() == 1)
                        break; // the outer group closed: the document ends here
                }
                continue;
            }
            if (ch == u'\\') {
                controlWord();
                continue;
            }
            ++pos_;
            // Raw line ends in RTF are not text.
            if (ch == u'\r' || ch == u'\n') continue;
            if (skipChars_ > 0) {
                --skipChars_;
                continue;
            }
            const char16_t c = ch.unicode();
            // These bytes are gathered and decoded with the current code page, as \'hh escapes
            // are; characters above U+00FF go straight into the text.
            if (c >= 0x80 && c < 0x100) {
                addByte(char(c)); // a byte of a file read as Latin-1
                continue;
            }
            flushBytes();
            text(QString(ch));
        }
        flushBytes();
        return std::move(runs_);
    }

private:
    State& st() { return states_.back(); }

    // Returns the current font's declared code page, else \ansicpg (949 when the document gives
    // none).
    int currentCodePage() {
        const State& s = states_.back();
        if (s.font >= 0) {
            auto it = fonts_.constFind(s.font);
            if (it != fonts_.constEnd() && it->codePage) return it->codePage;
        }
        return ansiCodePage_;
    }

    // Bytes are decoded together so a two-byte character written as two \'hh escapes decodes as
    // one character.
    void flushBytes() {
        if (pending_.isEmpty()) return;
        const QByteArray bytes = std::exchange(pending_, {});
        text(CodePage::decodeCodePage(pendingCodePage_, bytes));
    }

    // A change of code page flushes first, so one buffer always holds bytes of one code page.
    void addByte(char b) {
        const int cp = st().dest == Dest::FontTable ? fontTableCodePage() : currentCodePage();
        if (!pending_.isEmpty() && cp != pendingCodePage_) flushBytes();
        pendingCodePage_ = cp;
        pending_.append(b);
    }

    // Inside the font table the entry being declared decides, so a name is decoded with its own
    // \fcharset.
    int fontTableCodePage() {
        auto it = fonts_.constFind(tableFont_);
        return it != fonts_.constEnd() && it->codePage ? it->codePage : ansiCodePage_;
    }

    // An empty name leaves the entry nameless, and formatFor then sets no family for it.
    void commitFontName() {
        if (tableFont_ < 0) return;
        QString name = fontName_.trimmed();
        fontName_.clear();
        if (!name.isEmpty()) fonts_[tableFont_].name = name;
    }

    void text(const QString& t) {
        State& s = st();
        switch (s.dest) {
        case Dest::Skip:
            return;
        case Dest::ColorTable:
            // Only ';' counts in the colour table: each one adds an entry, and an entry with no
            // \red, \green or \blue becomes an invalid QColor, as the leading ";" does for colour
            // 0.
            for (const QChar c : t)
                if (c == u';') {
                    colors_.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
                    red_ = green_ = blue_ = 0;
                    colorSet_ = false;
                }
            return;
        case Dest::FontTable:
            for (const QChar c : t) {
                if (c == u';')
                    commitFontName();
                else
                    fontName_.append(c);
            }
            return;
        case Dest::Text:
            break;
        }
        // lastState_ is the state of the last run; text with the same five formatting fields
        // extends that run instead of starting a new one.
        if (!runs_.isEmpty() && lastState_.bold == s.bold && lastState_.italic == s.italic &&
            lastState_.font == s.font && lastState_.halfPoints == s.halfPoints &&
            lastState_.color == s.color) {
            runs_.last().text.append(t);
            return;
        }
        Run r;
        r.text = t;
        r.format = formatFor(s);
        runs_.append(std::move(r));
        lastState_ = s;
    }

    // Properties without a usable value are left unset: no size when halfPoints is 0, no
    // foreground for colour 0, an out-of-range index or an invalid entry. \fs21 gives 10.5 points.
    QTextCharFormat formatFor(const State& s) const {
        QTextCharFormat f;
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        auto it = fonts_.constFind(s.font);
        if (it != fonts_.constEnd() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
        if (s.halfPoints > 0) f.setFontPointSize(s.halfPoints / 2.0);
        if (s.color > 0 && s.color < colors_.size() && colors_[s.color].isValid())
            f.setForeground(colors_[s.color]);
        return f;
    }

    void controlWord() {
        const qsizetype n = src_.size();
        ++pos_; // the backslash
        if (pos_ >= n) return;
        const QChar c = src_[pos_];
        // A backslash followed by anything but a letter is a control symbol such as \' or \{.
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            ++pos_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = pos_;
        // A word is at most 32 letters; the rest of a longer run of letters is read as text.
        while (pos_ < n && pos_ - start < 32 &&
               ((src_[pos_] >= u'a' && src_[pos_] <= u'z') ||
                (src_[pos_] >= u'A' && src_[pos_] <= u'Z')))
            ++pos_;
        const QStringView word = src_.sliced(start, pos_ - start);
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        // '-' belongs to the parameter only when a digit follows.
        if (pos_ < n && src_[pos_] == u'-' && pos_ + 1 < n && src_[pos_ + 1].isDigit()) {
            negative = true;
            ++pos_;
        }
        int digits = 0;
        // Only ASCII digits count. Digits past the tenth are consumed but ignored, so the long
        // long cannot overflow before the clamp to int.
        while (pos_ < n && src_[pos_].isDigit() && src_[pos_].unicode() < 0x80) {
            if (digits < 10) param = param * 10 + (src_[pos_].unicode() - '0');
            ++digits;
            ++pos_;
            hasParam = true;
        }
        if (negative) param = -param;
        // One space after a control word is its delimiter and not text.
        if (pos_ < n && src_[pos_] == u' ') ++pos_;
        const int p = int(std::clamp<long long>(param, INT_MIN, INT_MAX));

        if (word == u"bin") {
            // Binary data: skip the bytes without interpreting them.
            flushBytes();
            // A negative count skips nothing; a count past the end stops at the end.
            pos_ = std::min<qsizetype>(n, pos_ + std::max(0, p));
            return;
        }
        if (word == u"u") {
            flushBytes();
            if (skipChars_ > 0) {
                --skipChars_;
                return;
            }
            // Signed 16-bit by the format; anything outside that is not a character.
            const bool valid = p >= -32768 && p <= 65535;
            text(QString(QChar(valid ? char16_t(p < 0 ? p + 65536 : p) : char16_t(0xFFFD))));
            skipChars_ = st().uc;
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_; // a control word stands for one fallback character
            return;
        }
        flushBytes();
        State& s = st();
        // Inside a skipped group even \fonttbl and \colortbl are ignored.
        if (s.dest == Dest::Skip) return;

        if (word == u"fonttbl") {
            s.dest = Dest::FontTable;
            tableFont_ = -1;
            fontName_.clear();
        } else if (word == u"colortbl") {
            s.dest = Dest::ColorTable;
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        } else if (isSkippedDestination(word)) {
            s.dest = Dest::Skip;
        } else if (s.dest == Dest::FontTable) {
            // \f opens a new table entry: the previous name is committed, and fonts_[p] creates
            // the entry so a font without a name is still known.
            if (word == u"f") {
                commitFontName();
                tableFont_ = p;
                fonts_[p];
            } else if (word == u"fcharset" && tableFont_ >= 0) {
                // \fcharset and a positive \cpg both set the code page; whichever comes later
                // wins.
                fonts_[tableFont_].codePage = codePageForCharset(p);
            } else if (word == u"cpg" && tableFont_ >= 0 && p > 0) {
                fonts_[tableFont_].codePage = p;
            }
        } else if (s.dest == Dest::ColorTable) {
            if (word == u"red")
                red_ = std::clamp(p, 0, 255), colorSet_ = true;
            else if (word == u"green")
                green_ = std::clamp(p, 0, 255), colorSet_ = true;
            else if (word == u"blue")
                blue_ = std::clamp(p, 0, 255), colorSet_ = true;
        } else if (word == u"ansicpg") {
            if (p > 0) ansiCodePage_ = p;
        } else if (word == u"deff") {
            // When the current group has no font yet, every stacked state takes the default font,
            // so text before any \f uses it; \plain returns to it later.
            defaultFont_ = p;
            if (s.font < 0)
                for (State& each : states_)
                    each.font = p;
        } else if (word == u"plain") {
            s.bold = s.italic = false;
            s.font = defaultFont_;
            s.halfPoints = 0;
            s.color = 0;
        } else if (word == u"b") {
            // \b and \b1 turn bold on, \b0 turns it off; \i works the same way.
            s.bold = !hasParam || p != 0;
        } else if (word == u"i") {
            s.italic = !hasParam || p != 0;
        } else if (word == u"f") {
            s.font = p;
        } else if (word == u"fs") {
            // Sizes outside 1..3276 half points fall back to the box's own size.
            s.halfPoints = hasParam && p > 0 && p <= 3276 ? p : 0;
        } else if (word == u"cf") {
            s.color = std::max(0, p);
        } else if (word == u"uc") {
            s.uc = std::clamp(p, 0, 16);
        } else if (word == u"par" || word == u"line" || word == u"row" || word == u"sect" ||
                   word == u"page") {
            text(QStringLiteral("\n"));
        } else if (word == u"tab" || word == u"cell") {
            text(QStringLiteral("\t"));
        } else if (word == u"emdash") {
            text(QString(QChar(0x2014)));
        } else if (word == u"endash") {
            text(QString(QChar(0x2013)));
        } else if (word == u"emspace") {
            text(QString(QChar(0x2003)));
        } else if (word == u"enspace") {
            text(QString(QChar(0x2002)));
        } else if (word == u"bullet") {
            text(QString(QChar(0x2022)));
        } else if (word == u"lquote") {
            text(QString(QChar(0x2018)));
        } else if (word == u"rquote") {
            text(QString(QChar(0x2019)));
        } else if (word == u"ldblquote") {
            text(QString(QChar(0x201C)));
        } else if (word == u"rdblquote") {
            text(QString(QChar(0x201D)));
        }
        // Every other control word is formatting we do not keep.
    }

    // \'hh reads up to two hex digits: \'a followed by a non-hex character gives byte 0x0A, and \'
    // with no digit is dropped.
    void controlSymbol(QChar c) {
        const qsizetype n = src_.size();
        if (c == u'\'') {
            int value = 0;
            int got = 0;
            while (got < 2 && pos_ < n) {
                const int h = QChar(src_[pos_]).isDigit() ? src_[pos_].unicode() - '0'
                              : (src_[pos_].toLower() >= u'a' && src_[pos_].toLower() <= u'f')
                                  ? src_[pos_].toLower().unicode() - 'a' + 10
                                  : -1;
                if (h < 0) break;
                value = value * 16 + h;
                ++got;
                ++pos_;
            }
            if (got == 0) return;
            if (skipChars_ > 0) {
                --skipChars_;
                return;
            }
            // Bytes in a skipped group are not buffered at all.
            if (st().dest == Dest::Skip) return;
            addByte(char(value));
            return;
        }
        if (skipChars_ > 0) {
            --skipChars_;
            return;
        }
        flushBytes();
        switch (c.unicode()) {
        case '*':
            // Only the current state is marked, so skipping ends when this group closes.
            st().dest = Dest::Skip; // an optional destination we do not know
            break;
        case '\\':
        case '{':
        case '}':
            text(QString(c));
            break;
        case '~':
            text(QString(QChar(0xA0)));
            break;
        case '_':
            text(QStringLiteral("-"));
            break;
        case '\r':
        case '\n':
            text(QStringLiteral("\n")); // a backslash before a line end is a paragraph break
            break;
        case '\t':
            text(QStringLiteral("\t"));
            break;
        default:
            break; // \- optional hyphen, \| \: and the like
        }
    }

    QStringView src_;
    qsizetype pos_ = 0;
    std::vector<State> states_;
    QList<Run> runs_;
    State lastState_;
    QHash<int, FontEntry> fonts_;
    QList<QColor> colors_; // entry 0 is normally the automatic colour
    int tableFont_ = -1;
    QString fontName_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    // Used when the document declares no \ansicpg.
    int ansiCodePage_ = 949;
    int defaultFont_ = -1;
    int skipChars_ = 0;
    // Bytes waiting to be decoded, all in pendingCodePage_.
    QByteArray pending_;
    int pendingCodePage_ = 949;
};

} // namespace

// Input that does not begin with {\rtf is plain text: CR LF and lone CR become '\n' and everything
// becomes one run with an empty format; empty input gives one empty run.
QList<Run> read(QStringView rtf) {
    if (!rtf.startsWith(u"{\\rtf")) {
        QString plain = rtf.toString();
        plain.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return {Run{plain, QTextCharFormat()}};
    }
    Reader reader(rtf);
    return reader.run();
}

// "a\n\nb" inserts "a", two paragraph breaks, then "b": each '\n' becomes a break even where the
// text between is empty, and DocumentText::fromPlain turns each piece into the form the document
// holds.
void insert(QTextCursor& cursor, const QList<Run>& runs) {
    for (const Run& r : runs) {
        // '\n' ends a paragraph; every other character is text, also those the document would
        // take for structure.
        const QStringList paragraphs = r.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (i > 0) cursor.insertText(QStringLiteral("\n"), r.format);
            if (!paragraphs[i].isEmpty())
                cursor.insertText(DocumentText::fromPlain(paragraphs[i]), r.format);
        }
    }
}

} // namespace korvel::Rtf
