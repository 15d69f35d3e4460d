/*
 * Colours HTML source held as UTF-16 in one left-to-right pass, using a small state machine with
 * states for text, tag name, attribute name, attribute value, comment, style content and script
 * content. ColorScanner keeps its state and next position between scanTo calls, so a range can be
 * scanned in slices; colorRuns scans the whole range at once. Each loop turn does three steps: it
 * skips with findAny to the next character that can matter, handles that character, then checks
 * for an entity at the resulting position. flattenRuns turns the possibly overlapping runs into
 * final non-overlapping formatting, and progressPercent gives the whole percentage for a position.
 */
#include "colorpass.h"

#include <algorithm>
#include <array>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace korvel {
namespace {

// Keywords are compared upper-cased; besides ASCII only these two letters upper-case onto the
// letters of STYLE and SCRIPT.
constexpr char16_t upperForKeyword(char16_t c) {
    // ASCII lower case differs from upper case by 32, so 'c' (0x63) becomes 'C' (0x43).
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c == 0x017F) return u'S'; // long s
    if (c == 0x0131) return u'I'; // dotless i
    return c;
}

// Index of the first of the four characters in t[from, to), or to. Runs over long stretches of
// text, script and style content, so it compares eight characters at a time where it can.
inline int findAny(const char16_t* t, int from, int to, std::array<char16_t, 4> set) {
    int p = from;
#ifdef __SSE2__
    const __m128i a = _mm_set1_epi16(short(set[0]));
    const __m128i b = _mm_set1_epi16(short(set[1]));
    const __m128i c = _mm_set1_epi16(short(set[2]));
    const __m128i d = _mm_set1_epi16(short(set[3]));
    // Only whole blocks of eight run here; any shorter tail falls through to the plain loop below.
    for (; p + 8 <= to; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + p));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, a), _mm_cmpeq_epi16(v, b)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, c), _mm_cmpeq_epi16(v, d)));
        // movemask sets two bits per 16-bit lane. A match in lane 3 sets bits 6 and 7, so ctz
        // gives 6 and shifting right by one gives lane 3.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; p < to; ++p) {
        const char16_t ch = t[p];
        if (ch == set[0] || ch == set[1] || ch == set[2] || ch == set[3]) return p;
    }
    return to;
}

} // namespace

ColorScanner::ColorScanner(std::u16string_view text, int startPos, int endPos,
                           const ColorScheme& scheme)
    : text_(text), scheme_(scheme) {
    // The size is clamped to the int range, so every 1-based position fits in an int.
    const int n = int(std::min<std::size_t>(text.size(), 0x7FFFFFFF));
    text_ = text_.substr(0, std::size_t(n));
    startPos_ = startPos == 0 ? 1 : startPos;
    endPos_ = endPos == 0 ? n : endPos;
    // Positions outside the text hold no character and match nothing, so they need no scanning.
    next_ = std::max(startPos_, 1);
    last_ = std::min(endPos_, n);
}

void ColorScanner::afterTagClose() {
    if (style_ || script_) state_ = style_ ? LexStyle : LexScript;
}

void ColorScanner::scanTo(int limitPos, std::vector<ColorRun>& out) {
    // The limit is clamped to last_, so no step ever reads past the text.
    const int limit = std::min(limitPos, last_);
    const char16_t* t = text_.data();
    const int n = int(text_.size());
    // Outside the text this yields 0, which equals no character the scanner compares against, so
    // look-ahead past the end matches nothing.
    auto at = [t, n](int pos) -> char16_t { return pos >= 1 && pos <= n ? t[pos - 1] : 0; };
    auto matches = [&](int pos, std::u16string_view s) {
        if (pos < 1 || pos + int(s.size()) - 1 > n) return false;
        for (std::size_t k = 0; k < s.size(); ++k)
            if (t[pos - 1 + int(k)] != s[k]) return false;
        return true;
    };
    // Converts 1-based inclusive positions to a 0-based start and length: from 3 to 5 gives start
    // 2, length 3.
    auto emit = [&out](int from, int to, const RunStyle& style) {
        // An empty or reversed run formats nothing.
        if (to >= from && from >= 1) out.push_back(ColorRun{from - 1, to - from + 1, style});
    };
    auto matchesUpper = [&](int pos, std::u16string_view keyword) {
        if (pos < 1 || pos + int(keyword.size()) - 1 > n) return false;
        for (std::size_t k = 0; k < keyword.size(); ++k)
            if (upperForKeyword(t[pos - 1 + int(k)]) != keyword[k]) return false;
        return true;
    };

    int i = next_;
    while (i <= limit) {
        // Skip characters that cannot change anything in the current state.
        switch (state_) {
        case LexText:
            // findAny works on 0-based indices, so position i is index i - 1 and the result is
            // shifted back by +1. A miss returns limit, which gives limit + 1 and ends the loop at
            // the check below. The repeated '&' entries only fill the four slots.
            i = findAny(t, i - 1, limit, {u'<', u'&', u'&', u'&'}) + 1;
            break;
        case LexTagName:
            // In a tag opened with "<!" a space separates nothing, so '&' takes its slot.
            i = findAny(t, i - 1, limit, {u'>', u'&', bang_ ? u'&' : u' ', u'&'}) + 1;
            break;
        case LexComment:
            i = findAny(t, i - 1, limit, {u'-', u'&', u'&', u'&'}) + 1;
            break;
        case LexPropName:
            i = findAny(t, i - 1, limit, {u'=', u' ', u'>', u'&'}) + 1;
            break;
        case LexPropValue:
            if (!quoted_) {
                i = findAny(t, i - 1, limit, {u' ', u'>', u'&', u'&'}) + 1;
                break;
            }
            // A quoted value reacts to the character after the current one: position p is
            // looked at when t[p - 1] is "&" or t[p] is a space or ">".
            {
                const std::array<char16_t, 4> set{u' ', u'>', u'&', u'&'};
                // The end is one past limit, so a space or '>' at position limit + 1 can still
                // stop the scan at position limit.
                const int stop = std::min(limit + 1, n);
                int j = findAny(t, i - 1, stop, set);
                // A space or '>' at index i - 1 is the current character itself, so the position
                // it would stop is already behind; the search resumes one further on.
                if (j == i - 1 && t[j] != u'&') j = findAny(t, i, stop, set);
                if (j >= stop)
                    i = limit + 1;
                else
                    i = t[j] == u'&' ? j + 1 : j;
            }
            break;
        case LexStyle:
        case LexScript:
            i = findAny(t, i - 1, limit, {u'/', u'&', u'&', u'&'}) + 1;
            break;
        }
        if (i > limit) break;

        const char16_t c = t[i - 1];
        switch (state_) {
        case LexText:
            // The comment opener is tested first so that "<!--" is not taken as a tag.
            if (matches(i, u"<!--")) {
                state_ = LexComment;
                tagStart_ = i;
            } else if (c == u'<') {
                state_ = LexTagName;
                tagStart_ = i;
                // The bang, style and script flags are fixed when the tag opens. The keyword test
                // is upper-cased, so "<Style" counts.
                bang_ = at(i + 1) == u'!';
                style_ = matchesUpper(i + 1, u"STYLE");
                script_ = matchesUpper(i + 1, u"SCRIPT");
            }
            break;
        case LexTagName:
            if (c == u'>') {
                state_ = LexText;
                // A tagStart_ of -1 means the name was already coloured before the attributes. The
                // run excludes both ends: "<b>" at positions 1 to 3 gives emit(2, 2).
                if (tagStart_ != -1) emit(tagStart_ + 1, i - 1, scheme_.tag);
                afterTagClose();
            } else if (c == u' ' && !bang_) {
                state_ = LexPropName;
                attrStart_ = i;
                if (tagStart_ != -1) emit(tagStart_ + 1, i - 1, scheme_.tag);
            }
            break;
        case LexComment:
            if (matches(i, u"-->")) {
                state_ = LexText;
                // The run lies between "<!--" and "-->": "<!--x-->" at position 1 gives emit(5,
                // 5).
                emit(tagStart_ + 4, i - 1, scheme_.comment);
            }
            break;
        case LexPropName:
            if (c == u'=') {
                state_ = LexPropValue;
                emit(attrStart_ + 1, i - 1, scheme_.propName);
                valueStart_ = i;
                // Whether the value is quoted depends only on the character right after '='.
                quoted_ = at(i + 1) == u'"';
            } else if (c == u' ') {
                // A bare attribute: coloured like a value; the space is looked at again as a
                // separator between attributes.
                state_ = LexTagName;
                emit(attrStart_ + 1, i - 1, scheme_.propValue);
                --i;
                // Further '>' or spaces in this tag must not colour the name again.
                tagStart_ = -1;
            } else if (c == u'>') {
                state_ = LexText;
                emit(attrStart_ + 1, i - 1, scheme_.propValue);
                tagStart_ = -1;
                afterTagClose();
            }
            break;
        case LexPropValue: {
            // A quoted value looks one character ahead. For ="ab" with '=' at 10 and a space at
            // 15, position 14 holds the closing quote, and emit(12, 13) colours just ab. A space
            // inside quotes ends nothing, because it needs a preceding quote.
            const int q = quoted_ ? 1 : 0;
            const char16_t atK = at(i + q);
            if (atK == u' ') {
                if ((c == u'"') == quoted_) {
                    state_ = LexTagName;
                    emit(valueStart_ + 1 + q, i - 1, scheme_.propValue);
                    tagStart_ = -1;
                    // The separator is handled again in the tag-name state on the next turn.
                    --i;
                }
            } else if (atK == u'>') {
                state_ = LexText;
                emit(valueStart_ + 1 + q, i - 1, scheme_.propValue);
                afterTagClose();
            }
            break;
        }
        case LexStyle:
            if (matchesUpper(i, u"/STYLE")) {
                state_ = LexTagName;
                // The tag run then begins at '/', so "</style>" colours "/style". The cleared
                // flags make the closing '>' return to plain text.
                tagStart_ = i - 1;
                style_ = script_ = false;
            }
            break;
        case LexScript:
            if (matchesUpper(i, u"/SCRIPT")) {
                state_ = LexTagName;
                tagStart_ = i - 1;
                style_ = script_ = false;
            }
            break;
        }

        // Entity step, at the position the state step left (possibly one back).
        if (at(i) == u'&') {
            // An entity is an '&' with a ';' among the next eight characters: "&amp;" at 3 gives
            // emit(3, 7). This check runs in every state.
            const int stop = std::min(i + 8, n);
            for (int j = i + 1; j <= stop; ++j) {
                if (t[j - 1] == u';') {
                    emit(i, j, scheme_.entity);
                    break;
                }
            }
        }
        ++i;
    }
    // next_ becomes the first position not yet scanned, so the next slice resumes there.
    next_ = std::max(next_, i);
}

std::vector<ColorRun> colorRuns(std::u16string_view text, int startPos, int endPos,
                                const ColorScheme& scheme) {
    std::vector<ColorRun> out;
    colorRuns(text, startPos, endPos, scheme, out);
    return out;
}

void colorRuns(std::u16string_view text, int startPos, int endPos, const ColorScheme& scheme,
               std::vector<ColorRun>& out) {
    // Cleared, so the buffer holds only this pass.
    out.clear();
    out.reserve(text.size() / 8);
    ColorScanner scanner(text, startPos, endPos, scheme);
    scanner.scanAll(out);
}

std::vector<ColorRun> flattenRuns(std::span<const ColorRun> runs) {
    std::vector<ColorRun> out;
    // lo and hi bound the valid runs, so owner covers only that span.
    long long lo = 0, hi = 0;
    bool any = false;
    for (const ColorRun& r : runs) {
        if (r.length <= 0 || r.start < 0) continue;
        const long long end = (long long)r.start + r.length;
        lo = any ? std::min<long long>(lo, r.start) : r.start;
        hi = any ? std::max(hi, end) : end;
        any = true;
    }
    if (!any) return out;

    // Paint each character with the index of the last run that reaches it.
    std::vector<std::int32_t> owner(std::size_t(hi - lo), -1);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const ColorRun& r = runs[k];
        if (r.length <= 0 || r.start < 0) continue;
        // Later runs overwrite earlier ones: {0,4,A} then {2,4,B} gives A A B B B B.
        std::fill_n(owner.begin() + (r.start - lo), r.length, std::int32_t(k));
    }
    for (std::size_t p = 0; p < owner.size();) {
        const std::int32_t k = owner[p];
        if (k < 0) {
            ++p;
            continue;
        }
        const RunStyle& style = runs[std::size_t(k)].style;
        std::size_t q = p + 1;
        // Equal styles merge across runs, but any uncovered character (-1) splits them; the
        // example yields {0,2,A} and {2,4,B}.
        while (q < owner.size() && owner[q] >= 0 && runs[std::size_t(owner[q])].style == style)
            ++q;
        out.push_back(ColorRun{int(lo + (long long)p), int(q - p), style});
        p = q;
    }
    return out;
}

int progressPercent(int pos, int endPos) {
    if (pos <= 0 || endPos <= 0) return -1;
    // This equals pos / endPos * 100: position 3 of 8 gives 37.5.
    const double v = 1.0 / (double(endPos) / double(pos)) * 100.0;
    double r = std::floor(v);
    const double frac = v - r;
    // Halves round to even: 37.5 becomes 38 and 12.5 becomes 12.
    if (frac > 0.5 || (frac == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    // A pos beyond 2.55 times endPos exceeds 255 and yields -1.
    if (r < 0.0 || r > 255.0) return -1;
    return int(r);
}

} // namespace korvel
