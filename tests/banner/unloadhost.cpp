// A foreign host in its own process: loads the banner library by file name, creates a control,
// releases it while its worker is held up, unloads the library and lives on long enough for any
// thread left behind to run into the unloaded code.
//   banner_unload_host <library> slow-lookup|hold|unreleased <ms>
// "unreleased" never releases its control: unloading must take the control's window and
// worker along.
// Prints key=value lines; exits 0 when everything went as a host expects.
#include "billbrd32.h"
#include "billbrd32_testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <dlfcn.h>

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
    auto release = symbol<decltype(&AdReleaseControl)>(lib, "AdReleaseControl");
    auto workers =
        symbol<decltype(&billbrd32_test_live_workers)>(lib, "billbrd32_test_live_workers");
    auto lookups =
        symbol<decltype(&billbrd32_test_lookups_waiting)>(lib, "billbrd32_test_lookups_waiting");
    auto delay = symbol<decltype(&billbrd32_test_set_resolver_delay)>(
        lib, "billbrd32_test_set_resolver_delay");
    auto hold =
        symbol<decltype(&billbrd32_test_hold_next_worker)>(lib, "billbrd32_test_hold_next_worker");
    if (!create || !release || !workers || !lookups || !delay || !hold) return 2;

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
    QElapsedTimer t;
    t.start();
    if (scenario != "unreleased") {
        std::printf("release=%d\n", release(c));
        std::printf("release_ms=%lld\n", static_cast<long long>(t.elapsed()));
    }
    std::printf("workers_after_release=%d\n", workers());
    t.restart();
    const int closed = dlclose(lib);
    std::printf("unload=%d\nunload_ms=%lld\n", closed, static_cast<long long>(t.elapsed()));
    std::printf("mapped_after_unload=%d\n", mapped(argv[1]) ? 1 : 0);
    std::printf("windows_after_unload=%d\n",
                int(window.findChildren<QWidget*>(QStringLiteral("plexo32")).size()));
    window.update(); // paints with no stale banner window
    std::fflush(stdout);
    // Whatever the library left running would wake up within this time and crash the host.
    while (clock.elapsed() < ms + 700) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    std::printf("survived=1\n");
    return 0;
}
