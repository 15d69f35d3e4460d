// A host program that knows the picker only by its library file and class name: it hands the
// picker saved settings with many custom colours (ReadProperties with a variant map, as a host
// restoring a form does) and times the call, which runs on the host's GUI thread. Prints one
// line per count: the fastest and the slowest of the runs beside the goal, in wall-clock time
// and in the GUI thread's own processor time (on a busy machine the first includes time the
// thread merely waited for a processor).
//   bench_colourpicker_load [library] [runs]
// The library defaults to the shipped one in the program folder; pass another build's to
// compare.
#include <QApplication>
#include <QElapsedTimer>
#include <QVariantMap>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <vector>

namespace {

using Factory = QWidget* (*)(QWidget*);

double threadCpuMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

QVariantMap savedSettings(int customColours) {
    QVariantMap saved{{QStringLiteral("CustomColorCount"), customColours}};
    for (int i = 1; i <= customColours; ++i)
        saved.insert(QStringLiteral("CustomColor%1").arg(i), i * 0x0101);
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray library =
        argc > 1 ? QByteArray(argv[1]) : QByteArray(KORVEL_BIN_DIR "/libtintbox5.so");
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    void* lib = dlopen(library.constData(), RTLD_NOW | RTLD_LOCAL);
    auto getClassObject =
        lib ? reinterpret_cast<int (*)(const char*, void**)>(dlsym(lib, "DllGetClassObject"))
            : nullptr;
    void* factory = nullptr;
    if (!getClassObject || getClassObject("OstraColourPicker.otxColourPicker", &factory) != 0) {
        std::fprintf(stderr, "cannot load the picker from %s\n", library.constData());
        return 1;
    }
    QWidget host;
    QWidget* picker = reinterpret_cast<Factory>(factory)(&host);
    host.show();

    std::printf("%-24s %22s %22s %10s\n", "ReadProperties", "wall fastest/slowest",
                "cpu fastest/slowest", "goal");
    for (int count : {2000, 32767}) {
        const QVariantMap saved = savedSettings(count);
        std::vector<double> wall, cpu;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = threadCpuMs();
            QMetaObject::invokeMethod(picker, "ReadProperties", Q_ARG(QVariantMap, saved));
            cpu.push_back(threadCpuMs() - cpuStart);
            wall.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (picker->property("CustomColorCount").toInt() != count) {
                std::fprintf(stderr, "the picker did not load %d colours\n", count);
                return 1;
            }
        }
        const auto [wallFast, wallSlow] = std::minmax_element(wall.begin(), wall.end());
        const auto [cpuFast, cpuSlow] = std::minmax_element(cpu.begin(), cpu.end());
        const QByteArray label = QStringLiteral("%1 custom colours").arg(count).toLatin1();
        std::printf("%-24s %9.1f / %6.1f ms %9.1f / %6.1f ms %10s\n", label.constData(), *wallFast,
                    *wallSlow, *cpuFast, *cpuSlow, count == 32767 ? "<= 50 ms" : "-");
    }
    delete picker;
    return 0;
}
