// Rich-text box figures on a large page: load, offset mapping, one keystroke, coloured RTF.
// Usage: bench_platform [html file]  (default: the shared 10 MB page)
#include "richtextbox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace korvel;
using Clock = std::chrono::steady_clock;

// Converts a steady-clock duration to microseconds as a double, so short calls keep their
// fractions; the millisecond figures below divide the result by 1000.
static double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Takes the samples by value, so sorting leaves the caller's vector in its measured order; for an
// even count it picks the upper middle element, e.g. index 1000 of 2000.
static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char** argv) {
    // Set before the QApplication exists, because the platform plugin is chosen when the
    // application object is built; the box then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_10MB.html");
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "missing %s\n", qPrintable(path));
        return 1;
    }

    RichTextBox box;
    box.resize(1000, 700);
    box.show();
    int selChanges = 0;
    // Counts every SelChange the box raises, so the keystroke loop can check that each key
    // produced at least one.
    QObject::connect(&box, &RichTextBox::SelChange, [&] { ++selChanges; });

    auto t0 = Clock::now();
    if (!box.LoadFile(path, RichTextBox::FileText)) return 1;
    // Runs the pending events inside the timed span, so the load figure includes the first paint
    // as its label says.
    QCoreApplication::processEvents();
    const double loadMs = microseconds(Clock::now() - t0) / 1000;
    std::printf("file: %s (%d characters, %d lines)\n", qPrintable(path), box.textLength(),
                box.GetLineCount());
    std::printf("load (read, decode, fill, first paint): %.1f ms\n", loadMs);

    // Offset <-> position at and around the middle.
    const int middle = box.textLength() / 2;
    std::vector<double> toPos, toOff;
    // Volatile, so the offsetFromPosition results count as used and the timed call is kept; the
    // return value of main reads it for the same reason.
    volatile int sink = 0;
    for (int i = 0; i < 2000; ++i) {
        // Offsets walk a 5000-character window past the middle in steps of 37, e.g. i = 136 gives
        // 5032 % 5000 = 32, so lookups do not repeat one spot.
        const int offset = middle + (i * 37) % 5000;
        auto a = Clock::now();
        const int pos = box.positionFromOffset(offset);
        auto b = Clock::now();
        sink = sink + box.offsetFromPosition(pos);
        auto c = Clock::now();
        toPos.push_back(microseconds(b - a));
        toOff.push_back(microseconds(c - b));
    }
    std::printf("offset -> position at the middle: %.2f us median\n", median(toPos));
    std::printf("position -> offset at the middle: %.2f us median\n", median(toOff));

    // One typed character at the middle, through the key handlers, with the SelChange it raises.
    box.setFocus();
    box.SetSelStart(middle);
    // Clears the events caused by focusing and moving the caret, so they do not land in the first
    // timed keystroke.
    QCoreApplication::processEvents();
    std::vector<double> keys;
    for (int i = 0; i < 200; ++i) {
        const int before = selChanges;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        auto a = Clock::now();
        QCoreApplication::sendEvent(&box, &press);
        QCoreApplication::sendEvent(&box, &release);
        auto b = Clock::now();
        // A keystroke that raised no SelChange ends the benchmark with exit code 1.
        if (selChanges == before) {
            std::fprintf(stderr, "no SelChange for a keystroke\n");
            return 1;
        }
        keys.push_back(microseconds(b - a));
        QCoreApplication::processEvents(); // the repaint, outside the measured box work
    }
    std::printf("keystroke at the middle (incl. SelChange): %.1f us median, %.1f us max\n",
                median(keys), *std::max_element(keys.begin(), keys.end()));

    // SelRTF of 7000 characters coloured as tags, attributes and text alternate.
    box.SetSelStart(0);
    const int colourEnd = 7000;
    const OleColor colours[] = {rgbColor(0, 0, 255), rgbColor(128, 0, 0), rgbColor(255, 0, 0),
                                rgbColor(0, 128, 0), rgbColor(0, 0, 0)};
    QTextCursor c(box.document());
    // Colours the first 7000 characters in runs of 7 (1000 runs), cycling five colours and making
    // every third run bold, so colour and weight change at almost every run boundary.
    for (int p = 0, k = 0; p < colourEnd; p += 7, ++k) {
        c.setPosition(box.positionFromOffset(p));
        c.setPosition(box.positionFromOffset(std::min(p + 7, colourEnd)), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(toQColor(colours[k % 5]));
        f.setFontWeight(k % 3 == 0 ? QFont::Bold : QFont::Normal);
        c.mergeCharFormat(f);
    }
    box.SetSelStart(0);
    box.SetSelLength(colourEnd);
    std::vector<double> rtfTimes;
    qsizetype rtfSize = 0;
    // Twenty timings of the same selection; rtfSize keeps the size of the last result for the
    // report.
    for (int i = 0; i < 20; ++i) {
        auto a = Clock::now();
        const QString rtf = box.SelRTF();
        auto b = Clock::now();
        rtfSize = rtf.size();
        rtfTimes.push_back(microseconds(b - a) / 1000);
    }
    std::printf("SelRTF of %d coloured characters (%lld bytes): %.2f ms median\n", colourEnd,
                static_cast<long long>(rtfSize), median(rtfTimes));

    // Reading it back over the same characters, as the colour conversion does.
    const QString rtf = box.SelRTF();
    auto a = Clock::now();
    // Timed once: it replaces the 7000 selected characters with the rich text taken from them.
    box.SetSelRTF(rtf);
    std::printf("SetSelRTF of the same: %.2f ms\n", microseconds(Clock::now() - a) / 1000);

    a = Clock::now();
    const QString all = box.Text();
    std::printf("Text() of the whole document: %.1f ms (%lld characters)\n",
                microseconds(Clock::now() - a) / 1000, static_cast<long long>(all.size()));
    // Exits with 0 unless the accumulated sum happens to equal -1.
    return sink == -1;
}
