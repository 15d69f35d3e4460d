// Colorize in a ColorTag: the configured 7000-character prefix and a whole 1 MB document.
// Prints medians in milliseconds.
#include "colortag.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// SetText runs before each timer start, so only Colorize is timed and each run begins from
// uncoloured text. The median is the middle element of the sorted times: index 10 of 21, or 2 of
// 5.
double medianMs(korvel::ColorTag& tag, const QString& text, int repeats) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        tag.SetText(text); // fresh, uncoloured content each time
        QElapsedTimer timer;
        timer.start();
        tag.Colorize();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the benchmark runs without a display, unless the
    // caller already chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile file(QStringLiteral(KORVEL_BENCH_DATA "/html_1MB.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    const QString document = QString::fromUtf8(file.readAll());

    korvel::ColorTag tag;
    tag.resize(800, 600);
    tag.show();

    const double prefix = medianMs(tag, document.left(7000), 21);
    std::printf("Colorize 7000 characters      %8.2f ms (goal <= 5 ms)\n", prefix);
    const double whole = medianMs(tag, document, 5);
    std::printf("Colorize whole 1 MB document  %8.2f ms (goal <= 200 ms), %d characters\n", whole,
                tag.box()->textLength());

    // The last figure repeats the whole-document run with Silent turned off, to set beside the
    // earlier figure.
    tag.SetSilent(false);
    const double loud = medianMs(tag, document, 3);
    std::printf("  same with Silent false      %8.2f ms\n", loud);
    return 0;
}
