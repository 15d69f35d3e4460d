// The document colour conversion of a large page, end to end, without the form's timer: the
// load steps (copying the first N characters out of the source window) and the tick (colouring
// them and pasting the rich text back).
#include "realcolor.h"
#include "richtextbox.h"
#include "textfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvel;

int main(int argc, char** argv) {
    // Keeps a platform the caller chose and falls back to offscreen only when the variable is
    // empty.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_10MB.html");
    auto bytes = TextFile::read(path);
    if (!bytes) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    RichTextBox source;
    // The box gets the decoded plain text and is never shown.
    source.SetText(TextFile::decode(*bytes).text);
    std::printf("document: %s, %d characters\n", qPrintable(path), source.textLength());

    ColourConversionSettings settings;
    // The settings are strings as the form reads them; the limit is the number of leading
    // characters copied and coloured.
    settings.limit = QStringLiteral("7000");
    settings.fontName = QStringLiteral("NanumGothicCoding");
    settings.fontSize = QStringLiteral("10");
    settings.fontBold = QStringLiteral("False");
    settings.fontItalic = QStringLiteral("False");

    const int rounds = 15;
    std::vector<double> load, tick, total;
    for (int i = 0; i < rounds; ++i) {
        // Every round starts with the caret at the same place.
        source.SetSelStart(123);
        QElapsedTimer t;
        t.start();
        // The load figure is the form's construction alone; the tick is what runConversion adds
        // after it, e.g. 12 ms loaded and 40 ms in all give a 28 ms tick.
        RealColor form(source, settings);
        const double loaded = t.nsecsElapsed() / 1e6;
        form.runConversion();
        const double all = t.nsecsElapsed() / 1e6;
        load.push_back(loaded);
        tick.push_back(all - loaded);
        total.push_back(all);
    }
    auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-22s min %7.2f ms  median %7.2f ms  max %7.2f ms\n", what, v.front(),
                    v[v.size() / 2], v.back());
    };
    std::printf("colour conversion of the first %s characters, %d rounds\n",
                qPrintable(settings.limit), rounds);
    report("load (form + copy)", load);
    report("tick (colour + paste)", tick);
    report("end to end", total);
    return 0;
}
