// Decoding a GIF and composing every frame onto a full canvas, against giflib's DGifSlurp from
// memory plus the same composition. Prints both side by side with the ratio.
//   bench_banner [--benchmark_filter=...]   (KORVEL_BENCH_DATA overrides the input folder)
#include "gifdecoder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* kFiles[] = {"banner_468x60_10f.gif", "photo_1024x768.gif", "anim_120x120_200f.gif",
                        "interlaced_640x480.gif"};

std::vector<uint8_t> load(const std::string& name) {
    const char* dir = std::getenv("KORVEL_BENCH_DATA");
    std::ifstream f(std::string(dir ? dir : BENCH_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct Source {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

int readMemory(GifFileType* g, GifByteType* out, int n) {
    auto* s = static_cast<Source*>(g->UserData);
    size_t k = std::min(size_t(n), s->bytes->size() - s->pos);
    std::memcpy(out, s->bytes->data() + s->pos, k);
    s->pos += k;
    return int(k);
}

// giflib: slurp, then compose each frame over the previous on one reused canvas.
size_t giflibRun(const std::vector<uint8_t>& file, std::vector<uint8_t>& canvas) {
    Source src{&file, 0};
    int err = 0;
    GifFileType* g = DGifOpen(&src, readMemory, &err);
    if (!g || DGifSlurp(g) != GIF_OK) std::abort();
    const int W = g->SWidth, H = g->SHeight;
    canvas.resize(size_t(W) * H);
    std::memset(canvas.data(), 0, canvas.size());
    size_t out = 0;
    int tr = -1;
    for (int i = 0; i < g->ImageCount; ++i) {
        const SavedImage& si = g->SavedImages[i];
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(g, i, &gcb) == GIF_OK &&
            gcb.TransparentColor != NO_TRANSPARENT_COLOR)
            tr = gcb.TransparentColor;
        const GifImageDesc& d = si.ImageDesc;
        const int x1 = std::min(d.Left + d.Width, W);
        for (int y = 0; y < d.Height && d.Top + y < H; ++y) {
            const uint8_t* s = si.RasterBits + size_t(y) * d.Width;
            uint8_t* dst = canvas.data() + size_t(d.Top + y) * W + d.Left;
            const int span = x1 - d.Left;
            if (i > 0 && tr >= 0) {
                for (int x = 0; x < span; ++x)
                    dst[x] = s[x] == tr ? dst[x] : s[x];
            } else {
                std::memcpy(dst, s, size_t(span));
            }
        }
        benchmark::DoNotOptimize(canvas.data());
        out += canvas.size();
    }
    DGifCloseFile(g, &err);
    return out;
}

size_t ourRun(const std::vector<uint8_t>& file) {
    auto img = billbrd::gifDecode(file.data(), file.size());
    if (!img) std::abort();
    benchmark::DoNotOptimize(img->frames.back().pixels.get());
    return size_t(img->width) * img->height * img->frames.size();
}

void BM_giflib(benchmark::State& state, const char* name) {
    const auto file = load(name);
    std::vector<uint8_t> canvas;
    size_t bytes = 0;
    for (auto _ : state)
        bytes += giflibRun(file, canvas);
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_billbrd(benchmark::State& state, const char* name) {
    const auto file = load(name);
    size_t bytes = 0;
    for (auto _ : state)
        bytes += ourRun(file);
    state.SetBytesProcessed(int64_t(bytes));
}

} // namespace

int main(int argc, char** argv) {
    for (const char* name : kFiles) {
        benchmark::RegisterBenchmark((std::string("giflib/") + name).c_str(), BM_giflib, name)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark((std::string("billbrd/") + name).c_str(), BM_billbrd, name)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
