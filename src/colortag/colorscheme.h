#pragma once
// Styles of the colour-tag control and the formatting runs of the colouring pass. Kept free of Qt
// so the pass can be measured and fuzzed on its own.
#include <cstdint>

namespace korvel {

// Colours are 0x00BBGGRR or a system colour 0x800000nn.
struct RunStyle {
    std::uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool operator==(const RunStyle&) const = default;
};

struct ColorScheme {
    RunStyle tag{0xFF0000, true, false};
    RunStyle propName{0x800000, false, false};
    RunStyle propValue{0x000080, false, false};
    RunStyle comment{0x008000, false, true};
    RunStyle entity{0x404040, false, false};
    bool operator==(const ColorScheme&) const = default;
};

// A 0-based start offset and a length in UTF-16 code units.
struct ColorRun {
    int start = 0;
    int length = 0;
    RunStyle style;
    bool operator==(const ColorRun&) const = default;
};

} // namespace korvel
