// Manual demo host: loads libbillbrd32 by file name from the program folder (falling back to
// the build's program folder), creates two banner controls and shows them.
//   bannerhost [--serve served.gif] [inserted.gif ...]
// --serve starts a banner server on 127.0.0.1 in this process that announces one banner, the
// given GIF, to the first control and none to the second, which then shows the inserted GIFs.
// It loads the library's testing variant instead, whose online check can be told that this
// computer is online. BANNERHOST_SECONDS=n quits after n seconds.
#include "billbrd32.h"
#include "billbrd32_testing.h"
#include "loopserver.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool serve = argc > 2 && std::string(argv[1]) == "--serve";
    QLibrary lib(serve ? QStringLiteral(BANNER_TESTING_LIBRARY)
                       : QCoreApplication::applicationDirPath() + "/billbrd32");
    if (!lib.load()) {
        lib.setFileName(QStringLiteral(KORVEL_BIN_DIR "/billbrd32"));
        if (serve || !lib.load()) {
            std::fprintf(stderr, "cannot load billbrd32: %s\n", qPrintable(lib.errorString()));
            return 1;
        }
    }
    auto version = reinterpret_cast<decltype(&AdGetVersion)>(lib.resolve("AdGetVersion"));
    auto create = reinterpret_cast<decltype(&AdCreateControl)>(lib.resolve("AdCreateControl"));
    auto insert = reinterpret_cast<decltype(&AdInsertGIF)>(lib.resolve("AdInsertGIF"));
    auto release = reinterpret_cast<decltype(&AdReleaseControl)>(lib.resolve("AdReleaseControl"));
    auto state = reinterpret_cast<decltype(&AdGetState)>(lib.resolve("AdGetState"));
    auto offline = reinterpret_cast<decltype(&billbrd32_test_set_host_address)>(
        lib.resolve("billbrd32_test_set_host_address"));
    if (!version || !create || !insert || !release || !state) return 1;

    int first = 1;
    std::unique_ptr<LoopServer> server;
    if (serve) {
        std::ifstream f(argv[2], std::ios::binary);
        const std::string gif((std::istreambuf_iterator<char>(f)), {});
        server = std::make_unique<LoopServer>([gif](const std::string& path) {
            const bool served = path.find("?korvel.demo.served+") != std::string::npos;
            if (path.rfind("/cgi-bin/conreq?", 0) == 0)
                return std::optional<std::string>(served ? "<TITLE>1PLEXO</TITLE>\n"
                                                         : "<TITLE>0PLEXO</TITLE>\n");
            if (path.rfind("/cgi-bin/adreq?", 0) == 0)
                return std::optional<std::string>(
                    "<TITLE>20PLEXO</TITLE><A HREF=\"http://127.0.0.1/\"><IMG SRC=\"/b.gif\">\n");
            return std::optional<std::string>(gif);
        });
        qputenv("KORVELHTML_BANNER_SERVER", server->address().c_str());
        if (offline) offline("10.0.0.1"); // count as online: the server is on this computer anyway
        first = 3;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Billbrd32 %1").arg(version()));
    window.resize(520, 260);
    auto* label = new QLabel(&window);
    label->setGeometry(10, 220, 500, 30);
    window.show();

    if (!server && offline && !qEnvironmentVariableIsSet("KORVELHTML_BANNER_SERVER"))
        offline("127.0.0.1");
    BannerControl* served = create("korvel.demo.served", &window, 10, 10, 0, 0);
    BannerControl* local = create("korvel.demo.local", &window, 10, 140, 0, 0);
    for (int i = first; i < argc; ++i) {
        insert(local, argv[i], "http://127.0.0.1/");
        insert(served, argv[i], "http://127.0.0.1/");
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        label->setText(QStringLiteral("states: %1, %2").arg(state(served)).arg(state(local)));
    });
    tick.start(200);
    if (qEnvironmentVariableIsSet("BANNERHOST_SECONDS"))
        QTimer::singleShot(qEnvironmentVariableIntValue("BANNERHOST_SECONDS") * 1000, &app,
                           &QApplication::quit);
    int rc = app.exec();
    release(served);
    release(local);
    return rc;
}
