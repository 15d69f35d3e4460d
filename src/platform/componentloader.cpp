/*
 * Finds the shared library for a control class name, opens it once and asks it for a widget. The
 * library is looked up first in the user's "components" settings, then in a built-in table. The
 * library's DllGetClassObject entry returns a factory, which is called with the parent. Each
 * failure returns null and, when asked for, a reason.
 */
#include "componentloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QWidget>
#include <dlfcn.h>

namespace korvel::ComponentLoader {
namespace {

using GetClassObject = int (*)(const char*, void**);
using Factory = QWidget* (*)(QWidget*);

// Compared with DllGetClassObject's result only to choose between the two failure messages.
constexpr int kClassNotAvailable = int(0x80040111);

// Class names are compared without regard to case, as the registry does.
const QHash<QString, QString>& builtIn() {
    static const QHash<QString, QString> table{
        {QStringLiteral("ostracolourpicker.otxcolourpicker"), QStringLiteral("libtintbox5.so")}};
    return table;
}

// Libraries stay loaded for the life of the program: their widgets may outlive any caller.
QHash<QString, void*>& openLibraries() {
    static QHash<QString, void*> handles;
    return handles;
}

QString resolvePath(const QString& library) {
    // Relative library paths are taken from the application's directory.
    if (QFileInfo(library).isAbsolute()) return library;
    return QDir(QCoreApplication::applicationDirPath()).filePath(library);
}

} // namespace

QString libraryFor(const QString& className) {
    if (className.trimmed().isEmpty()) return {};
    QSettings registry(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "components");
    registry.beginGroup(QStringLiteral("Classes"));
    // The keys are scanned so the case of the class name does not matter; the first match with a
    // non-empty path wins, and an empty path falls through to the built-in table.
    for (const QString& key : registry.childKeys()) {
        if (key.compare(className, Qt::CaseInsensitive) == 0) {
            const QString path = registry.value(key).toString();
            if (!path.isEmpty()) return resolvePath(path);
        }
    }
    // The table keys are lower case, so the name is lowered before the lookup.
    const QString lib = builtIn().value(className.toLower());
    return lib.isEmpty() ? QString() : resolvePath(lib);
}

QWidget* create(const QString& className, QWidget* parent, QString* reason) {
    // reason may be null; it is then left untouched.
    auto fail = [&](const QString& why) -> QWidget* {
        if (reason) *reason = why;
        return nullptr;
    };
    const QString path = libraryFor(className);
    if (path.isEmpty()) return fail(QStringLiteral("Class %1 is not registered").arg(className));

    // Keyed by the resolved path, so the same library is opened only once.
    void* handle = openLibraries().value(path);
    if (!handle) {
        // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here instead
        // of during a later call; RTLD_LOCAL keeps the library's symbols out of the global
        // namespace.
        handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* err = dlerror();
            return fail(QStringLiteral("Cannot load %1: %2")
                            .arg(path, QString::fromLocal8Bit(err ? err : "")));
        }
        // The handle is never closed, so later calls reuse it.
        openLibraries().insert(path, handle);
    }
    auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) return fail(QStringLiteral("%1 is not a control library").arg(path));
    void* factory = nullptr;
    const QByteArray name = className.toUtf8();
    const int hr = getClassObject(name.constData(), &factory);
    // A nonzero result or a null factory both count as failure.
    if (hr != 0 || !factory)
        return fail(hr == kClassNotAvailable
                        ? QStringLiteral("Class %1 is not available in %2").arg(className, path)
                        : QStringLiteral("%1 refused to create %2").arg(path, className));
    // The factory pointer is called as a function that takes the parent and returns the new
    // widget.
    QWidget* widget = reinterpret_cast<Factory>(factory)(parent);
    if (!widget) return fail(QStringLiteral("%1 failed to create %2").arg(path, className));
    return widget;
}

} // namespace korvel::ComponentLoader
