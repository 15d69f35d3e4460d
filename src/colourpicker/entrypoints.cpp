// The component-server entry points through which a host creates the picker and its property
// page by class name.
#include "library.h"
#include "propertypage.h"
#include "tintbox5.h"

#include <QSettings>
#include <QString>
#include <dlfcn.h>

namespace {

// These are the status codes returned across the C boundary, and only kOk means success.
constexpr int kOk = 0;
constexpr int kClassNotAvailable = int(0x80040111u);
constexpr int kRegistrationFailed = int(0x80040201u);
constexpr int kInvalidPointer = int(0x80004003u);

using Factory = QWidget* (*)(QWidget*);

QWidget* createPicker(QWidget* parent) {
    return new tintbox::otxColourPicker(parent);
}

QWidget* createPropertyPage(QWidget* parent) {
    return new tintbox::ppgClrPkrGeneral(parent);
}

// The classes a host may create, by the names it knows them by.
struct CreatableClass {
    const char* name;
    Factory factory;
};
constexpr CreatableClass kClasses[] = {
    {"OstraColourPicker.otxColourPicker", &createPicker},
    {"OstraColourPicker.ppgClrPkrGeneral", &createPropertyPage},
};

// dladdr on this file's own function finds the shared object holding it. An empty result makes
// DllRegisterServer fail without writing anything.
QString libraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&createPicker), &info) == 0 || !info.dli_fname) return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

// Sets (or, with an empty path, removes) every class's entry in the component registry.
int writeRegistry(const QString& path) {
    // Entries are keyed by class name under the Classes group, with the library path as the value.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KorvelHTML"),
                       QStringLiteral("components"));
    settings.beginGroup(QStringLiteral("Classes"));
    for (const CreatableClass& c : kClasses) {
        if (path.isEmpty())
            settings.remove(QString::fromLatin1(c.name));
        else
            settings.setValue(QString::fromLatin1(c.name), path);
    }
    settings.endGroup();
    // sync() flushes before status() is read, so a failed write reports kRegistrationFailed.
    settings.sync();
    return settings.status() == QSettings::NoError ? kOk : kRegistrationFailed;
}

} // namespace

extern "C" {

int DllRegisterServer(void) {
    const QString path = libraryPath();
    return path.isEmpty() ? kRegistrationFailed : writeRegistry(path);
}

int DllUnregisterServer(void) {
    return writeRegistry(QString());
}

int DllGetClassObject(const char* className, void** factory) {
    // The out pointer is cleared before any other check, so a failing call never leaves a stale
    // factory behind.
    if (!factory) return kInvalidPointer;
    *factory = nullptr;
    if (!className) return kClassNotAvailable;
    const QString wanted = QString::fromUtf8(className);
    for (const CreatableClass& c : kClasses) {
        // Names match regardless of case, so a lower-case request finds the same class.
        if (wanted.compare(QString::fromLatin1(c.name), Qt::CaseInsensitive) != 0) continue;
        *factory = reinterpret_cast<void*>(c.factory);
        return kOk;
    }
    return kClassNotAvailable;
}

int DllCanUnloadNow(void) {
    // Returns 0, which allows unloading, only when liveControlCount is zero. Any other count gives
    // 1.
    return tintbox::liveControlCount() == 0 ? 0 : 1;
}
}
