#pragma once
// The colouring pass: one left-to-right scan of HTML source that yields the formatting runs of the
// colour-tag control. Positions given to the pass are 1-based and inclusive; the runs it yields
// are 0-based. Later runs overwrite earlier ones where they overlap.
#include "colorscheme.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korvel {

enum LexState : std::uint8_t {
    LexText = 1,
    LexTagName = 2,
    LexPropName = 4,
    LexPropValue = 8,
    LexComment = 16,
    LexStyle = 32,
    LexScript = 64,
};

// Resumable scanner, so that a caller can report progress between slices of the range.
class ColorScanner {
public:
    // startPos 0 means 1, endPos 0 means the text length.
    ColorScanner(std::u16string_view text, int startPos, int endPos, const ColorScheme& scheme);

    // Scans the positions up to and including limitPos (clamped to the range end).
    void scanTo(int limitPos, std::vector<ColorRun>& out);
    void scanAll(std::vector<ColorRun>& out) { scanTo(endPos_, out); }

    int startPos() const { return startPos_; } // resolved range, as the caller sees it
    int endPos() const { return endPos_; }
    int nextPos() const { return next_; }
    bool done() const { return next_ > last_; }
    LexState state() const { return state_; }

private:
    void afterTagClose();

    std::u16string_view text_;
    ColorScheme scheme_;
    int startPos_;
    int endPos_;
    int last_; // last position that holds a character
    int next_;
    LexState state_ = LexText;
    int tagStart_ = 0;
    int attrStart_ = 0;
    int valueStart_ = 0;
    bool quoted_ = false;
    bool bang_ = false;
    bool style_ = false;
    bool script_ = false;
};

// The whole pass: every run in the order the scan finds it.
std::vector<ColorRun> colorRuns(std::u16string_view text, int startPos, int endPos,
                                const ColorScheme& scheme);
// The same into a caller's buffer (cleared first), so repeated passes reuse its memory.
void colorRuns(std::u16string_view text, int startPos, int endPos, const ColorScheme& scheme,
               std::vector<ColorRun>& out);

// The formatting left after applying the runs one by one, as sorted, non-overlapping runs
// (neighbours of equal style merged). Characters no run reaches are not covered.
std::vector<ColorRun> flattenRuns(std::span<const ColorRun> runs);

// The progress shown at position pos of a range ending at endPos: the whole percentage, halves
// to even; -1 where no byte-sized percentage exists (pos or endPos not positive).
int progressPercent(int pos, int endPos);

} // namespace korvel
