// The component-server entry points through which a host creates the picker by class name.
#include "library.h"
#include "tintbox5.h"

#include <QSettings>
#include <QString>
#include <dlfcn.h>

namespace {

constexpr const char* kClassName = "OstraColourPicker.otxColourPicker";
constexpr int kOk = 0;
constexpr int kClassNotAvailable = int(0x80040111u);
constexpr int kRegistrationFailed = int(0x80040201u);
constexpr int kInvalidPointer = int(0x80004003u);

QWidget* createPicker(QWidget* parent) {
    return new tintbox::otxColourPicker(parent);
}

QString libraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&createPicker), &info) == 0 || !info.dli_fname) return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

extern "C" {

int DllRegisterServer(void) {
    const QString path = libraryPath();
    if (path.isEmpty()) return kRegistrationFailed;
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KorvelHTML"),
                       QStringLiteral("components"));
    settings.beginGroup(QStringLiteral("Classes"));
    settings.setValue(QString::fromLatin1(kClassName), path);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError ? kOk : kRegistrationFailed;
}

int DllUnregisterServer(void) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KorvelHTML"),
                       QStringLiteral("components"));
    settings.beginGroup(QStringLiteral("Classes"));
    settings.remove(QString::fromLatin1(kClassName));
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError ? kOk : kRegistrationFailed;
}

int DllGetClassObject(const char* className, void** factory) {
    if (!factory) return kInvalidPointer;
    *factory = nullptr;
    if (!className || QString::fromUtf8(className).compare(QString::fromLatin1(kClassName),
                                                           Qt::CaseInsensitive) != 0)
        return kClassNotAvailable;
    using Factory = QWidget* (*)(QWidget*);
    Factory f = &createPicker;
    *factory = reinterpret_cast<void*>(f);
    return kOk;
}

int DllCanUnloadNow(void) {
    return tintbox::liveControlCount() == 0 ? 0 : 1;
}
}
