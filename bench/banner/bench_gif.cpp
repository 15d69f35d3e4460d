// Decoding a GIF and composing every frame onto a full canvas, against giflib's DGifSlurp from
// memory plus the same composition. Prints the processor, each side's median and the ratio.
//   bench_banner [--benchmark_filter=...]
// The inputs are the shared benchmark pictures, found in shared/bench-data beside the clone
// (or beside the folder holding it); KORVEL_BENCH_DATA names another folder.
#include "gifdecoder.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gif_lib.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Each name is registered twice in main, once per side, and the summary walks the same list to
// pair the two medians.
const char* kFiles[] = {"banner_468x60_10f.gif", "photo_1024x768.gif", "anim_120x120_200f.gif",
                        "interlaced_640x480.gif"};

// The environment variable wins when set. Otherwise the search starts at KORVEL_SOURCE_DIR and
// checks shared/bench-data under its parent, grandparent and great-grandparent in turn. If none
// has it, the result is empty, main prints the note to set the variable, and each load then finds
// nothing.
std::string dataFolder() {
    if (const char* dir = std::getenv("KORVEL_BENCH_DATA")) return dir;
    std::filesystem::path p = KORVEL_SOURCE_DIR;
    for (int up = 0; up < 3; ++up) {
        p = p.parent_path();
        if (std::filesystem::is_directory(p / "shared/bench-data")) return p / "shared/bench-data";
    }
    return {};
}

// Takes the first "model name" line and skips the colon and the space after it, so "model name\t:
// X" gives "X". With no such line, or no readable file, it gives "unknown".
std::string cpuModel() {
    std::ifstream f("/proc/cpuinfo");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

// The whole file becomes bytes. A file that cannot be opened yields an empty vector, which both
// benchmarks treat as a skip.
std::vector<uint8_t> load(const std::string& name) {
    std::ifstream f(dataFolder() + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// A read cursor over bytes held in memory, handed to giflib as UserData. pos only grows, by what
// readMemory copied, so it never passes the end.
struct Source {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

// Copies up to n bytes and fewer at the end. With 10 bytes left and n = 16 it copies and returns
// 10; once the end is reached it returns 0.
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
    // Any failure to open or slurp aborts the whole program rather than timing a partial decode.
    if (!g || DGifSlurp(g) != GIF_OK) std::abort();
    const int W = g->SWidth, H = g->SHeight;
    // The canvas is reused across iterations, resized to the logical screen and zeroed, so each
    // run composes from black.
    canvas.resize(size_t(W) * H);
    std::memset(canvas.data(), 0, canvas.size());
    size_t out = 0;
    // The transparent index carries over between frames: once a frame's control block sets one,
    // later frames without one keep using it.
    int tr = -1;
    for (int i = 0; i < g->ImageCount; ++i) {
        const SavedImage& si = g->SavedImages[i];
        GraphicsControlBlock gcb;
        if (DGifSavedExtensionToGCB(g, i, &gcb) == GIF_OK &&
            gcb.TransparentColor != NO_TRANSPARENT_COLOR)
            tr = gcb.TransparentColor;
        const GifImageDesc& d = si.ImageDesc;
        // Clips frames at the right and bottom edges. With Left 400, Width 100 and W 468, x1 is
        // 468 and the span is 68. Source rows still step by the frame's full Width.
        const int x1 = std::min(d.Left + d.Width, W);
        for (int y = 0; y < d.Height && d.Top + y < H; ++y) {
            const uint8_t* s = si.RasterBits + size_t(y) * d.Width;
            uint8_t* dst = canvas.data() + size_t(d.Top + y) * W + d.Left;
            const int span = x1 - d.Left;
            // The first frame, and any frame with no transparent index seen so far, is copied
            // whole. Otherwise pixels equal to the index leave the canvas as it was.
            if (i > 0 && tr >= 0) {
                for (int x = 0; x < span; ++x)
                    dst[x] = s[x] == tr ? dst[x] : s[x];
            } else {
                std::memcpy(dst, s, size_t(span));
            }
        }
        benchmark::DoNotOptimize(canvas.data());
        // Counts one full canvas per frame, the same measure ourRun returns, so the two
        // bytes-per-second figures compare.
        out += canvas.size();
    }
    DGifCloseFile(g, &err);
    return out;
}

// Returns width × height × frame count to match giflibRun's tally. Touching the last frame's
// pixels keeps the decode from being optimised away.
size_t ourRun(const std::vector<uint8_t>& file) {
    auto img = billbrd::gifDecode(file.data(), file.size());
    if (!img) std::abort();
    benchmark::DoNotOptimize(img->frames.back().pixels);
    return size_t(img->width) * img->height * img->frames.size();
}

// The file is read once, outside the timed loop. A missing input marks the benchmark as skipped,
// and the summary then drops that row.
void BM_giflib(benchmark::State& state, const char* name) {
    const auto file = load(name);
    if (file.empty()) {
        state.SkipWithError("input missing");
        return;
    }
    std::vector<uint8_t> canvas;
    size_t bytes = 0;
    for (auto _ : state)
        bytes += giflibRun(file, canvas);
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_billbrd(benchmark::State& state, const char* name) {
    const auto file = load(name);
    if (file.empty()) {
        state.SkipWithError("input missing");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state)
        bytes += ourRun(file);
    state.SetBytesProcessed(int64_t(bytes));
}

// Prints as usual and keeps each benchmark's median CPU time for the summary.
class Reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medianMs;
    // Only median aggregate rows are kept, keyed by the registered name, for example
    // "giflib/photo_1024x768.gif". The adjusted CPU time is in the run's unit; dividing by the
    // unit's multiplier gives seconds, and ×1000 gives ms, so 12.5 in ms becomes 12.5 / 1000 ×
    // 1000 = 12.5.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medianMs[r.run_name.function_name] =
                    r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1000.0;
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::string data = dataFolder();
    std::printf("CPU: %s\nInputs: %s\n", cpuModel().c_str(),
                data.empty() ? "(not found: set KORVEL_BENCH_DATA)" : data.c_str());
    for (const char* name : kFiles) {
        using Fn = void (*)(benchmark::State&, const char*);
        const std::pair<const char*, Fn> sides[] = {{"giflib/", BM_giflib},
                                                    {"billbrd/", BM_billbrd}};
        // Five repetitions of at least 0.3 s each, reporting aggregates only, so the reporter sees
        // the median row it needs.
        for (const auto& [side, fn] : sides)
            benchmark::RegisterBenchmark((std::string(side) + name).c_str(), fn, name)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    }
    // Initialize runs after registration so that --benchmark_filter applies to these benchmarks.
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nCPU: %s\n%-26s %12s %12s %8s\n", cpuModel().c_str(), "input (median CPU time)",
                "giflib ms", "billbrd ms", "ratio");
    for (const char* name : kFiles) {
        const auto g = reporter.medianMs.find(std::string("giflib/") + name);
        const auto b = reporter.medianMs.find(std::string("billbrd/") + name);
        // A row is skipped when either side was filtered out or skipped, or when billbrd's median
        // is not positive, which would make the ratio meaningless.
        if (g == reporter.medianMs.end() || b == reporter.medianMs.end() || b->second <= 0)
            continue;
        // The ratio is giflib over billbrd, so 12.0 / 4.0 prints 3.00x and anything above 1 means
        // billbrd was faster.
        std::printf("%-26s %12.3f %12.3f %7.2fx\n", name, g->second, b->second,
                    g->second / b->second);
    }
    return 0;
}
