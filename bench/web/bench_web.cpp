// The web windows' costs.
//
//   bench_web [page]     (default: the shared 1 MB HTML file)
//
// Prints:
// - the start-up as the program runs it (splash, settings, main window, start document): its time,
//   the memory in use afterwards, and whether the web engine, OpenGL or the transfer library is
//   mapped into the process (none may be: they belong to the first page shown or fetched);
// - the first preview of the page until it has loaded (the engine starts here) and a second one;
// - reading a 5 MB page from a loopback server: the fetch alone and the whole import, with the
//   longest time the GUI thread did not get to run its timers meanwhile.
#include "loopbackhttp.h"
#include "platform/codepage.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "platform/scripteddialogs.h"
#include "platform/transfer.h"
#include "platform/web/webmodule.h"
#include "platform/webbrowser.h"
#include "shell/mainwindow.h"
#include "shell/previewer.h"
#include "shell/startup.h"
#include "shell/webcommands.h"
#include "shell/webopen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace korvel;

namespace {

QByteArray procFile(const char* name) {
    QFile f(QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

long rssKb() {
    for (const QByteArray& line : procFile("/proc/self/status").split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void printMapped(const char* when) {
    const QByteArray maps = procFile("/proc/self/maps");
    std::printf("  %s: RSS %ld KB; web engine %s, an OpenGL driver %s, libcurl %s\n", when, rssKb(),
                maps.contains("libQt6WebEngineCore") ? "MAPPED" : "not mapped",
                maps.contains("_dri.so") || maps.contains("libGLX_mesa") ? "MAPPED" : "not mapped",
                maps.contains("libcurl") ? "MAPPED" : "not mapped");
}

// Measures how long the GUI thread goes without running a 5 ms timer.
class PauseMeter {
public:
    PauseMeter() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop() {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// The server answers from a thread of its own, so that its work does not count as the GUI's.
class ServerThread : public QThread {
public:
    explicit ServerThread(QByteArray page) : m_page(std::move(page)) {}
    QString url;

    void startAndWait() {
        start();
        m_ready.acquire();
    }

protected:
    void run() override {
        LoopbackHttp server;
        server.page("/big", m_page, "text/html");
        url = server.url("/big");
        m_ready.release();
        exec();
    }

private:
    QByteArray m_page;
    QSemaphore m_ready;
};

QByteArray bigPage(qsizetype size) {
    const QByteArray row = "<tr><td class=\"n\">" +
                           CodePage::encode949(QStringLiteral("가나다라 마바사 아자차카 타파하")) +
                           "</td><td><a href=\"page.htm?id=1\">link</a> &amp; text</td></tr>\r\n";
    QByteArray page = "<html><head><title>big</title></head><body><table>\r\n";
    while (page.size() < size)
        page += row;
    return page + "</table></body></html>\r\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer launch;
    launch.start();
    QApplication app(argc, argv);
    const QString programDir = QStringLiteral(KORVEL_BIN_DIR);
    web::setModuleDirectory(programDir);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : QStringLiteral(KORVEL_BENCH_DATA "/html_1MB.html");
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "no such page: %s\n", qPrintable(path));
        return 1;
    }

    // Start-up, as the program runs it.
    std::unique_ptr<Form1> form;
    {
        Start splash(QString(), programDir);
        QObject::connect(&splash, &Start::started, [&](Form1* f) { form.reset(f); });
        splash.show();
        while (!form)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
    }
    std::printf("start-up until the main window is ready: %.1f ms (the splash's 100 ms included)\n",
                double(launch.nsecsElapsed()) / 1e6);
    printMapped("after start-up");
    CommandMap commands;
    bindWebCommands(commands, *form);
    printMapped("after binding the web commands");

    Dialogs::ScriptedBackend dialogs;
    form->document().openAt(path);
    std::printf("\npreview of %s (%lld characters)\n", qPrintable(QFileInfo(path).fileName()),
                (long long)form->Text1->textLength());
    QElapsedTimer clock;
    double loaded = -1;
    double made = -1;
    dialogs.onModal = [&](QDialog* dialog) {
        auto* window = qobject_cast<PreViewer*>(dialog);
        if (!window) return int(QDialog::Rejected);
        made = double(clock.nsecsElapsed()) / 1e6;
        window->show();
        QEventLoop wait;
        QObject::connect(window->WebBrowser1, &WebBrowser::DownloadComplete, &wait,
                         &QEventLoop::quit);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        wait.exec();
        loaded = double(clock.nsecsElapsed()) / 1e6;
        return int(QDialog::Rejected);
    };
    for (const char* which : {"first (the engine starts)", "second", "third"}) {
        clock.start();
        commands.run(QStringLiteral("T1"));
        std::printf("  %s preview until loaded: %.0f ms (the window with its view ready after "
                    "%.0f ms)\n",
                    which, loaded, made);
    }
    printMapped("after the previews");

    // Reading a page.
    ServerThread server(bigPage(5 * 1024 * 1024));
    server.startAndWait();
    std::printf("\nreading a 5 MB page from a loopback server\n");
    PauseMeter pauses;
    {
        Transfer transfer;
        pauses.start();
        clock.start();
        const TransferResult result = transfer.fetch(server.url);
        const double fetched = double(clock.nsecsElapsed()) / 1e6;
        const qint64 longest = pauses.stop();
        std::printf("  fetch and decoding: %.0f ms for %lld bytes (%s, %lld characters), longest "
                    "GUI pause %lld ms\n",
                    fetched, (long long)result.body.size(), result.ok() ? "ok" : "FAILED",
                    (long long)result.text().size(), (long long)longest);
    }
    form->Text1->SetText(QString());
    double importMs = -1;
    qint64 importPause = -1;
    dialogs.onModal = [&](QDialog* dialog) {
        auto* window = qobject_cast<WebOpen*>(dialog);
        if (!window) return int(QDialog::Rejected);
        window->show();
        window->Text1->setText(server.url);
        QEventLoop wait;
        QObject::connect(window, &QDialog::finished, &wait, &QEventLoop::quit);
        pauses.start();
        clock.start();
        window->Command1->click();
        wait.exec();
        importMs = double(clock.nsecsElapsed()) / 1e6;
        importPause = pauses.stop();
        return window->result();
    };
    commands.run(QStringLiteral("F5"));
    std::printf("  whole import until the text is in the document: %.0f ms (%lld characters), "
                "longest GUI pause %lld ms (the insertion)\n",
                importMs, (long long)form->Text1->textLength(), (long long)importPause);

    server.quit();
    server.wait();
    form.reset();
    return 0;
}
