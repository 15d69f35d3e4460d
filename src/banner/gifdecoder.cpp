#include "gifdecoder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace billbrd {

namespace {
// Below this a store comes from the ordinary heap, which reuses freed blocks without faults.
// Stores are decoded on the library's own threads, though, where heap memory would stay with the
// thread's arena after it is freed; so all but small ones are mappings of their own.
constexpr size_t kMapThreshold = size_t(64) << 10;
// From here a store is rounded to huge pages.
constexpr size_t kHugeFrom = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kPage = 4096;
} // namespace

void* mapBlock(size_t bytes) {
    if (bytes < kMapBlockFrom) return nullptr;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

void unmapBlock(void* p, size_t bytes) {
    if (p) munmap(p, bytes);
}

FrameStore::FrameStore(size_t bytes) {
    if (bytes < kMapThreshold) {
        m_data = new uint8_t[bytes];
        return;
    }
    const size_t unit = bytes < kHugeFrom ? kPage : kHugePage;
    const size_t mapped = (bytes + unit - 1) / unit * unit;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(p);
    m_mapped = mapped;
    // A hint: without huge pages the store still works, page by page. It is not faulted in
    // ahead in one call: that would hold the process's memory map for the whole store, and
    // the host's GUI thread waits on it for every mapping of its own.
    if (bytes >= kHugeFrom) madvise(p, mapped, MADV_HUGEPAGE);
}

FrameStore& FrameStore::operator=(FrameStore&& other) noexcept {
    if (this != &other) {
        this->~FrameStore();
        m_data = other.m_data;
        m_mapped = other.m_mapped;
        other.m_data = nullptr;
        other.m_mapped = 0;
    }
    return *this;
}

FrameStore::~FrameStore() {
    if (m_mapped)
        munmap(m_data, m_mapped);
    else
        delete[] m_data;
    m_data = nullptr;
    m_mapped = 0;
}

namespace {

inline uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Reads a colour table of `entries` RGB triples into planar storage.
void readPalette(const uint8_t* p, int entries, uint8_t* planar) {
    for (int i = 0; i < entries; ++i) {
        planar[i] = p[i * 3];
        planar[256 + i] = p[i * 3 + 1];
        planar[512 + i] = p[i * 3 + 2];
    }
}

// Copies a run that lies wholly before dst. The fast form moves 8 bytes at a time and may write
// up to 7 bytes past dst + len: only for destinations where those bytes are written again
// later or lie in slack.
template <bool Exact> inline void copyRun(uint8_t* dst, const uint8_t* src, size_t len) {
    if constexpr (Exact) {
        std::memcpy(dst, src, len);
    } else {
        size_t i = 0;
        do {
            uint64_t v;
            std::memcpy(&v, src + i, 8);
            std::memcpy(dst + i, &v, 8);
            i += 8;
        } while (i < len);
    }
}

// LZW-decodes the code sub-blocks starting at d[blocks] (a length byte) and ending at the
// terminator or at d[end], into out[0, capacity). Returns the pixels written. Exact writes
// nothing past the decoded pixels; otherwise out needs 8 bytes of slack past capacity.
template <bool Exact>
size_t lzwDecode(const uint8_t* d, size_t blocks, size_t end, int minCodeSize, uint8_t* out,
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
    size_t ip = blocks, blockEnd = blocks; // the open sub-block is d[ip, blockEnd)
    bool more = true;

    for (;;) {
        if (bits < codeSize) {
            if (blockEnd - ip >= 8) {
                // Refill with as many whole bytes as fit.
                uint64_t v;
                std::memcpy(&v, d + ip, 8);
                acc |= v << bits;
                const int take = (63 - bits) >> 3;
                ip += size_t(take);
                bits += take * 8;
                acc &= (1ull << bits) - 1;
            } else {
                while (bits <= 56) {
                    if (ip == blockEnd) {
                        // Open the next sub-block; a zero length or the end of data ends the codes.
                        if (!more || blockEnd >= end || d[blockEnd] == 0) {
                            more = false;
                            break;
                        }
                        ip = blockEnd + 1;
                        blockEnd = std::min(ip + d[blockEnd], end);
                        continue;
                    }
                    acc |= uint64_t(d[ip++]) << bits;
                    bits += 8;
                }
                if (bits < codeSize) break;
            }
        }
        const uint32_t code = uint32_t(acc) & mask;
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
        const size_t room = capacity - pos;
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
            copyRun<Exact>(out + pos, out + offs[code], curLen);
        } else if (code == next) {
            // The code being defined right now: previous run plus its own first byte.
            curLen = prevLen + 1;
            if (curLen > room) {
                std::memcpy(out + pos, out + prevPos, std::min<size_t>(prevLen, room));
                pos = capacity;
                break;
            }
            copyRun<Exact>(out + pos, out + prevPos, prevLen);
            out[pos + prevLen] = out[prevPos];
        } else {
            break; // corrupt data: keep what was decoded
        }

        // A full table takes no more entries; codes stay 12 bits until the next clear.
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

// One image of the file as the structural pass found it; its pixels are decoded afterwards.
struct ImageRecord {
    size_t codes = 0;    // offset of the first code sub-block's length byte
    size_t codesEnd = 0; // offset just past the code sub-blocks
    size_t localTable = 0;
    int localEntries = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int minCodeSize = 0;
    int32_t transparent = -1, delay = -1, userInput = -1, disposal = 0;
};

// Skips length-prefixed sub-blocks from d[pos] up to and including their terminator.
size_t skipSubBlocks(const uint8_t* d, size_t n, size_t pos) {
    while (pos < n) {
        const size_t size = d[pos++];
        if (size == 0) break;
        pos += std::min(size, n - pos);
    }
    return pos;
}

// Reads the file's structure: header, colour tables, control values and where each image's
// codes lie. Returns false when the data is rejected.
bool readStructure(const uint8_t* d, size_t n, int64_t maxFrameBytes, GifImage& img,
                   std::vector<ImageRecord>& records) {
    if (!d || n < 13) return false;
    if (std::memcmp(d, "GIF", 3) != 0 ||
        (std::memcmp(d + 3, "87a", 3) != 0 && std::memcmp(d + 3, "89a", 3) != 0))
        return false;

    img.width = le16(d + 6);
    img.height = le16(d + 8);
    const uint8_t screenFlags = d[10];
    img.backgroundIndex = d[11];
    img.aspectRatio = d[12];
    size_t pos = 13;
    if (screenFlags & 0x80) {
        const int entries = 2 << (screenFlags & 7);
        if (n - pos < size_t(entries) * 3) return false;
        readPalette(d + pos, entries, img.globalPalette);
        img.globalPaletteSize = entries;
        pos += size_t(entries) * 3;
    }
    if (img.width > kMaxCanvasSide || img.height > kMaxCanvasSide) return false;
    const int64_t canvas = int64_t(img.width) * img.height;

    // Graphic control values, in force from their extension until the next one.
    int32_t transparent = -1, delay = -1, userInput = -1, disposal = 0;

    while (pos < n) {
        const uint8_t byte = d[pos++];
        if (byte == 0x3B) return true;
        if (byte == 0x21) {
            if (pos >= n) break;
            const uint8_t label = d[pos++];
            if (label == 0xF9 && pos < n) {
                const size_t size = d[pos];
                if (size >= 4 && n - pos > 4) {
                    const uint8_t flags = d[pos + 1];
                    userInput = (flags >> 1) & 1;
                    disposal = (flags >> 2) & 7;
                    delay = le16(d + pos + 2);
                    if (flags & 1) transparent = d[pos + 4];
                }
            }
            // The graphic control block's one sub-block and any more, or any other extension.
            pos = skipSubBlocks(d, n, pos);
            continue;
        }
        if (byte != 0x2C) continue;

        if (n - pos < 9) break;
        ImageRecord r;
        r.left = le16(d + pos);
        r.top = le16(d + pos + 2);
        r.width = le16(d + pos + 4);
        r.height = le16(d + pos + 6);
        const uint8_t flags = d[pos + 8];
        r.interlaced = (flags & 0x40) != 0;
        pos += 9;
        if (flags & 0x80) {
            r.localEntries = 1 << ((flags & 7) + 1);
            if (n - pos < size_t(r.localEntries) * 3) return false;
            r.localTable = pos;
            pos += size_t(r.localEntries) * 3;
        }
        if (pos >= n) return false;
        r.minCodeSize = d[pos++];
        r.codes = pos;
        pos = skipSubBlocks(d, n, pos);
        r.codesEnd = pos;
        r.transparent = transparent;
        r.delay = delay;
        r.userInput = userInput;
        r.disposal = disposal;

        // Sub-images are clipped to the canvas; one larger than any canvas we accept is refused
        // rather than decoded into a huge buffer.
        if (int64_t(r.width) * r.height > int64_t(kMaxCanvasSide) * kMaxCanvasSide) return false;
        if (canvas * int64_t(records.size() + 1) > maxFrameBytes) return false;
        records.push_back(r);
        if (records.size() >= size_t(kMaxFrames)) return true;
    }
    return false; // ended before the trailer
}

// Destination rows of an interlaced sub-image in the order its rows arrive.
void interlaceRows(int h, std::vector<int32_t>& rows) {
    rows.clear();
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
        for (int r = start[p]; r < h; r += step[p])
            rows.push_back(r);
}

// Copies the sub-image s (w x h, rows in arrival order) onto the canvas px at (left, top),
// clipped; with a transparent index, pixels of that index keep what px holds.
void compose(uint8_t* px, int W, int H, const ImageRecord& r, const uint8_t* s, int transparent,
             const std::vector<int32_t>& rows) {
    const int x0 = std::min(r.left, W), x1 = std::min(r.left + r.width, W);
    const size_t span = size_t(x1 - x0);
    if (span == 0 || r.top >= H) return;
    const uint8_t tr = uint8_t(transparent);
    for (int i = 0; i < r.height; ++i) {
        const int y = r.top + (r.interlaced ? rows[size_t(i)] : i);
        if (y >= H) {
            if (!r.interlaced) break;
            continue;
        }
        const uint8_t* __restrict src = s + size_t(i) * size_t(r.width);
        uint8_t* __restrict dst = px + size_t(y) * size_t(W) + size_t(x0);
        if (transparent >= 0) {
            for (size_t x = 0; x < span; ++x)
                dst[x] = src[x] == tr ? dst[x] : src[x];
        } else {
            std::memcpy(dst, src, span);
        }
    }
}

// Puts the rows of a whole-canvas interlaced frame, decoded in arrival order, in their places,
// following the permutation's cycles so no second canvas is needed.
void deinterlaceInPlace(uint8_t* px, int W, int H, const std::vector<int32_t>& rows,
                        std::vector<int32_t>& sourceOf, std::vector<uint8_t>& done) {
    sourceOf.assign(size_t(H), 0);
    for (int i = 0; i < H; ++i)
        sourceOf[size_t(rows[size_t(i)])] = i;
    done.assign(size_t(H), 0);
    uint8_t held[kMaxCanvasSide];
    const size_t w = size_t(W);
    for (int s = 0; s < H; ++s) {
        if (done[size_t(s)] || sourceOf[size_t(s)] == s) continue;
        std::memcpy(held, px + size_t(s) * w, w);
        int j = s;
        for (;;) {
            done[size_t(j)] = 1;
            const int k = sourceOf[size_t(j)];
            if (k == s) {
                std::memcpy(px + size_t(j) * w, held, w);
                break;
            }
            std::memcpy(px + size_t(j) * w, px + size_t(k) * w, w);
            j = k;
        }
    }
}

void fillFrame(GifFrame& frame, const uint8_t* d, const ImageRecord& r) {
    if (r.localEntries) {
        frame.localPalette = std::make_unique<uint8_t[]>(kPaletteBytes);
        readPalette(d + r.localTable, r.localEntries, frame.localPalette.get());
    }
    frame.transparentIndex = r.transparent;
    frame.delay = r.delay * 10;
    frame.userInput = r.userInput;
    frame.disposal = r.disposal;
}

// The quick way: decodes each frame straight into its place when the sub-image is the whole
// canvas, otherwise through a scratch sub-image. It assumes every sub-image's data is complete;
// returns false as soon as one is short, for decodeCarefully to take over.
bool decodeFast(const uint8_t* d, GifImage& img, const std::vector<ImageRecord>& records) {
    const int W = img.width, H = img.height;
    const size_t canvas = size_t(W) * size_t(H);
    size_t scratchSize = 0;
    for (const ImageRecord& r : records)
        scratchSize = std::max(scratchSize, size_t(r.width) * size_t(r.height));
    std::unique_ptr<uint8_t[]> scratch;
    std::vector<int32_t> rows, sourceOf;
    std::vector<uint8_t> done;

    for (size_t k = 0; k < records.size(); ++k) {
        const ImageRecord& r = records[k];
        uint8_t* px = img.frameStore.data() + k * canvas;
        const uint8_t* prev = k ? px - canvas : nullptr;
        const size_t need = size_t(r.width) * size_t(r.height);
        const int transparent = prev ? r.transparent : -1;
        if (r.interlaced) interlaceRows(r.height, rows);

        if (r.left == 0 && r.top == 0 && r.width == W && r.height == H && transparent < 0) {
            // Writes may run up to 8 bytes into the next frame's canvas or the store's slack,
            // both written later.
            if (lzwDecode<false>(d, r.codes, r.codesEnd, r.minCodeSize, px, need) < need)
                return false;
            if (r.interlaced) deinterlaceInPlace(px, W, H, rows, sourceOf, done);
            continue;
        }
        if (!scratch) scratch = std::make_unique_for_overwrite<uint8_t[]>(scratchSize + 8);
        if (lzwDecode<false>(d, r.codes, r.codesEnd, r.minCodeSize, scratch.get(), need) < need)
            return false;
        if (prev)
            std::memcpy(px, prev, canvas);
        else
            std::memset(px, 0, canvas);
        compose(px, W, H, r, scratch.get(), transparent, rows);
    }
    return true;
}

// The general way, for files whose data runs short: one sub-image buffer is kept from image to
// image, and pixels that short data does not reach keep what the previous sub-images left there
// (0 before the first).
void decodeCarefully(const uint8_t* d, GifImage& img, const std::vector<ImageRecord>& records) {
    const int W = img.width, H = img.height;
    const size_t canvas = size_t(W) * size_t(H);
    size_t subSize = 0;
    for (const ImageRecord& r : records)
        subSize = std::max(subSize, size_t(r.width) * size_t(r.height));
    auto sub = std::make_unique<uint8_t[]>(subSize + 1); // zeroed
    std::vector<int32_t> rows;

    for (size_t k = 0; k < records.size(); ++k) {
        const ImageRecord& r = records[k];
        uint8_t* px = img.frameStore.data() + k * canvas;
        const uint8_t* prev = k ? px - canvas : nullptr;
        const size_t need = size_t(r.width) * size_t(r.height);
        lzwDecode<true>(d, r.codes, r.codesEnd, r.minCodeSize, sub.get(), need);
        if (prev)
            std::memcpy(px, prev, canvas);
        else
            std::memset(px, 0, canvas);
        if (r.interlaced) interlaceRows(r.height, rows);
        compose(px, W, H, r, sub.get(), prev ? r.transparent : -1, rows);
    }
}

std::unique_ptr<GifImage> decode(const uint8_t* d, size_t n, int64_t maxFrameBytes) {
    auto img = std::make_unique<GifImage>();
    std::vector<ImageRecord> records;
    if (!readStructure(d, n, maxFrameBytes, *img, records)) return nullptr;

    const size_t canvas = size_t(img->width) * size_t(img->height);
    // 8 bytes of slack for the decoder's wide copies past the last frame.
    img->frameStore = FrameStore(canvas * records.size() + 8);
    if (!decodeFast(d, *img, records)) decodeCarefully(d, *img, records);

    img->frames.resize(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
        img->frames[k].pixels = img->frameStore.data() + k * canvas;
        fillFrame(img->frames[k], d, records[k]);
    }
    return img;
}

} // namespace

std::unique_ptr<GifImage> gifDecode(const uint8_t* data, size_t length, int64_t maxFrameBytes) {
    // Within the ceilings a decode can still need tens of megabytes; running short of memory
    // rejects the image instead of ending the host program.
    try {
        return decode(data, length, maxFrameBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int64_t gifCheck(const uint8_t* data, size_t length, int64_t maxFrameBytes) {
    try {
        GifImage img;
        std::vector<ImageRecord> records;
        if (!readStructure(data, length, maxFrameBytes, img, records)) return -1;
        return int64_t(img.width) * img.height * int64_t(records.size());
    } catch (const std::bad_alloc&) {
        return -1;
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
        std::memcpy(out, f.pixels, rows);
    } else {
        for (int32_t y = 0; y < img.height; ++y)
            std::memcpy(out + size_t(y) * size_t(stride), f.pixels + size_t(y) * size_t(img.width),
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
    const int64_t remaining = img.frames[size_t(img.currentFrame)].delay - elapsed;
    return remaining > 0 ? remaining : 0;
}

} // namespace billbrd
