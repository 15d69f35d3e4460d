// The designer on a large page.
//
//   bench_designer [page]     (default: the shared 1 MB HTML file)
//
// Prints: what the engine alone takes to show the page (a bare view of the file, nothing
// editable), against which the designer's figures read; the time from opening the designer until
// the page is editable; the median time of a refresh of the designer's controls after a
// selection change and of a formatting command; and the time of the hand-back (closing with Yes
// after an edit, the source text replaced).
#include "designer/designerhost.h"
#include "designer/rorimain.h"
#include "platform/scripteddialogs.h"
#include "platform/textfile.h"
#include "platform/web/webmodule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korvel;
using namespace korvel::edit;

namespace {
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// A bare view of the engine: the page as a file, scripts off, nothing of ours.
double bareLoad(const QString& path) {
    QWebEngineView view;
    view.page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    view.resize(1000, 700);
    view.show();
    QSignalSpy finished(view.page(), &QWebEnginePage::loadFinished);
    view.load(QUrl(QStringLiteral("about:blank"))); // the renderer starts here, not below
    finished.wait(30000);
    QElapsedTimer t;
    t.start();
    view.load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    finished.wait(60000);
    return ms(t);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    web::setModuleDirectory(QStringLiteral(KORVEL_BIN_DIR));
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_1MB.html");
    const auto bytes = TextFile::read(path);
    if (!bytes) {
        std::fprintf(stderr, "no such page: %s\n", qPrintable(path));
        return 1;
    }
    const DecodedText page = TextFile::decode(*bytes);
    Dialogs::ScriptedBackend dialogs;

    // The module prepares the engine before anything of it is made; the bare view comes after.
    QElapsedTimer t;
    t.start();
    {
        HtmlEditor warm;
        QSignalSpy ready(&warm, &HtmlEditor::DocumentComplete);
        warm.LoadDocument(QStringLiteral("<p>warm</p>"), QString(), QStringLiteral("w.htm"));
        ready.wait(30000);
    }
    std::printf("engine start (once per run): %.0f ms\n", ms(t));
    std::printf("the engine alone showing the page: %.0f ms\n", bareLoad(path));

    QMainWindow source;
    source.resize(1000, 750);
    source.show();
    QString text = page.text;
    DesignerHost host;
    host.mainWindow = &source;
    host.programDir = QCoreApplication::applicationDirPath();
    host.sourceText = [&text] { return text; };
    host.documentPath = [&path] { return QFileInfo(path).absoluteFilePath(); };
    host.titleText = [&path] { return path; };
    host.documentEncoding = [&page] { return page.format.encoding; };
    host.putText = [&text](const QString& t) { text = t; };

    t.start();
    RoriMain* designer = RoriMain::open(host);
    QSignalSpy opened(designer, &RoriMain::opened);
    if (!opened.wait(60000)) {
        std::fprintf(stderr, "the designer did not open the page\n");
        return 1;
    }
    std::printf("designer on %lld characters: open until editable %.0f ms\n",
                static_cast<long long>(text.size()), ms(t));

    HtmlEditor* editor = designer->DHTMLEdit1;
    const char* words[] = {"공지사항", "version", "menu", "title", "footer"};
    std::vector<double> refreshes;
    for (int i = 0; i < 40; ++i) {
        HtmlEditor::FindRequest find;
        find.text = QString::fromUtf8(words[i % 5]);
        editor->findText(find);
        t.start();
        designer->refresh();
        refreshes.push_back(ms(t));
    }
    std::printf("refresh after a selection change: median %.2f ms (%zu runs)\n", median(refreshes),
                refreshes.size());

    std::vector<double> commands;
    for (int i = 0; i < 40; ++i) {
        HtmlEditor::FindRequest find;
        find.text = QString::fromUtf8(words[i % 5]);
        editor->findText(find);
        t.start();
        editor->ExecCommand(i % 2 ? DECMD_ITALIC : DECMD_BOLD, OLECMDEXECOPT_DONTPROMPTUSER);
        commands.push_back(ms(t));
    }
    std::printf("formatting command: median %.2f ms (%zu runs)\n", median(commands),
                commands.size());

    dialogs.answers.push_back(Dialogs::Answer::Yes);
    const QString before = text;
    t.start();
    designer->closeWithQuestion();
    std::printf("hand-back (Yes after an edit): %.0f ms, text %s\n", ms(t),
                text == before ? "unchanged (failed)" : "replaced");
    return 0;
}
