// Writes the decoder's GIF fixtures into the folder given (tests/fixtures/banner). Each file
// takes the decoder down particular paths; the decoder test compares every one against giflib.
//   banner_make_fixtures <folder>
#include "gifwriter.h"

#include <cstdio>
#include <string>

using namespace testgif;

namespace {

// Runs of repeated values, so the code table fills with long strings as well as short.
Bytes noise(int w, int h, int seed, int colours) {
    Bytes px(size_t(w) * size_t(h));
    uint32_t s = uint32_t(seed) * 2654435761u + 1;
    for (size_t i = 0; i < px.size(); ++i) {
        if (i % 5 == 0) s = s * 1664525u + 1013904223u;
        px[i] = uint8_t((s >> 24) % unsigned(colours));
    }
    return px;
}

std::vector<uint32_t> greys(int n) {
    std::vector<uint32_t> pal;
    for (int i = 0; i < n; ++i) {
        const uint32_t v = uint32_t(i * 255 / (n > 1 ? n - 1 : 1));
        pal.push_back(v << 16 | (255 - v) << 8 | (v * 7 & 255));
    }
    return pal;
}

bool save(const std::string& dir, const char* name, const Bytes& b) {
    const std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    bool ok = true;

    // A code table that fills up and stays in use without a clear code: progressive, then
    // interlaced, both over the whole canvas.
    {
        Writer g(160, 120, greys(256));
        const LzwOptions noClear{false, -1};
        g.image(0, 0, 160, 120, noise(160, 120, 1, 256), false, {}, noClear);
        g.control(5, -1);
        g.image(0, 0, 160, 120, noise(160, 120, 2, 200), true, {}, noClear);
        ok = save(dir, "table_full_no_clear.gif", g.finish()) && ok;
    }

    // Interlaced sub-images: the whole canvas, a patch with a transparent index, and one that
    // runs off the right and bottom edges.
    {
        Writer g(37, 29, greys(16));
        g.image(0, 0, 37, 29, noise(37, 29, 3, 16), true);
        g.control(7, 4);
        g.image(3, 5, 20, 13, noise(20, 13, 4, 16), true);
        g.control(7, -1);
        g.image(30, 20, 11, 17, noise(11, 17, 5, 16), true);
        ok = save(dir, "interlaced_whole_patch_clipped.gif", g.finish()) && ok;
    }

    // Sub-images whose data stops early: what they do not reach keeps what the previous
    // sub-images left in the decoder's buffer. A whole frame, then the same stopped after 4
    // pixels, then a smaller patch stopped after 3, then an interlaced one stopped halfway.
    {
        Writer g(16, 4, greys(16));
        Bytes ramp(64);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = uint8_t(i % 16);
        g.image(0, 0, 16, 4, ramp);
        g.control(10, -1);
        g.image(0, 0, 16, 4, Bytes(64, 1), false, {}, LzwOptions{true, 4});
        g.image(4, 1, 8, 2, Bytes(16, 9), false, {}, LzwOptions{true, 3});
        g.image(0, 0, 16, 4, noise(16, 4, 6, 16), true, {}, LzwOptions{true, 40});
        ok = save(dir, "short_data_carry_over.gif", g.finish()) && ok;
    }

    std::puts(ok ? "written" : "failed");
    return ok ? 0 : 1;
}
