// Insertion, completion and palette speed on a large document.
//
//   bench_insertion [document] [program folder]
//       (defaults: the shared 10 MB HTML file; the repository's data folder)
//
// Prints, in milliseconds: every Format and Insert wrap or prefix command, a dialog's markup
// and a rich-text sample inserted into the middle of the document (median and worst of several
// runs); opening the completion pop-up there (the list file is read at every opening); and
// loading the three palettes from their list files.
#include "insertion/formatcommands.h"
#include "insertion/routing.h"
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/textfile.h"
#include "shell/completion.h"
#include "shell/palette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korvel;

namespace {
struct Figures {
    double median = 0, worst = 0;
};

Figures measure(int runs, const std::function<void()>& prepare, const std::function<void()>& act) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        act();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

void print(const char* what, Figures f, double target) {
    std::printf("%-44s median %7.3f ms   worst %7.3f ms   (target %g ms)\n", what, f.median,
                f.worst, target);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_10MB.html");
    const QString programDir =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(KORVEL_DATA_DIR);
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "no such document: %s\n", qPrintable(path));
        return 1;
    }

    QWidget window;
    window.resize(1000, 700);
    auto* source = new RichTextBox(&window);
    source->setGeometry(200, 40, 780, 640);
    source->SetRightMargin(99999); // as the source window starts: no wrapping
    if (!source->LoadFile(path)) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
        return 1;
    }
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    source->SetFocus();
    QCoreApplication::processEvents();
    InsertionTarget::instance().source = source;
    const int middle = source->textLength() / 2;
    std::printf("document: %s (%d characters, %d lines)\n", qPrintable(path), source->textLength(),
                source->GetLineCount());

    // Each command on a short selection near the middle, a little further on at every run, so
    // that no run starts from an undo (see the last figure).
    CommandMap commands;
    bindFormatCommands(commands);
    const char* names[] = {
        "O1",   "O2",    "O3",    "OO2",   "OO3",   "OO4",   "OO5",   "OO6", "OO7", "OO8", "OO9",
        "OO10", "O5",    "O6",    "O7",    "O8",    "O9",    "O10",   "O11", "O12", "O13", "I2",
        "I3",   "I10I1", "I10I2", "I10I3", "I10I4", "I10I5", "I10I6", "I11", "I12", "I13", "I14"};
    int at = middle;
    auto select = [&] {
        at += 997;
        source->SetSelStart(at);
        source->SetSelLength(12);
    };
    Figures worstCommand;
    const char* worstName = "";
    for (const char* name : names) {
        const QString command = QString::fromLatin1(name);
        const Figures f = measure(9, select, [&] { commands.run(command); });
        if (f.worst > worstCommand.worst) worstName = name;
        worstCommand.median = std::max(worstCommand.median, f.median);
        worstCommand.worst = std::max(worstCommand.worst, f.worst);
    }
    std::printf("Format/Insert wrap and prefix (%zu commands, 9 runs each; slowest %s):\n",
                sizeof(names) / sizeof(names[0]), worstName);
    print("  slowest command", worstCommand, 5);

    // A dialog's markup (a table of 20 rows) replacing a selection.
    QString table = QStringLiteral("<table border=\"1\" width=\"100%\">\r\n");
    for (int r = 0; r < 20; ++r)
        table += QStringLiteral("<tr><td></td><td></td><td></td></tr>\r\n");
    table += QStringLiteral("</table>\r\n");
    print("dialog markup (table, 20 rows)", measure(9, select, [&] { InsertIntoSource(table); }),
          5);

    // A source-pack sample with its colours.
    RichTextBox sample;
    sample.SetText(QStringLiteral("<script>\r\nvar a = \"한글\";\r\n</script>\r\n"));
    sample.SetSelStart(0);
    sample.SetSelLength(sample.textLength());
    sample.SetSelColor(0xFF0000);
    const QString rtf = sample.TextRTF();
    print("rich-text sample", measure(9, select, [&] { source->SetSelRTF(rtf); }), 5);

    // The same table where the run before was undone: the no-wrap layout of the source window
    // may then search the whole document for its widest line once.
    print("table right after an undo",
          measure(
              9,
              [&] {
                  source->undo();
                  source->SetSelStart(middle);
                  source->SetSelLength(12);
              },
              [&] { InsertIntoSource(table); }),
          5);

    // Completion: Ctrl+Space in the middle of the document, then Esc.
    auto* filter = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    bool eventListMode = false;
    Completion completion({filter, list, source}, programDir, eventListMode);
    const Figures open = measure(
        15,
        [&] {
            source->SetFocus();
            source->SetSelStart(middle);
            QCoreApplication::processEvents();
        },
        [&] { completion.open(true); });
    std::printf("completion list: %d entries\n", list->count());
    print("open the completion pop-up", open, 30);
    source->SetFocus();
    completion.close();

    // The three palettes from their list files, as at the window's creation. By then the main
    // window has already drawn pictures and created tree views (one-time costs of the toolkit,
    // paid here by the source window and this picture).
    const QPixmap mainWindowPicture(QStringLiteral(KORVEL_DATA_DIR "/chkk1.png"));
    TagPalette::Widgets widgets;
    QTreeWidget trees[3];
    QListWidget lists[3];
    for (int i = 0; i < 3; ++i) {
        widgets.TreeView[size_t(i)] = &trees[i];
        widgets.List1[size_t(i)] = &lists[i];
    }
    QLabel caption;
    widgets.TreeToolCap = &caption;
    auto loadPalettes = [&] {
        TagPalette palette(widgets, programDir);
        palette.load();
        palette.show(1);
    };
    const Figures first = measure(
        1, [] {}, loadPalettes);
    const Figures again = measure(
        15, [] {}, loadPalettes);
    std::printf("palettes: %d, %d and %d entries\n", trees[0].topLevelItemCount(),
                trees[1].topLevelItemCount(), trees[2].topLevelItemCount());
    print("load the three palettes, first time", first, 20);
    print("load the three palettes, again", again, 20);
    InsertionTarget::instance().source = nullptr;
    return 0;
}
