#include "gifdecoder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace billbrd {

namespace {

inline uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Copies len bytes from src to dst in 8-byte steps. dst lies after src, the source bytes that
// matter are never overwritten, and the caller guarantees 8 bytes of slack past dst + len.
inline void copyRun(uint8_t* dst, const uint8_t* src, size_t len) {
    size_t i = 0;
    do {
        uint64_t v;
        std::memcpy(&v, src + i, 8);
        std::memcpy(dst + i, &v, 8);
        i += 8;
    } while (i < len);
}

// Reads a colour table of `entries` RGB triples into planar storage.
void readPalette(const uint8_t* p, int entries, uint8_t* planar) {
    for (int i = 0; i < entries; ++i) {
        planar[i] = p[i * 3];
        planar[256 + i] = p[i * 3 + 1];
        planar[512 + i] = p[i * 3 + 2];
    }
}

} // namespace

size_t gifLzwDecode(const uint8_t* codes, size_t length, int minCodeSize, uint8_t* out,
                    size_t capacity) {
    if (minCodeSize < 1 || minCodeSize > 8 || capacity == 0) return 0;
    const uint32_t clear = 1u << minCodeSize;
    const uint32_t eoi = clear + 1;
    // Each table entry is a run already present in the output: its start and length.
    uint32_t offs[4096];
    uint16_t lens[4096];

    int codeSize = minCodeSize + 1;
    uint32_t mask = (1u << codeSize) - 1;
    uint32_t next = eoi + 1;
    bool havePrev = false;
    size_t prevPos = 0;
    uint32_t prevLen = 0;
    size_t pos = 0;

    uint64_t acc = 0;
    int bits = 0;
    size_t ip = 0;

    for (;;) {
        if (bits < codeSize) {
            // Refill with as many whole bytes as fit.
            if (ip + 8 <= length) {
                uint64_t v;
                std::memcpy(&v, codes + ip, 8);
                acc |= v << bits;
                int take = (63 - bits) >> 3;
                ip += take;
                bits += take * 8;
                acc &= bits >= 64 ? ~0ull : ((1ull << bits) - 1);
            } else {
                while (bits <= 56 && ip < length) {
                    acc |= uint64_t(codes[ip++]) << bits;
                    bits += 8;
                }
                if (bits < codeSize) break;
            }
        }
        uint32_t code = uint32_t(acc) & mask;
        acc >>= codeSize;
        bits -= codeSize;

        if (code == clear) {
            codeSize = minCodeSize + 1;
            mask = (1u << codeSize) - 1;
            next = eoi + 1;
            havePrev = false;
            continue;
        }
        if (code == eoi) break;
        if (!havePrev) {
            if (code > clear) break; // a table code with an empty table
            out[pos] = uint8_t(code);
            prevPos = pos;
            prevLen = 1;
            havePrev = true;
            if (++pos >= capacity) break;
            continue;
        }

        uint32_t curLen;
        size_t room = capacity - pos;
        if (code < clear) {
            out[pos] = uint8_t(code);
            curLen = 1;
        } else if (code < next) {
            curLen = lens[code];
            if (curLen > room) {
                std::memcpy(out + pos, out + offs[code], room);
                pos = capacity;
                break;
            }
            copyRun(out + pos, out + offs[code], curLen);
        } else if (code == next) {
            // The code being defined right now: previous run plus its own first byte.
            curLen = prevLen + 1;
            if (curLen > room) {
                std::memcpy(out + pos, out + prevPos, std::min<size_t>(prevLen, room));
                pos = capacity;
                break;
            }
            copyRun(out + pos, out + prevPos, prevLen);
            out[pos + prevLen] = out[prevPos];
        } else {
            break; // corrupt data: keep what was decoded
        }

        if (next < 4096) {
            offs[next] = uint32_t(prevPos);
            lens[next] = uint16_t(prevLen + 1);
            ++next;
            if (next > mask && codeSize < 12) {
                ++codeSize;
                mask = (1u << codeSize) - 1;
            }
        }
        prevPos = pos;
        prevLen = curLen;
        pos += curLen;
        if (pos >= capacity) break;
    }
    return pos;
}

namespace {

std::unique_ptr<GifImage> decode(const uint8_t* d, size_t n) {
    if (!d || n < 13) return nullptr;
    if (std::memcmp(d, "GIF", 3) != 0 ||
        (std::memcmp(d + 3, "87a", 3) != 0 && std::memcmp(d + 3, "89a", 3) != 0))
        return nullptr;

    auto img = std::make_unique<GifImage>();
    img->width = le16(d + 6);
    img->height = le16(d + 8);
    const uint8_t screenFlags = d[10];
    img->backgroundIndex = d[11];
    img->aspectRatio = d[12];
    size_t pos = 13;
    if (screenFlags & 0x80) {
        int entries = 2 << (screenFlags & 7);
        if (n - pos < size_t(entries) * 3) return nullptr;
        readPalette(d + pos, entries, img->globalPalette);
        img->globalPaletteSize = entries;
        pos += size_t(entries) * 3;
    }

    const int64_t canvasPixels = int64_t(img->width) * img->height;
    if (canvasPixels > kMaxCanvasPixels) return nullptr;
    const size_t canvas = size_t(canvasPixels);

    // Graphic control values, in force from their extension until the next one.
    int32_t transparent = -1, delay = -1, userInput = -1, disposal = 0;

    // The sub-image buffer keeps its contents from image to image: pixels that short data does
    // not reach show what the previous sub-image left there. `filled` counts the bytes that hold
    // such data; everything past it is logically zero.
    std::unique_ptr<uint8_t[]> sub;
    size_t subCapacity = 0, filled = 0;
    std::vector<uint8_t> codes;
    std::vector<int32_t> rowOrder;
    int64_t frameBytes = 0;

    while (pos < n) {
        const uint8_t byte = d[pos++];
        if (byte == 0x3B) return img;
        if (byte == 0x21) {
            if (pos >= n) break;
            const uint8_t label = d[pos++];
            if (label == 0xF9 && pos < n) {
                size_t size = d[pos];
                if (size >= 4 && n - pos > 4) {
                    const uint8_t flags = d[pos + 1];
                    userInput = (flags >> 1) & 1;
                    disposal = (flags >> 2) & 7;
                    delay = le16(d + pos + 2);
                    if (flags & 1) transparent = d[pos + 4];
                }
            }
            // Skip the sub-blocks (for the graphic control block: its one block and any more).
            while (pos < n) {
                size_t size = d[pos++];
                if (size == 0) break;
                pos += std::min(size, n - pos);
            }
            continue;
        }
        if (byte != 0x2C) continue;

        if (n - pos < 9) break;
        const int left = le16(d + pos), top = le16(d + pos + 2);
        const int w = le16(d + pos + 4), h = le16(d + pos + 6);
        const uint8_t flags = d[pos + 8];
        pos += 9;
        std::unique_ptr<uint8_t[]> local;
        if (flags & 0x80) {
            int entries = 1 << ((flags & 7) + 1);
            if (n - pos < size_t(entries) * 3) return nullptr;
            local = std::make_unique<uint8_t[]>(kPaletteBytes);
            readPalette(d + pos, entries, local.get());
            pos += size_t(entries) * 3;
        }
        if (pos >= n) return nullptr;
        const int minCodeSize = d[pos++];

        codes.clear();
        while (pos < n) {
            size_t size = d[pos++];
            if (size == 0) break;
            size = std::min(size, n - pos);
            codes.insert(codes.end(), d + pos, d + pos + size);
            pos += size;
        }

        if (frameBytes + int64_t(canvas) > kMaxFrameBytes) return nullptr;
        frameBytes += int64_t(canvas);

        // Sub-images are clipped to the canvas below; one far larger than any canvas we accept
        // is refused rather than decoded into a huge buffer.
        const size_t need = size_t(w) * size_t(h);
        if (int64_t(need) > kMaxCanvasPixels) return nullptr;
        if (need + 8 > subCapacity) {
            size_t cap = need + 8;
            auto grown = std::make_unique_for_overwrite<uint8_t[]>(cap);
            if (filled) std::memcpy(grown.get(), sub.get(), filled);
            sub = std::move(grown);
            subCapacity = cap;
        }
        size_t got = gifLzwDecode(codes.data(), codes.size(), minCodeSize, sub.get(), need);
        if (got < need && filled < need)
            std::memset(sub.get() + std::max(got, filled), 0, need - std::max(got, filled));
        filled = std::max(filled, std::max(got, need));

        GifFrame frame;
        frame.pixels = std::make_unique_for_overwrite<uint8_t[]>(canvas ? canvas : 1);
        uint8_t* px = frame.pixels.get();
        const uint8_t* prev = img->frames.empty() ? nullptr : img->frames.back().pixels.get();
        const int W = img->width, H = img->height;
        const bool covers = left == 0 && top == 0 && w >= W && h >= H;
        if (prev)
            std::memcpy(px, prev, canvas);
        else if (!covers)
            std::memset(px, 0, canvas);

        const bool useTransparency = transparent >= 0 && prev;
        const uint8_t tr = uint8_t(transparent);
        const int x0 = std::min(left, W), x1 = std::min(left + w, W);
        const size_t span = size_t(x1 - x0);
        const bool interlaced = (flags & 0x40) != 0;
        if (span > 0 && top < H) {
            rowOrder.clear();
            if (interlaced) {
                static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
                for (int p = 0; p < 4; ++p)
                    for (int r = start[p]; r < h; r += step[p])
                        rowOrder.push_back(r);
            }
            for (int i = 0; i < h; ++i) {
                const int y = top + (interlaced ? rowOrder[i] : i);
                if (y >= H) {
                    if (!interlaced) break;
                    continue;
                }
                const uint8_t* s = sub.get() + size_t(i) * w;
                uint8_t* dst = px + size_t(y) * W + x0;
                if (useTransparency) {
                    for (size_t x = 0; x < span; ++x)
                        dst[x] = s[x] == tr ? dst[x] : s[x];
                } else {
                    std::memcpy(dst, s, span);
                }
            }
        }

        frame.localPalette = std::move(local);
        frame.transparentIndex = transparent;
        frame.delay = delay * 10;
        frame.userInput = userInput;
        frame.disposal = disposal;
        img->frames.push_back(std::move(frame));
        if (img->frames.size() >= size_t(kMaxFrames)) return img;
    }
    return nullptr; // ended before the trailer
}

} // namespace

std::unique_ptr<GifImage> gifDecode(const uint8_t* data, size_t length) {
    // Within the size ceilings a decode can still need a few hundred megabytes; running short
    // of memory rejects the image instead of ending the host program.
    try {
        return decode(data, length);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void gifRender(GifImage& img, int32_t index) {
    const int32_t stride = gifStride(img.width);
    const size_t rows = size_t(stride) * size_t(img.height);
    if (img.render.empty()) {
        img.rowWidth = img.width;
        img.render.assign(rows + kPaletteBytes, 0);
        img.renderSize = int32_t(img.render.size());
    }
    if (index < 0 || index >= img.frameCount()) return;
    const GifFrame& f = img.frames[size_t(index)];
    uint8_t* out = img.render.data();
    if (stride == img.width) {
        std::memcpy(out, f.pixels.get(), rows);
    } else {
        for (int32_t y = 0; y < img.height; ++y)
            std::memcpy(out + size_t(y) * stride, f.pixels.get() + size_t(y) * img.width,
                        size_t(img.width));
    }
    const uint8_t* pal = f.localPalette ? f.localPalette.get() : img.globalPalette;
    uint8_t* rgb = out + rows;
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = pal[i];
        rgb[i * 3 + 1] = pal[256 + i];
        rgb[i * 3 + 2] = pal[512 + i];
    }
}

const uint8_t* gifAdvance(GifImage& img, int64_t nowMs) {
    if (img.render.empty()) {
        img.currentFrame = 0;
        gifRender(img, 0);
    }
    const int32_t count = img.frameCount();
    int32_t next = img.currentFrame + 1;
    if (next >= count) next = 0;
    if (next != img.currentFrame) {
        gifRender(img, next);
        img.currentFrame = next;
        img.frameStart = nowMs;
    }
    return img.render.data();
}

int64_t gifRemaining(GifImage& img, int64_t nowMs) {
    int64_t elapsed;
    if (img.frameStart == 0) {
        img.frameStart = nowMs;
        elapsed = 0;
    } else {
        elapsed = nowMs - img.frameStart;
    }
    if (img.currentFrame < 0 || img.currentFrame >= img.frameCount()) return 0;
    int64_t remaining = img.frames[size_t(img.currentFrame)].delay - elapsed;
    return remaining > 0 ? remaining : 0;
}

} // namespace billbrd
