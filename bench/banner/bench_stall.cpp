// A host program that knows the banner library only by file name, as a foreign host does: it
// inserts large animations into banner controls and measures how long its GUI thread goes
// without running a 5 ms timer, first while the images are inserted (the inserts, then their
// first showing) and then while they play, and how much memory the process holds before,
// during and after. Prints one line per case, with the goals beside the figures:
//   - inserting: no accepted insert stalls the GUI for more than 30 ms;
//   - playing: six controls playing the largest images stall it for no more than 30 ms.
// On a busy machine the timer's gaps include time the GUI thread merely waited for a processor,
// so the longest single event the thread handled is printed beside them, in wall-clock and in
// the thread's own processor time.
//   bench_banner_stall [library] [seconds per case]
// The library defaults to the shipped one in the program folder; pass another build's to
// compare. Runs on whatever platform Qt picks (offscreen, or X under xvfb-run).
#include "billbrd32.h"
#include "gifwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Times every event the GUI thread handles (the outermost dispatch only).
class TimingApp : public QApplication {
public:
    using QApplication::QApplication;
    double longestWallMs = 0, longestCpuMs = 0;
    bool notify(QObject* receiver, QEvent* e) override {
        if (m_depth++ > 0) {
            const bool r = QApplication::notify(receiver, e);
            --m_depth;
            return r;
        }
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        const bool r = QApplication::notify(receiver, e);
        longestWallMs = std::max(longestWallMs, double(wall.nsecsElapsed()) / 1e6);
        longestCpuMs = std::max(longestCpuMs, threadCpuMs() - cpu);
        --m_depth;
        return r;
    }

private:
    int m_depth = 0;
};

struct Api {
    decltype(&AdCreateControl) create = nullptr;
    decltype(&AdInsertGIFFromMemory) insert = nullptr;
    decltype(&AdReleaseControl) release = nullptr;
};

std::string cpuModel() {
    std::ifstream f("/proc/cpuinfo");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

long rssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// A small file with a large canvas: every frame a 1 x 1 patch, 10 ms apart.
testgif::Bytes bigCanvas(int w, int h, int frames) {
    testgif::Writer g(w, h, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    for (int i = 0; i < frames; ++i) {
        g.control(1, -1);
        g.image(i % w, 0, 1, 1, {uint8_t(i % 4)});
    }
    return g.finish();
}

constexpr double kGoalMs = 30;

// Longest gap between timer ticks, and the 99th percentile, while the event loop runs.
struct Stall {
    double longest = 0, p99 = 0, eventWall = 0, eventCpu = 0;
    long peakRss = 0;
};

// Runs the event loop for ms with a 5 ms timer; `during`, when given, runs from an event of its
// own 50 ms in, its time counted like any other event's.
Stall measure(int ms, const std::function<void()>& during = {}) {
    auto* app = static_cast<TimingApp*>(QCoreApplication::instance());
    app->longestWallMs = app->longestCpuMs = 0;
    std::vector<double> gaps;
    QElapsedTimer clock, since;
    clock.start();
    since.start();
    Stall s;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        gaps.push_back(double(since.nsecsElapsed()) / 1e6);
        since.restart();
        if (gaps.size() % 50 == 0) s.peakRss = std::max(s.peakRss, rssMb());
    });
    tick.start(5);
    if (during) QTimer::singleShot(50, Qt::PreciseTimer, during);
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tick.stop();
    gaps.push_back(double(since.nsecsElapsed()) / 1e6); // a loop that never ticked counts too
    if (!gaps.empty()) {
        std::sort(gaps.begin(), gaps.end());
        s.longest = gaps.back();
        s.p99 = gaps[gaps.size() * 99 / 100];
    }
    s.peakRss = std::max(s.peakRss, rssMb());
    s.eventWall = app->longestWallMs;
    s.eventCpu = app->longestCpuMs;
    return s;
}

// "12.3 ok" or "45.6 OVER" against the goal; "-" where the goal does not apply.
std::string againstGoal(double ms, bool applies) {
    if (!applies) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", ms, ms <= kGoalMs ? "ok" : "OVER");
    return text;
}

// One case: the controls are created, then the images inserted into all of them in a row from
// one event of the running host (insert phase: the inserts and the first second of showing),
// then the animations play for ms (playback phase).
void runCase(const Api& api, QWidget& host, const char* name, const testgif::Bytes& gif,
             int controls, int ms, bool playbackGoal) {
    const long before = rssMb();
    std::vector<BannerControl*> made;
    for (int i = 0; i < controls; ++i)
        made.push_back(api.create("korvel.bench.stall", &host, 10 + 20 * i, 10 + 20 * i, 0, 0));
    int accepted = 0;
    double insertMs = 0;
    const Stall inserting = measure(1000, [&] {
        for (BannerControl* c : made) {
            QElapsedTimer t;
            t.start();
            accepted += api.insert(c, gif.data(), int32_t(gif.size()), "http://127.0.0.1/");
            insertMs = std::max(insertMs, double(t.nsecsElapsed()) / 1e6);
        }
    });
    const Stall playing = measure(ms);
    QElapsedTimer t;
    t.start();
    for (BannerControl* c : made)
        api.release(c);
    const double releaseMs = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    // The goal for inserting holds for accepted inserts; the inserts of a case run in a row, so
    // one stall covers them all.
    std::printf("%-36s %6zu %3d/%d %7.1f %7.1f %6.1f %7.1f %7.1f %6.1f %6.1f %5ld %5ld %5ld %7.1f"
                "  %-10s %-10s\n",
                name, gif.size(), accepted, controls, insertMs, inserting.longest,
                inserting.eventCpu, playing.longest, playing.p99, playing.eventWall,
                playing.eventCpu, before, std::max(inserting.peakRss, playing.peakRss), rssMb(),
                releaseMs, againstGoal(inserting.longest, accepted > 0).c_str(),
                againstGoal(playing.longest, playbackGoal).c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    TimingApp app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : KORVEL_BIN_DIR "/libbillbrd32.so";
    const int ms = argc > 2 ? std::max(1, std::atoi(argv[2])) * 1000 : 4000;
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    Api api;
    api.create = reinterpret_cast<decltype(api.create)>(dlsym(lib, "AdCreateControl"));
    api.insert = reinterpret_cast<decltype(api.insert)>(dlsym(lib, "AdInsertGIFFromMemory"));
    api.release = reinterpret_cast<decltype(api.release)>(dlsym(lib, "AdReleaseControl"));
    if (!api.create || !api.insert || !api.release) return 1;
    // Shown inserted images need the control without banners from a server: nothing listens
    // on this computer's web port, so the control goes offline at once.
    qunsetenv("KORVELHTML_BANNER_SERVER");

    QWidget host;
    host.resize(1280, 960);
    host.show();
    std::printf("CPU: %s\nLibrary: %s\nPlatform: %s, %d s per case\n", cpuModel().c_str(),
                path.c_str(), qPrintable(QGuiApplication::platformName()), ms / 1000);
    std::printf("Goals: an accepted insert stalls the GUI <= %.0f ms; six controls playing the "
                "largest images stall it <= %.0f ms.\n",
                kGoalMs, kGoalMs);
    std::printf("%-36s %6s %5s %7s %7s %6s %7s %7s %6s %6s %5s %5s %5s %7s  %-10s %-10s\n", "case",
                "bytes", "ok", "insert", "i-stall", "i-cpu", "p-stall", "p-p99", "p-evt", "p-cpu",
                "RSS", "peak", "after", "release", "goal ins", "goal play");
    std::printf("%-36s %6s %5s %7s %7s %6s %7s %7s %6s %6s %5s %5s %5s %7s  %-10s %-10s\n", "", "",
                "", "ms", "ms", "ms", "ms", "ms", "ms", "ms", "MB", "MB", "MB", "ms", "ms", "ms");
    runCase(api, host, "idle host (no banner)", {}, 0, ms, false);
    runCase(api, host, "4096x4096, 16 frames (refused)", bigCanvas(4096, 4096, 16), 1, ms, false);
    runCase(api, host, "2048x2048, 8 frames (32 MB)", bigCanvas(2048, 2048, 8), 1, ms, false);
    runCase(api, host, "2048x1024, 16 frames (32 MB)", bigCanvas(2048, 1024, 16), 1, ms, false);
    runCase(api, host, "six controls, 2048x2048 x 8", bigCanvas(2048, 2048, 8), 6, ms, true);
    runCase(api, host, "six controls, 4096x4096 x 16", bigCanvas(4096, 4096, 16), 6, ms, false);
    runCase(api, host, "468x60, 16 frames", bigCanvas(468, 60, 16), 1, ms, false);
    return 0;
}
