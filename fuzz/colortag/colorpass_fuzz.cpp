// Fuzzes the colouring pass: it equals a plain position-by-position scan, runs stay inside the
// text, slicing the scan changes nothing, and the flattened runs equal painting them one by one.
#include "colorpass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace korvel;

namespace {

// Bytes above 0x7F become characters the lexer cares about, so short inputs reach every state.
char16_t toChar(std::uint8_t b) {
    // The table has 28 entries. Byte 0x80 gives '<', and 0x9C wraps around to '<' again. It holds
    // tag and entity punctuation, the letters of STYLE and SCRIPT, two characters that upper()
    // folds to S and I, a Hangul syllable, both surrogate halves, CR, LF and NUL.
    static const char16_t special[] = {u'<',   u'>',   u'&',   u';',  u' ',  u'"',   u'=',
                                       u'!',   u'-',   u'/',   u'S',  u'c',  u'r',   u'i',
                                       u'p',   u't',   u'y',   u'l',  u'e',  0x017F, 0x0131,
                                       0xAC00, 0xD800, 0xDC00, u'\r', u'\n', u'\'',  0x0000};
    if (b < 0x80) return char16_t(b);
    return special[(b - 0x80) % (sizeof special / sizeof special[0])];
}

// Aborting makes the fuzzer record the input as a crash.
void check(bool ok) {
    if (!ok) std::abort();
}

// The scan written the slow, obvious way: every position in turn, every state's conditions as
// they read, no skipping ahead. The real scanner must give exactly the same runs.
std::vector<ColorRun> slowRuns(std::u16string_view t, int startPos, int endPos,
                               const ColorScheme& s) {
    const long n = long(t.size());
    // Positions are 1-based and inclusive. A start or end of 0 stands for the first or the last
    // character.
    const long start = startPos == 0 ? 1 : startPos;
    const long end = endPos == 0 ? n : endPos;
    // Returns -1 outside the text, so any look-ahead past either end never matches.
    auto at = [&](long p) -> int { return p >= 1 && p <= n ? int(t[std::size_t(p - 1)]) : -1; };
    // Folds ASCII lower case, and also maps U+017F to 'S' and U+0131 to 'I'. Tag names spelt with
    // these characters therefore match STYLE or SCRIPT.
    auto upper = [](int c) {
        if (c >= 'a' && c <= 'z') return c - 32;
        if (c == 0x017F) return int('S');
        if (c == 0x0131) return int('I');
        return c;
    };
    auto is = [&](long p, std::u16string_view word, bool upperCased) {
        for (std::size_t k = 0; k < word.size(); ++k) {
            const int c = at(p + long(k));
            if ((upperCased ? upper(c) : c) != int(word[k])) return false;
        }
        return true;
    };
    std::vector<ColorRun> out;
    // Turns the 1-based inclusive range [a,b] into a 0-based start and a length, and drops empty
    // ranges. For example, a=2, b=4 gives start 1, length 3.
    auto run = [&](long a, long b, const RunStyle& style) {
        if (b >= a) out.push_back(ColorRun{int(a - 1), int(b - a + 1), style});
    };
    enum { Text, TagName, PropName, PropValue, Comment, Style, Script } state = Text;
    long tagStart = 0, attrStart = 0, valueStart = 0;
    bool quoted = false, bang = false, style = false, script = false;
    auto afterClose = [&] {
        if (style || script) state = style ? Style : Script;
    };
    for (long i = start; i <= end; ++i) {
        const int c = at(i);
        switch (state) {
        case Text:
            if (is(i, u"<!--", false)) {
                state = Comment;
                tagStart = i;
            } else if (c == '<') {
                state = TagName;
                tagStart = i;
                // After "<!", spaces do not start attributes, so the whole declaration stays in
                // TagName.
                bang = at(i + 1) == '!';
                style = is(i + 1, u"STYLE", true);
                script = is(i + 1, u"SCRIPT", true);
            }
            break;
        case TagName:
            if (c == '>') {
                state = Text;
                // tagStart is -1 once an attribute has been seen, so the closing '>' adds no
                // further tag-name run.
                if (tagStart != -1) run(tagStart + 1, i - 1, s.tag);
                afterClose();
            } else if (c == ' ' && !bang) {
                state = PropName;
                attrStart = i;
                if (tagStart != -1) run(tagStart + 1, i - 1, s.tag);
            }
            break;
        case Comment:
            if (is(i, u"-->", false)) {
                state = Text;
                // The run starts past the four characters of "<!--" and stops before "-->".
                run(tagStart + 4, i - 1, s.comment);
            }
            break;
        case PropName:
            if (c == '=') {
                state = PropValue;
                run(attrStart + 1, i - 1, s.propName);
                valueStart = i;
                quoted = at(i + 1) == '"';
            } else if (c == ' ') {
                state = TagName;
                // An attribute without '=' is coloured as a value. Stepping i back makes the space
                // be read again in TagName, where it starts the next attribute.
                run(attrStart + 1, i - 1, s.propValue);
                --i;
                tagStart = -1;
            } else if (c == '>') {
                state = Text;
                run(attrStart + 1, i - 1, s.propValue);
                tagStart = -1;
                afterClose();
            }
            break;
        case PropValue: {
            // For a quoted value the look-ahead is shifted by one, so the value ends on its
            // closing quote. For example, in a="x y" b, the quote before " b" matches
            // (c=='"')==quoted and the run covers x y. The space inside the quotes does not end
            // the value.
            const long q = quoted ? 1 : 0;
            if (at(i + q) == ' ') {
                if ((c == '"') == quoted) {
                    state = TagName;
                    run(valueStart + 1 + q, i - 1, s.propValue);
                    tagStart = -1;
                    --i;
                }
            } else if (at(i + q) == '>') {
                state = Text;
                run(valueStart + 1 + q, i - 1, s.propValue);
                afterClose();
            }
            break;
        }
        case Style:
        case Script:
            // Inside a style or script block, only the matching closing name ends it. tagStart=i-1
            // makes the tag run begin at the '/'.
            if (is(i, state == Style ? std::u16string_view(u"/STYLE") : u"/SCRIPT", true)) {
                state = TagName;
                tagStart = i - 1;
                style = script = false;
            }
            break;
        }
        // This runs after every state, so entities are coloured inside tags and comments too. A
        // ';' within the next 8 positions ends the entity: "&amp;" gives one run from '&' to ';'.
        if (at(i) == '&') {
            for (long j = i + 1; j <= i + 8; ++j) {
                if (at(j) == ';') {
                    run(i, j, s.entity);
                    break;
                }
            }
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first three bytes are parameters (start, end, slice step). The rest is the text.
    if (size < 3) return 0;
    std::u16string text;
    for (std::size_t k = 3; k < size; ++k)
        text.push_back(toChar(data[k]));
    const int n = int(text.size());
    // Range ends: 0 (the defaults), inside the text, or past either end.
    const int startPos = int(data[0] % (n + 4)) - 2;
    const int endPos = int(data[1] % (n + 12)) - 2;
    ColorScheme scheme;
    // Each style gets a distinct colour, 1 to 5, so the painted arrays below show which run won at
    // each position.
    scheme.tag = {1, true, false};
    scheme.propName = {2, false, false};
    scheme.propValue = {3, false, false};
    scheme.comment = {4, false, true};
    scheme.entity = {5, false, false};

    const std::vector<ColorRun> runs = colorRuns(text, startPos, endPos, scheme);
    // The real scanner must give the same runs as the slow reference, in the same order.
    check(runs == slowRuns(text, startPos, endPos, scheme));
    for (const ColorRun& r : runs) {
        check(r.start >= 0 && r.length > 0);
        check(r.start + r.length <= n + 8);
        check(r.start + r.length <= n); // an entity ends on a ';' that exists
    }

    // The scan is resumable at any position.
    ColorScanner sliced(text, startPos, endPos, scheme);
    std::vector<ColorRun> slicedRuns;
    // The step is 1 to 7 positions. Each scanTo call continues from where the previous one
    // stopped.
    const int step = 1 + data[2] % 7;
    for (int limit = sliced.nextPos(); !sliced.done(); limit += step)
        sliced.scanTo(limit, slicedRuns);
    check(slicedRuns == runs);

    // Flattening equals painting in order.
    std::vector<int> painted(std::size_t(n), 0);
    // Later runs overwrite earlier ones. The checks above keep every index below n.
    for (const ColorRun& r : runs)
        for (int p = r.start; p < r.start + r.length; ++p)
            painted[std::size_t(p)] = int(r.style.color);
    std::vector<int> fromFlat(std::size_t(n), 0);
    // Starting at -1 lets the first flattened run begin anywhere. After that, runs must not
    // overlap and must come in order.
    int prevEnd = -1;
    for (const ColorRun& r : flattenRuns(runs)) {
        check(r.length > 0 && r.start >= prevEnd);
        prevEnd = r.start + r.length;
        for (int p = r.start; p < r.start + r.length; ++p)
            fromFlat[std::size_t(p)] = int(r.style.color);
    }
    check(painted == fromFlat);
    return 0;
}
