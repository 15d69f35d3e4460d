// GIF decoding and animation timing for the banner library. Plain C++ with no Qt so that the
// fuzz targets and the benchmark can build it on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace billbrd {

constexpr int kMaxFrames = 256;
constexpr int kPaletteBytes = 256 * 3;

// Banner-sized ceilings: a few header bytes could otherwise ask for gigabytes. A canvas wider or
// taller than kMaxCanvasSide is refused, and so is an image whose frames together need more than
// the caller's budget (at most kMaxFrameBytes for everything one control holds).
constexpr int kMaxCanvasSide = 2048;
constexpr int64_t kMaxFrameBytes = 32ll * 1024 * 1024;

struct GifFrame {
    uint8_t* pixels = nullptr;               // width x height indices, inside the image's store
    std::unique_ptr<uint8_t[]> localPalette; // 256 reds, 256 greens, 256 blues; null if none
    int32_t transparentIndex = -1;
    int32_t delay = -10; // milliseconds; -10 when no graphic control extension was seen
    int32_t userInput = -1;
    int32_t disposal = 0;
};

// Memory for every frame of an image (the library also keeps inserted files in one until they
// are decoded). All but small stores are mapped directly from the system, so freeing them hands
// the memory straight back whichever thread made them; large ones ask for huge pages, so touching
// them costs a few faults rather than thousands where the system offers them.
class FrameStore {
public:
    FrameStore() = default;
    explicit FrameStore(size_t bytes); // throws std::bad_alloc
    FrameStore(FrameStore&& other) noexcept { *this = std::move(other); }
    FrameStore& operator=(FrameStore&& other) noexcept;
    ~FrameStore();
    uint8_t* data() const { return m_data; }

private:
    uint8_t* m_data = nullptr;
    size_t m_mapped = 0; // bytes mapped; 0 when allocated with new[]
};

// Allocates large blocks (1 MB and up) as mappings of their own, which always go back to the
// system when freed; on a worker thread, heap memory would stay with that thread's arena.
template <class T> struct MappedAllocator {
    using value_type = T;
    MappedAllocator() = default;
    template <class U> MappedAllocator(const MappedAllocator<U>&) {}
    T* allocate(size_t n);
    void deallocate(T* p, size_t n) noexcept;
    bool operator==(const MappedAllocator&) const { return true; }
};

void* mapBlock(size_t bytes);           // null when bytes is below the mapping size
void unmapBlock(void* p, size_t bytes); // for blocks from mapBlock
constexpr size_t kMapBlockFrom = size_t(1) << 20;

template <class T> T* MappedAllocator<T>::allocate(size_t n) {
    if (n * sizeof(T) >= kMapBlockFrom) return static_cast<T*>(mapBlock(n * sizeof(T)));
    return static_cast<T*>(::operator new(n * sizeof(T)));
}

template <class T> void MappedAllocator<T>::deallocate(T* p, size_t n) noexcept {
    if (n * sizeof(T) >= kMapBlockFrom)
        unmapBlock(p, n * sizeof(T));
    else
        ::operator delete(p);
}

struct GifImage {
    uint8_t globalPalette[kPaletteBytes] = {}; // planar: reds, greens, blues
    uint8_t backgroundIndex = 0;
    uint8_t aspectRatio = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowWidth = 0;
    std::vector<uint8_t, MappedAllocator<uint8_t>> render; // rows padded to 4, then 256 RGB triples
    std::vector<GifFrame> frames;
    int32_t currentFrame = 0;
    int32_t globalPaletteSize = 0;
    int64_t frameStart = 0;
    int32_t renderFormat = 8;
    int32_t renderSize = 0;
    char link[256] = {};

    // Every frame's canvas, one after the other, in a single allocation.
    FrameStore frameStore;

    int32_t frameCount() const { return int32_t(frames.size()); }
    // Bytes of decoded frames this image holds: what counts against a control's budget.
    int64_t frameBytes() const { return int64_t(width) * height * int64_t(frames.size()); }
};

// Row length of an 8-bit bitmap row, padded to a multiple of four bytes.
inline int32_t gifStride(int32_t width) {
    return (width + 3) / 4 * 4;
}

// Decodes a whole GIF file; null when the data is rejected, including a canvas above the
// ceiling or frames that together need more than maxFrameBytes.
std::unique_ptr<GifImage> gifDecode(const uint8_t* data, size_t length,
                                    int64_t maxFrameBytes = kMaxFrameBytes);

// What gifDecode would make of the data, found from the file's block structure alone without
// decoding a pixel: the bytes of the frames it would decode, or -1 when it would reject the data.
// (Only running short of memory while decoding can still make gifDecode fail.)
int64_t gifCheck(const uint8_t* data, size_t length, int64_t maxFrameBytes = kMaxFrameBytes);

// Makes the next frame current (wrapping) and renders it; creates the render buffer with frame
// 0 on first use. Returns the render buffer.
const uint8_t* gifAdvance(GifImage& image, int64_t nowMs);

// Milliseconds until the current frame is due to be replaced; 0 when due.
int64_t gifRemaining(GifImage& image, int64_t nowMs);

// Renders one frame into the render buffer (used by advance).
void gifRender(GifImage& image, int32_t frame);

} // namespace billbrd
