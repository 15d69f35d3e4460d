// A host program of its own, for what only a whole process shows: it loads the shipped picker
// by file name and class name, runs its own main loop, and prints what it saw.
//   pickerhost quit-with-palette-open
//     Opens the drop-down palette and quits the application while the palette is open. Prints
//     "quit" followed by what the picker reported once the main loop has returned.
#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Factory = QWidget* (*)(QWidget*);

QWidget* createPicker(QWidget* parent) {
    void* lib = dlopen(KORVEL_BIN_DIR "/libtintbox5.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    auto getClassObject =
        reinterpret_cast<int (*)(const char*, void**)>(dlsym(lib, "DllGetClassObject"));
    void* factory = nullptr;
    if (!getClassObject || getClassObject("OstraColourPicker.otxColourPicker", &factory) != 0 ||
        !factory)
        return nullptr;
    return reinterpret_cast<Factory>(factory)(parent);
}

QWidget* visiblePalette(QWidget* picker) {
    auto* pal = picker->findChild<QWidget*>(QStringLiteral("frmPalette"));
    return pal && pal->isVisible() ? pal : nullptr;
}

// Calls `act` from the main loop once `ready` holds (polled, with a bound).
void whenTrue(std::function<bool()> ready, std::function<void()> act) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!ready() && !clock->hasExpired(10000)) return;
        timer->deleteLater();
        timer->stop();
        act();
    });
    timer->start(5);
}

int quitWithPaletteOpen(QWidget* picker) {
    QSignalSpy changes(picker, SIGNAL(Change(int)));
    bool forceClickReturned = false;
    bool openAtQuit = false;
    QTimer::singleShot(0, picker, [&] {
        QMetaObject::invokeMethod(picker, "ForceClick");
        forceClickReturned = true;
    });
    whenTrue([&] { return visiblePalette(picker) != nullptr; },
             [&] {
                 openAtQuit = visiblePalette(picker) != nullptr;
                 QApplication::quit();
             });
    const int rc = QApplication::exec();
    std::printf("quit rc=%d open-at-quit=%d force-click-returned=%d changes=%d colour=%06x "
                "palette-visible=%d\n",
                rc, int(openAtQuit), int(forceClickReturned), int(changes.count()),
                picker->property("Color").toInt(), int(visiblePalette(picker) != nullptr));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QWidget host;
    host.resize(300, 200);
    QWidget* picker = createPicker(&host);
    if (!picker) {
        const char* why = dlerror();
        std::fprintf(stderr, "cannot create the picker: %s\n", why ? why : "no factory");
        return 1;
    }
    picker->setGeometry(20, 20, 80, 22);
    host.show();
    // The host's other windows: quitting closes them all, in no set order.
    std::vector<std::unique_ptr<QWidget>> others;
    for (int i = 0; i < 15; ++i) {
        others.push_back(std::make_unique<QWidget>());
        others.back()->resize(100, 80);
        others.back()->show();
    }
    if (std::strcmp(argv[1], "quit-with-palette-open") == 0) return quitWithPaletteOpen(picker);
    return 2;
}
