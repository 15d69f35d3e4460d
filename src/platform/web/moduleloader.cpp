// Loads libkorvelweb at the first use. Part of the platform library: it must not link the engine.
#include "testing.h"
#include "webmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QVBoxLayout>
#include <unistd.h>

// Exported by Qt GUI without a public declaration. The engine shares its textures through the
// application-wide share context, which Qt creates only when Qt::AA_ShareOpenGLContexts is set
// before the application object. Setting it there would create an OpenGL context at every
// start-up (tens of megabytes and a fifth of a second with a software renderer), for a program
// that may never show a page; so the context is created here, just before the engine is loaded.
// Without any share context the engine of Qt 6.4 crashes on its first page.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace korvel::web {

namespace {

struct LoaderState {
    bool tried = false;
    const ModuleApi* api = nullptr;
    QString reason;
    QString directory;
    const ModuleApi* testing = nullptr;
};

LoaderState& state() {
    static LoaderState s;
    return s;
}

void prepareEngine() {
    // The engine's sandbox refuses to start for the superuser; without this the program would
    // show no page at all when run as root.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Pages of one site share a page process: all local pages are one site, so a second preview
    // reuses the first one's process instead of starting another. Flags given by the user stay.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("process-per-") && !flags.contains("single-process")) {
        flags += flags.isEmpty() ? "--process-per-site" : " --process-per-site";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        !qt_gl_global_share_context()) {
        // Parented to the application: it must outlive every view. When no OpenGL is available
        // creation fails, and the engine then draws in software; it still needs the object.
        auto* context = new QOpenGLContext(QCoreApplication::instance());
        context->create();
        qt_gl_set_global_share_context(context);
    }
}

void load(LoaderState& s) {
    const QString path = QDir(moduleDirectory()).filePath(QLatin1String(kModuleFile));
    prepareEngine();
    QLibrary library(path);
    // Views and pages of the module live until the program ends; it is never unloaded.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        s.reason = library.errorString();
        return;
    }
    const auto entry = reinterpret_cast<EntryPoint>(library.resolve(kEntryPoint));
    if (!entry) {
        s.reason = QStringLiteral("%1 has no entry point %2").arg(path, QLatin1String(kEntryPoint));
        return;
    }
    const ModuleApi* api = entry();
    if (!api || api->abiVersion != kAbiVersion) {
        s.reason = QStringLiteral("%1 belongs to another build of the program").arg(path);
        return;
    }
    s.api = api;
}

} // namespace

const ModuleApi* module(QString* reason) {
    LoaderState& s = state();
    if (s.testing) return s.testing;
    if (!s.tried) {
        s.tried = true;
        load(s);
    }
    if (!s.api && reason) *reason = s.reason;
    return s.api;
}

void setModuleDirectory(const QString& directory) {
    state().directory = directory;
}

QString moduleDirectory() {
    const QString& set = state().directory;
    return set.isEmpty() ? QCoreApplication::applicationDirPath() : set;
}

void showEngineView(QWidget* component, QWidget* view, const QString& unavailableText) {
    auto* layout = new QVBoxLayout(component);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (view) {
        layout->addWidget(view);
        component->setFocusProxy(view);
        return;
    }
    auto* unavailable = new QLabel(component);
    unavailable->setObjectName(QStringLiteral("unavailable"));
    unavailable->setAlignment(Qt::AlignCenter);
    unavailable->setWordWrap(true);
    unavailable->setTextFormat(Qt::PlainText);
    unavailable->setText(unavailableText);
    layout->addWidget(unavailable);
}

void setModuleForTesting(const ModuleApi* api) {
    state().testing = api;
}

} // namespace korvel::web
