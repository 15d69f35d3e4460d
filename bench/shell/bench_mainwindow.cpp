// The main window's share of start-up, and the cost of its selection-change handling.
//
//   bench_mainwindow [large document]     (default: the shared 10 MB HTML file)
//
// Built into the program folder, so that it finds the settings, the colour picker and the banner
// library as the editor does. Prints:
//   - the time to create the main window (controls, menus, toolbars, pictures, colour picker,
//     font list, banner binding), first and later creations;
//   - launch until the text of a small page has been drawn (the splash timer's 100 ms included);
//   - resident memory once that small page is idle, and whether the web engine was loaded;
//   - per caret move in a large document, the selection-change handling of the main window
//     (enabling by selection, modified indicator, byte count) against a bare source window.
#include "platform/richtextbox.h"
#include "shell/mainwindow.h"
#include "shell/settingswiring.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace korvel;

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Processor time of the whole process in ms: steadier than the clock on a busy machine.
double cpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

QString procStatus(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return QString::fromLatin1(line.mid(int(qstrlen(key)))).trimmed();
    return {};
}

bool webEngineLoaded() {
    QFile f(QStringLiteral("/proc/self/maps"));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains("WebEngineCore");
}

// Notes the first paint of the source window's text area after it was armed.
class PaintWatch : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    double paintedAt = -1;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (paintedAt < 0 && event->type() == QEvent::Paint && watched->parent() &&
            watched->parent()->objectName() == QLatin1String("Text1"))
            paintedAt = ms(*clock);
        return false;
    }
};

// Moves the caret count times through the middle of the box, alternately selecting one
// character and none, so that every move switches the commands that follow the selection.
std::vector<double> moveCaret(RichTextBox& box, int count) {
    const int middle = box.textLength() / 2;
    std::vector<double> times;
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        t.start();
        box.SetSelStart(middle + i);
        if (i % 2) box.SetSelLength(1);
        times.push_back(ms(t));
    }
    return times;
}
} // namespace

// In a fresh process: the first creation of the main window, libraries and pictures not yet
// loaded. Prints the milliseconds alone.
// warm: a small window with text is drawn first, as a splash or any earlier window would, so
// that the platform's one-time set-up (styles, the font database) is not counted.
int createOnce(const QString& programDir, bool warm) {
    if (warm) {
        QLabel label(QStringLiteral("코르벨 Korvel"));
        label.show();
        QCoreApplication::processEvents();
        label.grab();
    }
    QElapsedTimer t;
    t.start();
    const double cpu = cpuMs();
    const double gui = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    Form1 form(programDir);
    std::printf("%.1f %.1f %.1f\n", ms(t), cpuMs() - cpu, cpuMs(CLOCK_THREAD_CPUTIME_ID) - gui);
    form.endProgram = [] {};
    form.releaseBanner();
    return 0;
}

int main(int argc, char* argv[]) {
    QElapsedTimer launch;
    launch.start();
    QApplication app(argc, argv);
    if (argc > 1 && qstrncmp(argv[1], "--create-once", 13) == 0)
        return createOnce(QCoreApplication::applicationDirPath(),
                          qstrcmp(argv[1], "--create-once-warm") == 0);
    QApplication::setQuitOnLastWindowClosed(false);
    installSettingsAndConversion();
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString large = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QStringLiteral(KORVEL_BENCH_DATA "/html_10MB.html");

    // Launch until a small page is drawn, then idle memory.
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("small.htm"));
    {
        QFile f(page);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write("<html>\r\n<head><title>small</title></head>\r\n<body bgcolor=\"#FFFFFF\">\r\n"
                "<p>A small page with <b>a few</b> tags.</p>\r\n</body>\r\n</html>\r\n");
    }
    const double launchCpu = cpuMs();
    PaintWatch watch;
    watch.clock = &launch;
    app.installEventFilter(&watch);
    std::unique_ptr<Form1> form;
    {
        Start splash(page, programDir);
        QObject::connect(&splash, &Start::started, [&](Form1* f) { form.reset(f); });
        splash.show();
        while (!form || watch.paintedAt < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    app.removeEventFilter(&watch);
    std::printf("launch until the small page is drawn: %.1f ms (splash timer's 100 ms included; "
                "processor time since the application object: %.1f ms)\n",
                watch.paintedAt, cpuMs() - launchCpu);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("idle resident memory with the small page: %s (peak %s); web engine loaded: %s\n",
                qPrintable(procStatus("VmRSS:")), qPrintable(procStatus("VmHWM:")),
                webEngineLoaded() ? "yes" : "no");
    std::printf("banner library bound: %s\n", form->bannerHandle() ? "yes" : "no (missing)");
    std::printf("colour picker created: %s\n", form->AsCol ? "yes" : "no (library missing)");
    form->endProgram = [] {};
    form->releaseBanner();
    form.reset();

    // Creating the main window: in fresh processes, then again in this one.
    for (const char* mode : {"--create-once", "--create-once-warm"}) {
        std::vector<double> cold, coldCpu, coldGui;
        for (int i = 0; i < 5; ++i) {
            QProcess once;
            once.start(QCoreApplication::applicationFilePath(), {QLatin1String(mode)});
            once.waitForFinished(60000);
            const QStringList figures =
                QString::fromLatin1(once.readAllStandardOutput()).trimmed().split(u' ');
            cold.push_back(figures.value(0).toDouble());
            coldCpu.push_back(figures.value(1).toDouble());
            coldGui.push_back(figures.value(2).toDouble());
        }
        std::printf(
            "main window creation in a fresh process%s: median %.1f ms "
            "(processor time %.1f ms, on the GUI thread %.1f ms; of %zu)\n",
            qstrcmp(mode, "--create-once") == 0 ? "" : " after a first window with text was drawn",
            median(cold), median(coldCpu), median(coldGui), cold.size());
    }
    std::vector<double> creations;
    for (int i = 0; i < 8; ++i) {
        QElapsedTimer t;
        t.start();
        auto f = std::make_unique<Form1>(programDir);
        creations.push_back(ms(t));
        f->endProgram = [] {};
        f->releaseBanner();
    }
    const double first = creations.front();
    creations.erase(creations.begin());
    std::printf("main window creation again: first %.1f ms, later median %.1f ms\n", first,
                median(creations));

    // Selection-change handling at the large document.
    if (!QFileInfo(large).isFile()) {
        std::fprintf(stderr, "no such document: %s\n", qPrintable(large));
        return 1;
    }
    form = std::make_unique<Form1>(programDir);
    form->endProgram = [] {};
    form->show();
    RichTextBox& text = *form->Text1;
    text.LoadFile(large);
    form->document().markSaved();
    QCoreApplication::processEvents();
    moveCaret(text, 20); // warm-up
    const double withWindow = median(moveCaret(text, 400));
    RichTextBox bare;
    bare.SetText(text.Text());
    bare.resize(text.size());
    bare.show();
    QCoreApplication::processEvents();
    moveCaret(bare, 20);
    const double bareBox = median(moveCaret(bare, 400));
    std::printf("document: %s (%d characters)\n", qPrintable(large), text.textLength());
    std::printf("median per caret move, main window: %.4f ms, bare box: %.4f ms, "
                "selection-change handling: %.4f ms\n",
                withWindow, bareBox, withWindow - bareBox);
    form->releaseBanner();
    return 0;
}
