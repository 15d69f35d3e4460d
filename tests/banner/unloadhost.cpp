// A foreign host in its own process: loads the banner library by file name, creates a control,
// releases it while its worker is held up, unloads the library and lives on long enough for any
// thread left behind to run into the unloaded code.
//   banner_unload_host <library> slow-lookup|hold|unreleased|other-thread <ms>
// "unreleased" never releases its control: unloading must take the control's window and
// worker along. "other-thread" plays an animation, releases the control from a thread of its
// own and unloads the library before the GUI thread handles another event (it needs none of the
// testing variant's seams, so it runs the shipped library).
// Prints key=value lines; exits 0 when everything went as a host expects.
#include "billbrd32.h"
#include "billbrd32_testing.h"
#include "gifwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

namespace {

template <class F> F symbol(void* lib, const char* name) {
    return reinterpret_cast<F>(dlsym(lib, name));
}

// Whether the library's file is still mapped into the process.
bool mapped(const char* path) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return true;
    const QByteArray name = QFileInfo(QFile::decodeName(path)).canonicalFilePath().toLocal8Bit();
    return maps.readAll().contains(name);
}

// Two frames, 20 ms apart: the worker keeps handing repaints to the GUI thread.
testgif::Bytes animation() {
    testgif::Writer g(40, 30, {0xFF0000, 0x00FF00, 0x0000FF});
    for (int f = 0; f < 2; ++f) {
        g.control(2, -1);
        g.image(0, 0, 40, 30, testgif::solid(40, 30, uint8_t(f + 1)));
    }
    return g.finish();
}

// Waits, handling events, until the banner window has taken the animation's size.
bool bannerShown(QWidget& host) {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 10000) {
        QCoreApplication::processEvents();
        auto* banner = host.findChild<QWidget*>(QStringLiteral("plexo32"));
        if (banner && banner->size() == QSize(40, 30)) return true;
        QThread::msleep(5);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) return 2;
    const QByteArray scenario = argv[2];
    const int ms = QByteArray(argv[3]).toInt();
    QElapsedTimer clock;
    clock.start();

    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::printf("error=%s\n", dlerror());
        return 2;
    }
    auto create = symbol<decltype(&AdCreateControl)>(lib, "AdCreateControl");
    auto insert = symbol<decltype(&AdInsertGIFFromMemory)>(lib, "AdInsertGIFFromMemory");
    auto release = symbol<decltype(&AdReleaseControl)>(lib, "AdReleaseControl");
    auto workers =
        symbol<decltype(&billbrd32_test_live_workers)>(lib, "billbrd32_test_live_workers");
    auto lookups =
        symbol<decltype(&billbrd32_test_lookups_waiting)>(lib, "billbrd32_test_lookups_waiting");
    auto delay = symbol<decltype(&billbrd32_test_set_resolver_delay)>(
        lib, "billbrd32_test_set_resolver_delay");
    auto hold =
        symbol<decltype(&billbrd32_test_hold_next_worker)>(lib, "billbrd32_test_hold_next_worker");
    const bool otherThread = scenario == "other-thread";
    if (!create || !insert || !release) return 2;
    if (!otherThread && (!workers || !lookups || !delay || !hold)) return 2;

    if (scenario == "slow-lookup")
        delay(ms);
    else if (scenario == "hold")
        hold(ms);
    QWidget window;
    window.show();
    BannerControl* c = create("korvel.unload.test", &window, 0, 0, 10, 10);
    if (!c) return 2;
    if (scenario == "slow-lookup") {
        // Release while the worker waits for the name server.
        QElapsedTimer wait;
        wait.start();
        while (lookups() == 0 && wait.elapsed() < 5000)
            QThread::msleep(5);
        std::printf("lookup_waiting=%d\n", lookups());
    }
    if (otherThread) {
        const testgif::Bytes gif = animation();
        std::printf("inserted=%d\n", insert(c, gif.data(), int32_t(gif.size()), nullptr));
        std::printf("shown=%d\n", bannerShown(window) ? 1 : 0);
    }
    QElapsedTimer t;
    t.start();
    if (otherThread) {
        int32_t released = 0;
        std::thread([&] { released = release(c); }).join();
        std::printf("release=%d\n", released);
    } else if (scenario != "unreleased") {
        std::printf("release=%d\n", release(c));
        std::printf("release_ms=%lld\n", static_cast<long long>(t.elapsed()));
    }
    if (workers) std::printf("workers_after_release=%d\n", workers());
    t.restart();
    const int closed = dlclose(lib);
    std::printf("unload=%d\nunload_ms=%lld\n", closed, static_cast<long long>(t.elapsed()));
    std::printf("mapped_after_unload=%d\n", mapped(argv[1]) ? 1 : 0);
    std::printf("windows_after_unload=%d\n",
                int(window.findChildren<QWidget*>(QStringLiteral("plexo32")).size()));
    window.update(); // paints with no stale banner window
    std::fflush(stdout);
    // Whatever the library left running would wake up within this time and crash the host.
    QElapsedTimer after;
    after.start();
    while (clock.elapsed() < ms + 700 || after.elapsed() < 700) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    std::printf("survived=1\n");
    return 0;
}
