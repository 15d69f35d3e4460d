// Start-up on large documents, saving them, and the cost of a keystroke.
//
//   bench_shell [bench-data folder]
//
// Prints, each beside its goal:
//   - a 20 MB page (the shared 10 MB HTML file twice over): time from launch until the document
//     is shown and ready, the time of a save of the edited page, and the peak resident memory;
//   - a 1 MB one-line (minified) page: median and worst time per typed character in the middle
//     of the line, in the main window and in a bare source window without its handling.
// Times are wall-clock; the process's CPU time is printed beside them, since a busy machine
// stretches the first but not the second.
#include "platform/richtextbox.h"
#include "settings/settingsstore.h"
#include "shell/mainwindow.h"
#include "shell/settingswiring.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace korvel;

namespace {

double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Clock {
    QElapsedTimer wall;
    double cpu0 = 0;
    void start() {
        wall.start();
        cpu0 = cpuMs();
    }
    double wallMs() const { return double(wall.nsecsElapsed()) / 1e6; }
    double cpu() const { return cpuMs() - cpu0; }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the whole start-up on the path, as the program does, until the window has painted.
std::unique_ptr<Form1> startOn(const QString& path) {
    Start splash(path, QCoreApplication::applicationDirPath());
    std::unique_ptr<Form1> form;
    QObject::connect(&splash, &Start::started, [&](Form1* f) { form.reset(f); });
    splash.show();
    while (!form)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents(); // the first paint
    form->endProgram = [] {};
    return form;
}

// Types count characters at the middle of the box; the wall and CPU time of each keystroke in
// ms, everything it causes (events, one paint) included.
struct KeyTimes {
    std::vector<double> wall, cpu;
};
KeyTimes typeInMiddle(RichTextBox& box, int count) {
    box.SetSelStart(box.textLength() / 2);
    KeyTimes times;
    Clock t;
    for (int i = 0; i < count; ++i) {
        t.start();
        QTest::keyClick(&box, char('a' + i % 26));
        QCoreApplication::processEvents(); // the paint the event loop does after the key

        times.wall.push_back(t.wallMs());
        times.cpu.push_back(t.cpu());
    }
    return times;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString data =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KORVEL_BENCH_DATA);
    const QByteArray tenMb = readFile(data + QStringLiteral("/html_10MB.html"));
    const QByteArray oneMb = readFile(data + QStringLiteral("/html_1MB.html"));
    if (tenMb.isEmpty() || oneMb.isEmpty()) {
        std::fprintf(stderr, "bench data not found in %s\n", qPrintable(data));
        return 1;
    }
    // The program's own settings (colour-coding limit, font), so the colour conversion runs too.
    Settings::setFolder(QStringLiteral(KORVEL_BIN_DIR "/set"));
    installSettingsAndConversion();

    QTemporaryDir dir;
    const QString bigPath = dir.filePath(QStringLiteral("page20.html"));
    const QString linePath = dir.filePath(QStringLiteral("line1.html"));
    writeFile(bigPath, tenMb + tenMb);
    QByteArray line = oneMb;
    line.replace("\r\n", " ").replace('\n', ' ');
    writeFile(linePath, line);

    // ---- 20 MB page
    Clock clock;
    clock.start();
    std::unique_ptr<Form1> form = startOn(bigPath);
    const double openWall = clock.wallMs(), openCpu = clock.cpu();
    RichTextBox& text = *form->Text1;
    std::printf("20 MB page: %lld bytes, %d characters, %d lines\n",
                (long long)QFileInfo(bigPath).size(), text.textLength(), text.GetLineCount());
    std::printf("  open until ready:  %8.1f ms (cpu %8.1f ms)   goal <= 1500 ms "
                "(the splash timer's 100 ms included)\n",
                openWall, openCpu);
    text.SetSelStart(text.textLength() / 2);
    QTest::keyClick(&text, 'x');
    clock.start();
    const bool saved = form->document().save();
    const double saveWall = clock.wallMs(), saveCpu = clock.cpu();
    std::printf("  save (edited):     %8.1f ms (cpu %8.1f ms)   goal <= 300 ms%s\n", saveWall,
                saveCpu, saved ? "" : "   FAILED");
    clock.start();
    form->document().save();
    std::printf("  save (unchanged):  %8.1f ms (cpu %8.1f ms)\n", clock.wallMs(), clock.cpu());
    std::printf("  peak memory:       %8.1f MiB                    goal <= 350 MiB\n",
                peakRssMiB());
    std::printf("  status: %s, %s\n", qPrintable(form->panelText(2)),
                form->document().isModified() ? "modified" : "clean");
    form.reset();

    // ---- 1 MB single line
    form = startOn(linePath);
    RichTextBox& one = *form->Text1;
    std::printf("1 MB one-line page: %lld bytes, %d characters, %d line(s)\n",
                (long long)QFileInfo(linePath).size(), one.textLength(), one.GetLineCount());
    // The same text, font and colours without the window around it, typed into in turns with
    // the window so that both see the same machine.
    RichTextBox bare;
    bare.SetRightMargin(99999);
    bare.SetFont(one.Font());
    bare.SetTextRTF(one.TextRTF());
    bare.resize(one.size());
    bare.show();
    typeInMiddle(one, 3); // warm-up
    typeInMiddle(bare, 3);
    KeyTimes shell, alone;
    for (int round = 0; round < 6; ++round) {
        for (auto [box, into] : {std::pair{&one, &shell}, std::pair{&bare, &alone}}) {
            const KeyTimes some = typeInMiddle(*box, 5);
            into->wall.insert(into->wall.end(), some.wall.begin(), some.wall.end());
            into->cpu.insert(into->cpu.end(), some.cpu.begin(), some.cpu.end());
        }
    }
    std::printf("  keystroke, main window:  median %8.2f ms, worst %8.2f ms (cpu median %8.2f ms)"
                "   goal median <= 30 ms\n",
                median(shell.wall), *std::max_element(shell.wall.begin(), shell.wall.end()),
                median(shell.cpu));
    std::printf(
        "  keystroke, bare box:     median %8.2f ms, worst %8.2f ms (cpu median %8.2f ms)\n",
        median(alone.wall), *std::max_element(alone.wall.begin(), alone.wall.end()),
        median(alone.cpu));
    std::printf("  the window's own handling per key: %.2f ms cpu (difference of medians)\n",
                median(shell.cpu) - median(alone.cpu));
    return 0;
}
