/*
 * WebBrowser is a widget around an engine object that the web module creates. The nested Host
 * receives the engine's callbacks and re-emits them as the view's signals, and it answers the
 * engine's dialogs with the program's own message and file boxes. The engine pointer stays null
 * when the module or its browser factory is missing, so every command checks it first and then
 * does nothing. Back and forward availability is cached in two flags, so CommandStateChange fires
 * only when one of them actually flips. urlFor is the single place where typed text becomes an
 * address.
 */
#include "webbrowser.h"

#include "dialogs.h"
#include "shell.h"

#include <QMetaMethod>

namespace korvel {

namespace {
const QString kAppTitle = QStringLiteral("Korvel HTML Editor");

// Local files and about:blank have no host, so their alerts carry the program title; a page served
// by a web host shows that host name instead.
QString dialogTitle(const QUrl& origin) {
    const QString host = origin.host();
    return host.isEmpty() ? kAppTitle : host;
}
} // namespace

// Receives the engine's events and turns them into the view's signals.
class WebBrowser::Host : public web::BrowserHost {
public:
    // The view owns this Host through m_host, so the reference is valid for the host's whole life.
    explicit Host(WebBrowser& view) : m_view(view) {}

    void statusTextChanged(const QString& text) override { emit m_view.StatusTextChange(text); }
    void progressChanged(int progress, int progressMax) override {
        emit m_view.ProgressChange(progress, progressMax);
    }
    void loadStarted() override { emit m_view.DownloadBegin(); }
    void navigationCommitted(const QUrl& url) override {
        emit m_view.NavigateComplete2(url.toString());
    }
    void loadFinished(const QUrl& url, bool ok) override {
        emit m_view.DownloadComplete();
        if (ok) emit m_view.DocumentComplete(url.toString());
    }
    // Each flag is compared with its cached value first, so a history change that leaves both
    // answers as they were emits nothing.
    void historyChanged() override {
        // Without an engine there is nothing to ask, and the cached flags keep their last values.
        if (!m_view.m_engine) return;
        const bool back = m_view.m_engine->canGoBack();
        const bool forward = m_view.m_engine->canGoForward();
        if (forward != m_view.m_canGoForward) {
            m_view.m_canGoForward = forward;
            emit m_view.CommandStateChange(CSC_NAVIGATEFORWARD, forward);
        }
        if (back != m_view.m_canGoBack) {
            m_view.m_canGoBack = back;
            emit m_view.CommandStateChange(CSC_NAVIGATEBACK, back);
        }
    }
    void titleChanged(const QString& title) override { emit m_view.TitleChange(title); }
    // isSignalConnected looks at the receivers connected right now, so connecting or disconnecting
    // NewWindow later changes the answer for the next request.
    bool newWindowRequested(const QUrl& url) override {
        if (!m_view.isSignalConnected(QMetaMethod::fromSignal(&WebBrowser::NewWindow)))
            return false;
        emit m_view.NewWindow(url.toString());
        return true;
    }

    void alert(const QUrl& origin, const QString& text) override {
        Dialogs::message(m_view.window(), text, dialogTitle(origin), Dialogs::Icon::Warning,
                         Dialogs::Buttons::Ok);
    }
    bool confirm(const QUrl& origin, const QString& text) override {
        return Dialogs::message(m_view.window(), text, dialogTitle(origin), Dialogs::Icon::Question,
                                Dialogs::Buttons::OkCancel) == Dialogs::Answer::Ok;
    }
    // At most one file comes back, whatever multiple says. The first previously chosen file is
    // offered as the starting name, and cancelling yields an empty list.
    QStringList chooseFiles(bool multiple, const QStringList& oldFiles,
                            const QStringList& acceptedTypes) override {
        Q_UNUSED(multiple);
        Q_UNUSED(acceptedTypes);
        Dialogs::FileRequest request;
        request.title = QStringLiteral("열기");
        request.filter = QStringLiteral("모든 파일(*.*)|*.*");
        if (!oldFiles.isEmpty()) request.fileName = oldFiles.constFirst();
        const QString chosen = Dialogs::openFile(m_view.window(), request);
        return chosen.isEmpty() ? QStringList() : QStringList{chosen};
    }

    // Nothing leaves the program unless the user answers Yes. The readable form of the address is
    // what the user sees, and the full string is what goes to the shell.
    void openExternally(const QUrl& url) override {
        const QString text = url.toDisplayString();
        const Dialogs::Answer answer = Dialogs::message(
            m_view.window(), QStringLiteral("이 주소는 다른 프로그램이 엽니다. 열까요?\n\n") + text,
            kAppTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Answer::Yes) Shell::open(url.toString());
    }

private:
    WebBrowser& m_view;
};

namespace {
web::PageOptions pageOptions(bool pageScripts, bool still) {
    web::PageOptions options;
    options.pageScripts = pageScripts;
    options.still = still;
    return options;
}
} // namespace

// Both public constructors delegate to the private one. This one keeps still off and takes the
// script switch from the caller.
WebBrowser::WebBrowser(QWidget* parent, bool pageScripts)
    : WebBrowser(parent, pageOptions(pageScripts, false)) {}

// A still picture always runs with page scripts off and still on.
WebBrowser::WebBrowser(QWidget* parent, Still) : WebBrowser(parent, pageOptions(false, true)) {}

// m_host is built in the initialiser list, so the pointer handed to createBrowser is already
// valid. When module loading fails, reason holds the explanation and showEngineView receives a
// null widget together with that text.
WebBrowser::WebBrowser(QWidget* parent, const web::PageOptions& options)
    : QWidget(parent), m_host(std::make_unique<Host>(*this)) {
    QString reason;
    const web::ModuleApi* api = web::module(&reason);
    if (api && api->createBrowser) m_engine = api->createBrowser(this, m_host.get(), options);
    web::showEngineView(this, m_engine ? m_engine->widget() : nullptr,
                        QStringLiteral("웹 페이지를 보여 줄 수 없습니다.\n") + reason);
}

WebBrowser::~WebBrowser() {
    // The engine reports to the host until it is gone; delete it while both still exist.
    delete m_engine;
    // Setting the pointer to null leaves the later members, the host included, seeing no engine
    // while they are destroyed.
    m_engine = nullptr;
}

QUrl WebBrowser::urlFor(const QString& target) {
    const QString text = target.trimmed();
    if (text.isEmpty()) return {};
    if (text.startsWith(QLatin1Char('/'))) return QUrl::fromLocalFile(text);
    static const QStringList known = {QStringLiteral("http"),   QStringLiteral("https"),
                                      QStringLiteral("ftp"),    QStringLiteral("file"),
                                      QStringLiteral("about"),  QStringLiteral("data"),
                                      QStringLiteral("mailto"), QStringLiteral("view-source")};
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon > 0) {
        const QString scheme = text.left(colon).toLower();
        // Scripts typed as addresses would run inside whatever page is shown.
        if (scheme == QLatin1String("javascript")) return {};
        // A listed scheme is taken as written, in tolerant mode; if it is still invalid, the
        // result is empty rather than a guess.
        if (known.contains(scheme)) {
            const QUrl url(text, QUrl::TolerantMode);
            return url.isValid() ? url : QUrl();
        }
    }
    const QUrl guessed = QUrl::fromUserInput(text);
    return guessed.isValid() ? guessed : QUrl();
}

void WebBrowser::Navigate(const QString& target) {
    if (!m_engine) return;
    const QUrl url = urlFor(target);
    // urlFor returns an empty address for blank text, for javascript: and for anything invalid.
    if (url.isEmpty()) return;
    m_engine->navigate(url);
}

void WebBrowser::setPageFolder(const QString& folder) {
    // With no engine the folder is dropped, not kept for later.
    if (m_engine) m_engine->setPageFolder(folder);
}

void WebBrowser::GoBack() {
    if (m_engine && m_engine->canGoBack()) m_engine->goBack();
}

void WebBrowser::GoForward() {
    if (m_engine && m_engine->canGoForward()) m_engine->goForward();
}

void WebBrowser::Stop() {
    if (m_engine && m_engine->isLoading()) m_engine->stop();
}

void WebBrowser::Refresh() {
    // Nothing shown yet: there is nothing to load again.
    if (m_engine && !m_engine->url().isEmpty()) m_engine->reload();
}

bool WebBrowser::CanGoBack() const {
    return m_engine && m_engine->canGoBack();
}

bool WebBrowser::CanGoForward() const {
    return m_engine && m_engine->canGoForward();
}

bool WebBrowser::Busy() const {
    return m_engine && m_engine->isLoading();
}

QString WebBrowser::LocationURL() const {
    return m_engine ? m_engine->url().toString() : QString();
}

QString WebBrowser::LocationName() const {
    return m_engine ? m_engine->title() : QString();
}

// Without an engine, done is still called, at once and with an invalid value, so a caller waiting
// on it always gets an answer.
void WebBrowser::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
    if (!m_engine) {
        if (done) done(QVariant());
        return;
    }
    m_engine->runScript(script, std::move(done));
}

} // namespace korvel
