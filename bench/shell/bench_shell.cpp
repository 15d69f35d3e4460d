// Start-up on a large document and the cost of a keystroke in it.
//
//   bench_shell [document]     (default: the shared 10 MB HTML file)
//
// Prints: the time from launch until the document is shown and ready, and the median time per
// typed character in the middle of the document, both with the main window's selection-change
// handling (byte count, modified check, indicator, command states) and in a bare source window
// that has none, so that the difference is what the handling costs.
#include "platform/richtextbox.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace korvel;

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Types count characters at the middle of the box; returns the time of each keystroke in ms.
std::vector<double> typeInMiddle(RichTextBox& box, int count, bool andDelete = false) {
    box.SetSelStart(box.textLength() / 2);
    std::vector<double> times;
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        t.start();
        QTest::keyClick(&box, char('a' + i % 26));
        if (andDelete) QTest::keyClick(&box, Qt::Key_Backspace);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return times;
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_10MB.html");
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "no such document: %s\n", qPrintable(path));
        return 1;
    }

    QElapsedTimer launch;
    launch.start();
    Start splash(path, QCoreApplication::applicationDirPath());
    std::unique_ptr<Form1> form;
    QObject::connect(&splash, &Start::started, [&](Form1* f) { form.reset(f); });
    splash.show();
    while (!form)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents(); // let the first paint happen
    const double readyMs = double(launch.nsecsElapsed()) / 1e6;

    RichTextBox& text = *form->Text1;
    std::printf("document: %s (%lld characters, %d lines)\n", qPrintable(path),
                (long long)text.textLength(), text.GetLineCount());
    std::printf("start-up until ready: %.1f ms (the splash timer's 100 ms included)\n", readyMs);
    std::printf("status after start-up: %s, %s\n", qPrintable(form->panelText(2)),
                form->document().isModified() ? "modified" : "clean");

    // While the document is clean, typing a character and deleting it brings the length back to
    // the unchanged copy's, so every second keystroke needs a comparison of the texts.
    const double typeAndUndo = median(typeInMiddle(text, 20, true)) / 2;
    typeInMiddle(text, 5); // warm-up
    const double withShell = median(typeInMiddle(text, 100));
    std::printf("after typing: %s, %s\n", qPrintable(form->panelText(2)),
                form->document().isModified() ? "modified" : "clean");

    RichTextBox bare;
    bare.SetText(text.Text());
    bare.resize(text.size());
    bare.show();
    typeInMiddle(bare, 5);
    const double bareBox = median(typeInMiddle(bare, 100));

    std::printf("median per keystroke, main window:   %.3f ms\n", withShell);
    std::printf("median per keystroke, bare box:      %.3f ms\n", bareBox);
    std::printf("selection-change handling per key:   %.3f ms (difference)\n", withShell - bareBox);
    std::printf("median per key, type then delete back (texts compared each time): %.3f ms\n",
                typeAndUndo);
    form->endProgram = [] {};
    return 0;
}
