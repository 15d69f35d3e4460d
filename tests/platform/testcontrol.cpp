// A minimal control library: one class, "KorvelTest.Label", that creates a QLabel.
#include <QLabel>
#include <cstring>

namespace {
// Counts labels that have been created and not yet destroyed. DllCanUnloadNow reports 1 while any
// of them is alive.
int alive = 0;

QWidget* createLabel(QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("test control"), parent);
    label->setObjectName(QStringLiteral("TestLabel"));
    ++alive;
    QObject::connect(label, &QObject::destroyed, [] { --alive; });
    return label;
}
} // namespace

extern "C" {
// Registering and unregistering do nothing and report success.
__attribute__((visibility("default"))) int DllRegisterServer(void) {
    return 0;
}
__attribute__((visibility("default"))) int DllUnregisterServer(void) {
    return 0;
}
__attribute__((visibility("default"))) int DllGetClassObject(const char* className,
                                                             void** factory) {
    // Only "KorvelTest.Label", in any letter case, gets a factory. Null arguments or other names
    // return the nonzero code and leave *factory untouched.
    if (!className || !factory || strcasecmp(className, "KorvelTest.Label") != 0)
        return int(0x80040111);
    *factory = reinterpret_cast<void*>(&createLabel);
    return 0;
}
__attribute__((visibility("default"))) int DllCanUnloadNow(void) {
    return alive == 0 ? 0 : 1;
}
}
