// Fuzzes the colouring pass: runs stay inside the text, slicing the scan changes nothing, and the
// flattened runs equal painting the runs one by one.
#include "colorpass.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace korvel;

namespace {

// Bytes above 0x7F become characters the lexer cares about, so short inputs reach every state.
char16_t toChar(std::uint8_t b) {
    static const char16_t special[] = {u'<',   u'>',   u'&',   u';',  u' ',  u'"',   u'=',
                                       u'!',   u'-',   u'/',   u'S',  u'c',  u'r',   u'i',
                                       u'p',   u't',   u'y',   u'l',  u'e',  0x017F, 0x0131,
                                       0xAC00, 0xD800, 0xDC00, u'\r', u'\n', u'\'',  0x0000};
    if (b < 0x80) return char16_t(b);
    return special[(b - 0x80) % (sizeof special / sizeof special[0])];
}

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::u16string text;
    for (std::size_t k = 3; k < size; ++k)
        text.push_back(toChar(data[k]));
    const int n = int(text.size());
    // Range ends: 0 (the defaults), inside the text, or past either end.
    const int startPos = int(data[0] % (n + 4)) - 2;
    const int endPos = int(data[1] % (n + 12)) - 2;
    ColorScheme scheme;
    scheme.tag = {1, true, false};
    scheme.propName = {2, false, false};
    scheme.propValue = {3, false, false};
    scheme.comment = {4, false, true};
    scheme.entity = {5, false, false};

    const std::vector<ColorRun> runs = colorRuns(text, startPos, endPos, scheme);
    for (const ColorRun& r : runs) {
        check(r.start >= 0 && r.length > 0);
        check(r.start + r.length <= n + 8);
        check(r.start + r.length <= n); // an entity ends on a ';' that exists
    }

    // The scan is resumable at any position.
    ColorScanner sliced(text, startPos, endPos, scheme);
    std::vector<ColorRun> slicedRuns;
    const int step = 1 + data[2] % 7;
    for (int limit = sliced.nextPos(); !sliced.done(); limit += step)
        sliced.scanTo(limit, slicedRuns);
    check(slicedRuns == runs);

    // Flattening equals painting in order.
    std::vector<int> painted(std::size_t(n), 0);
    for (const ColorRun& r : runs)
        for (int p = r.start; p < r.start + r.length; ++p)
            painted[std::size_t(p)] = int(r.style.color);
    std::vector<int> fromFlat(std::size_t(n), 0);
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
