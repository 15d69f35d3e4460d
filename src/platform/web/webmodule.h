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
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>

class QPrinter;
class QWidget;

namespace korvel::web {

inline constexpr int kAbiVersion = 3;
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
    // A still picture of a page (the wizard's previews): no scripts, no request beyond the page
    // and the pictures beside it, and no navigation but the ones the program asks for.
    bool still = false;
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
    // A link to an address the view does not show itself (mailto:, other programs' schemes):
    // the host asks the user before handing it to the desktop.
    virtual void openExternally(const QUrl& url) = 0;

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
    // The user opened a new window (a click on a link with a target, a script run by a click).
    // false: the host shows no other window; the view shows the address itself.
    virtual bool newWindowRequested(const QUrl& url) = 0;

protected:
    ~BrowserHost() = default;
};

// A browser view. Deleting it deletes its widget.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    virtual QWidget* widget() = 0;
    virtual void navigate(const QUrl& url) = 0;
    // The folder whose files the next page navigated to may show besides its own folder's (a
    // preview written elsewhere than the document it shows). Empty: none.
    virtual void setPageFolder(const QString& folder) { Q_UNUSED(folder); }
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

// The HTML editing surface. Its page comes from memory under a scheme of its own (kDesignScheme):
// relative addresses resolve against a folder given with the page, the page's own scripts never
// run, and after the first load it never navigates, opens windows or reaches remote addresses.
// Editing goes through our own code in its own world (see htmleditorview.cpp); the editing
// commands are those of editcommands.h.
inline constexpr char kDesignScheme[] = "korvel-design";

// Events of an editing surface, reported to the widget that hosts it.
class EditorHost {
public:
    // The page given to loadDocument is ready for editing (ok), or could not be shown.
    virtual void documentComplete(bool ok) = 0;
    // The selection or the content changed. Reported once for a burst of changes.
    virtual void displayChanged() = 0;
    // A mouse button went down in the document.
    virtual void clicked() = 0;
    // The user asked for the context menu (right button, menu key) at this global position.
    virtual void contextMenuRequested(const QPoint& globalPos) = 0;

protected:
    ~EditorHost() = default;
};

// An editing surface. Deleting it deletes its widget. Every answer arrives through done on the
// GUI thread, exactly once, or never when the surface is deleted first; an invalid QVariant means
// the operation failed.
class EditorEngine {
public:
    using Done = std::function<void(const QVariant&)>;

    virtual ~EditorEngine() = default;
    virtual QWidget* widget() = 0;
    // Shows html as the page pageName in folder (both may be empty: then no relative address
    // resolves to a file). documentComplete follows.
    virtual void loadDocument(const QString& html, const QString& folder,
                              const QString& pageName) = 0;
    // Runs an editing command (editcommands.h) with its input; done gets the command's value
    // (the query commands) or true, false when the command could not be applied.
    virtual void execCommand(int command, const QVariant& input, Done done) = 0;
    // One round trip for the state of the selection: done gets a QVariantMap with "status" (a
    // QVariantMap from each command of statusOf, as a decimal string, to its status) and "value"
    // (the value of each command of valueOf whose status is enabled or more).
    virtual void queryState(const QList<int>& statusOf, const QList<int>& valueOf, Done done) = 0;
    // The document serialised: done gets a QVariantMap with "html" (the doctype as the page wrote
    // it, then the document; lines end in LF) and "edited" (false while the document is as it
    // was loaded).
    virtual void documentHtml(Done done) = 0;
    // Replaces the selection with markup exactly as written; done gets true when it was placed.
    virtual void pasteHtml(const QString& markup, Done done) = 0;
    // Marks for elements that show nothing; never part of the serialised document.
    virtual void setShowDetails(bool show) = 0;
    // Prints the page; done gets whether it was printed.
    virtual void print(QPrinter* printer, std::function<void(bool)> done) = 0;
};

// The module's factories.
struct ModuleApi {
    int abiVersion = kAbiVersion;
    BrowserEngine* (*createBrowser)(QWidget* parent, BrowserHost* host,
                                    const PageOptions& options) = nullptr;
    EditorEngine* (*createEditor)(QWidget* parent, EditorHost* host) = nullptr;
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

// Fills a component's widget with the view its engine made, or, with no engine, with a label that
// says why the component stays empty: the rest of the program goes on without it.
void showEngineView(QWidget* component, QWidget* view, const QString& unavailableText);

} // namespace korvel::web
