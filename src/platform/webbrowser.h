#pragma once
// The web-browser view: shows a page from a file path or an address, with history, loading
// commands and the events windows follow (status text, progress, download and navigation
// complete). The engine lives in a module of its own that is loaded by the first view created,
// so that a program that never shows a page never loads it.
#include "web/webmodule.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

namespace korvel {

class WebBrowser : public QWidget {
    Q_OBJECT
public:
    // Commands of CommandStateChange.
    enum Command { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

    // pageScripts false: the page's own scripts do not run.
    explicit WebBrowser(QWidget* parent = nullptr, bool pageScripts = true);
    // A still picture of a page (previews of templates and files): no scripts, no request but
    // for the page and the pictures beside it, no navigation but Navigate's.
    struct Still {};
    WebBrowser(QWidget* parent, Still);
    ~WebBrowser() override;

    // A file path, an address ("www.example.com" reads as http), or "about:blank". Empty text
    // changes nothing.
    void Navigate(const QString& target);
    // The next local page navigated to may show the files of this folder besides its own folder's
    // (a preview written elsewhere than the document it shows).
    void setPageFolder(const QString& folder);
    // History and loading commands; one that is not possible at the moment changes nothing.
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();

    bool CanGoBack() const;
    bool CanGoForward() const;
    bool Busy() const;
    // The address of the page shown; a local file as its file address. Empty before the first
    // navigation.
    QString LocationURL() const;
    QString LocationName() const; // the page's title

    // Runs a script of ours in a world apart from the page's own scripts (which may be off); done
    // receives its result on the GUI thread, or an invalid value.
    void RunScript(const QString& script, std::function<void(const QVariant&)> done = {});

    // false when the engine could not be started; the view then shows why and does nothing.
    bool isAvailable() const { return m_engine != nullptr; }

    // How Navigate reads its text.
    static QUrl urlFor(const QString& target);

signals:
    void StatusTextChange(const QString& text);
    // progress of progressMax (100); 0 once nothing is loading.
    void ProgressChange(int progress, int progressMax);
    void DownloadBegin();
    // Every load ends with it: finished, failed or stopped.
    void DownloadComplete();
    void NavigateComplete2(const QString& url);
    // The document finished loading.
    void DocumentComplete(const QString& url);
    void CommandStateChange(int command, bool enable);
    void TitleChange(const QString& title);
    // The user opened a new window from the page (a link with a target, a click that runs
    // window.open). Connected, the view stays on its page and the receiver shows the address;
    // unconnected, the view shows it itself.
    void NewWindow(const QString& url);

private:
    WebBrowser(QWidget* parent, const web::PageOptions& options);

    class Host;
    std::unique_ptr<Host> m_host;
    web::BrowserEngine* m_engine = nullptr;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
};

} // namespace korvel
