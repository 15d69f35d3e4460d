#pragma once
// The contract between the editor and libkorvelweb, the module that holds everything built on the
// web engine. The editor never links the engine: a plain start-up must not pay for it. The module
// is loaded from the program folder at the first use, and the two sides meet only through the
// plain interfaces below. They use nothing but Qt's own types, so neither side needs the other's
// symbols and the module links no library of the editor.
//
// Every component the module offers is created by one factory in ModuleApi. A new component
// (the HTML editing surface next) appends its factory there, gets its own engine and host
// interfaces here, and raises kAbiVersion, so that a module left over from an older build is
// refused instead of called through the wrong table.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace korvel::web {

inline constexpr int kAbiVersion = 1;
// The module's one exported function: extern "C" const ModuleApi* korvelWebModule();
inline constexpr char kEntryPoint[] = "korvelWebModule";
inline constexpr char kModuleFile[] = "libkorvelweb.so";

// Local files are shown through a scheme of our own rather than as file addresses. The engine
// either lets a local page read every other local file (its frames, its requests) or loads none of
// a page's pictures and style sheets; under this scheme each page is a world of its own that can
// show the files it refers to but read none of them, and no page from the web can reach it. Views
// take and report file addresses; only the pages themselves see the scheme.
inline constexpr char kLocalScheme[] = "korvel-file";

inline bool isLocalPageUrl(const QUrl& url) {
    return url.scheme() == QLatin1String(kLocalScheme);
}
// file:///a/b.htm -> korvel-file:///a/b.htm; any other address as it is.
inline QUrl localPageUrl(const QUrl& url) {
    if (!url.isLocalFile()) return url;
    QUrl local = url;
    local.setScheme(QLatin1String(kLocalScheme));
    local.setHost(QString());
    return local;
}
// korvel-file:///a/b.htm -> file:///a/b.htm; any other address as it is.
inline QUrl fileUrlOf(const QUrl& url) {
    if (!isLocalPageUrl(url)) return url;
    QUrl file = url;
    file.setScheme(QStringLiteral("file"));
    return file;
}

// What the pages of a view may do. Every view uses the module's one safe profile: local
// documents cannot read other files or remote addresses, whatever is chosen here.
struct PageOptions {
    // false: the page's own scripts do not run. Our scripts run in a world of their own and are
    // not affected.
    bool pageScripts = true;
};

// What a page asks of the user. The host answers through the editor's dialogs, so that message
// boxes and file choosers look like the rest of the program and tests can answer them.
class PageDialogs {
public:
    virtual void alert(const QUrl& origin, const QString& text) = 0;
    virtual bool confirm(const QUrl& origin, const QString& text) = 0;
    // Files for an upload field; empty when cancelled.
    virtual QStringList chooseFiles(bool multiple, const QStringList& oldFiles,
                                    const QStringList& acceptedTypes) = 0;

protected:
    ~PageDialogs() = default;
};

// Events of a browser view, reported to the widget that hosts it.
class BrowserHost : public PageDialogs {
public:
    virtual void statusTextChanged(const QString& text) = 0;
    // progress out of progressMax; 0 once nothing is loading.
    virtual void progressChanged(int progress, int progressMax) = 0;
    virtual void loadStarted() = 0;
    // The view committed to a new address (a document, an error page or an anchor).
    virtual void navigationCommitted(const QUrl& url) = 0;
    // A load ended, finished, failed or stopped.
    virtual void loadFinished(const QUrl& url, bool ok) = 0;
    // Going back or forward may have become possible or impossible.
    virtual void historyChanged() = 0;
    virtual void titleChanged(const QString& title) = 0;

protected:
    ~BrowserHost() = default;
};

// A browser view. Deleting it deletes its widget.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    virtual QWidget* widget() = 0;
    virtual void navigate(const QUrl& url) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // Runs a script of ours in our own world; done gets its result (an invalid value on error).
    virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// The module's factories.
struct ModuleApi {
    int abiVersion = kAbiVersion;
    BrowserEngine* (*createBrowser)(QWidget* parent, BrowserHost* host,
                                    const PageOptions& options) = nullptr;
};

using EntryPoint = const ModuleApi* (*)();

// The editor's side: the module, loaded at the first call and kept for the life of the program;
// nullptr (and the reason) when it cannot be loaded. The engine is prepared before the load so
// that it can start inside a running application (see moduleloader.cpp).
const ModuleApi* module(QString* reason = nullptr);
// Where the module is looked for; the program folder unless set. For programs that do not live
// in the program folder (tests, benchmarks).
void setModuleDirectory(const QString& directory);
QString moduleDirectory();

} // namespace korvel::web
