// Manual demo host: loads libbillbrd32 by file name from the program folder (falling back to
// the build's program folder), creates two banner controls and shows them.
//   bannerhost [inserted.gif ...]
// With KORVELHTML_BANNER_SERVER set, the first control asks that server for banners; the
// second always shows the inserted images.
#include "billbrd32.h"
#include "billbrd32_testing.h"

#include <QApplication>
#include <QLabel>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLibrary lib(QCoreApplication::applicationDirPath() + "/billbrd32");
    if (!lib.load()) {
        lib.setFileName(QStringLiteral(KORVEL_BIN_DIR "/billbrd32"));
        if (!lib.load()) {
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

    QWidget window;
    window.setWindowTitle(QStringLiteral("Billbrd32 %1").arg(version()));
    window.resize(520, 220);
    auto* label = new QLabel(&window);
    label->setGeometry(10, 180, 500, 30);
    window.show();

    BannerControl* served = create("korvel.html_wns.v1_0.int", &window, 10, 10, 0, 0);
    if (offline && !qEnvironmentVariableIsSet("KORVELHTML_BANNER_SERVER")) offline("127.0.0.1");
    BannerControl* local = create("korvel.html_wns.v1_0.int", &window, 10, 90, 0, 0);
    for (int i = 1; i < argc; ++i) {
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
