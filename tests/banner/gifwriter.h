// Builds GIF files in memory for the tests: real LZW compression, local and global colour
// tables, graphic control extensions, interlacing and optional trailer. The compressor can
// also keep going with a full code table instead of clearing it, and stop a sub-image's data
// early, as some encoders and damaged files do.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace testgif {

using Bytes = std::vector<uint8_t>;

struct LzwOptions {
    bool clearWhenFull = true; // false: a full table stays in use, codes stay 12 bits
    long codedPixels = -1;     // >= 0: only this many pixels are coded before the end code
};

inline Bytes lzw(const Bytes& all, int minCodeSize, LzwOptions options = {}) {
    const Bytes px = options.codedPixels >= 0 && size_t(options.codedPixels) < all.size()
                         ? Bytes(all.begin(), all.begin() + options.codedPixels)
                         : all;
    Bytes out;
    uint32_t acc = 0;
    int bits = 0;
    const int clearCode = 1 << minCodeSize, eoi = clearCode + 1;
    int codeSize = minCodeSize + 1, next = eoi + 1;
    auto put = [&](int code) {
        // The decoder reads each code with the width that fits its own table, which trails
        // ours by one entry.
        while (next > (1 << codeSize) && codeSize < 12)
            ++codeSize;
        acc |= uint32_t(code) << bits;
        bits += codeSize;
        while (bits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    std::unordered_map<uint32_t, int> dict;
    auto reset = [&] {
        dict.clear();
        next = eoi + 1;
        codeSize = minCodeSize + 1;
    };
    put(clearCode);
    if (!px.empty()) {
        int prefix = px[0];
        for (size_t i = 1; i < px.size(); ++i) {
            uint32_t key = uint32_t(prefix) << 8 | px[i];
            auto it = dict.find(key);
            if (it != dict.end()) {
                prefix = it->second;
                continue;
            }
            put(prefix);
            if (next < 4096) {
                dict[key] = next++;
                if (next == 4096 && options.clearWhenFull) {
                    put(clearCode);
                    reset();
                }
            }
            prefix = px[i];
        }
        put(prefix);
    }
    put(eoi);
    if (bits > 0) out.push_back(uint8_t(acc));
    return out;
}

class Writer {
public:
    // palette: 0xRRGGBB entries; empty for no global colour table.
    Writer(int w, int h, const std::vector<uint32_t>& palette, const char* version = "89a") {
        bytes_ = {'G', 'I', 'F'};
        for (int i = 0; i < 3; ++i)
            bytes_.push_back(uint8_t(version[i]));
        put16(w);
        put16(h);
        if (palette.empty()) {
            bytes_.insert(bytes_.end(), {0, 0, 0});
        } else {
            int bits = tableBits(palette.size());
            bytes_.insert(bytes_.end(), {uint8_t(0x80 | (bits - 1)), 0, 0});
            putTable(palette, bits);
        }
    }
    void control(int delayCs, int transparent) {
        bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, uint8_t(transparent >= 0 ? 1 : 0)});
        put16(delayCs);
        bytes_.insert(bytes_.end(), {uint8_t(transparent >= 0 ? transparent : 0), 0});
    }
    void comment(const std::string& text) {
        bytes_.insert(bytes_.end(), {0x21, 0xFE, uint8_t(text.size())});
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.push_back(0);
    }
    void image(int left, int top, int w, int h, const Bytes& px, bool interlace = false,
               const std::vector<uint32_t>& local = {}, LzwOptions options = {}) {
        bytes_.push_back(0x2C);
        put16(left);
        put16(top);
        put16(w);
        put16(h);
        uint8_t flags = interlace ? 0x40 : 0;
        int bits = local.empty() ? 0 : tableBits(local.size());
        if (bits) flags |= uint8_t(0x80 | (bits - 1));
        bytes_.push_back(flags);
        if (bits) putTable(local, bits);
        Bytes ordered = px;
        if (interlace) {
            ordered.clear();
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int r = start[p]; r < h; r += step[p])
                    ordered.insert(ordered.end(), px.begin() + r * w, px.begin() + (r + 1) * w);
        }
        int maxValue = 1;
        for (uint8_t v : px)
            maxValue = std::max<int>(maxValue, v);
        int mcs = 2;
        while ((1 << mcs) <= maxValue)
            ++mcs;
        bytes_.push_back(uint8_t(mcs));
        Bytes codes = lzw(ordered, mcs, options);
        for (size_t i = 0; i < codes.size(); i += 255) {
            size_t n = std::min<size_t>(255, codes.size() - i);
            bytes_.push_back(uint8_t(n));
            bytes_.insert(bytes_.end(), codes.begin() + i, codes.begin() + i + n);
        }
        bytes_.push_back(0);
    }
    Bytes finish(bool trailer = true) {
        Bytes b = bytes_;
        if (trailer) b.push_back(0x3B);
        return b;
    }

private:
    static int tableBits(size_t n) {
        int bits = 1;
        while ((size_t(1) << bits) < n)
            ++bits;
        return bits;
    }
    void putTable(const std::vector<uint32_t>& pal, int bits) {
        for (size_t i = 0; i < (size_t(1) << bits); ++i) {
            uint32_t c = i < pal.size() ? pal[i] : 0;
            bytes_.insert(bytes_.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    }
    void put16(int v) {
        bytes_.push_back(uint8_t(v));
        bytes_.push_back(uint8_t(v >> 8));
    }
    Bytes bytes_;
};

inline Bytes solid(int w, int h, uint8_t v) {
    return Bytes(size_t(w) * h, v);
}

// A one-frame w x h image of colour index 1 on a red/green palette.
inline Bytes simpleGif(int w, int h, int delayCs = -1) {
    Writer g(w, h, {0xFF0000, 0x00FF00});
    if (delayCs >= 0) g.control(delayCs, -1);
    g.image(0, 0, w, h, solid(w, h, 1));
    return g.finish();
}

} // namespace testgif
