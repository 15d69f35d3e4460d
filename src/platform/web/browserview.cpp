#include "browserview.h"

#include "webprofile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <utility>

namespace korvel::web {

namespace {

const int kStartProgress = 10;

// The engine's own captions are English; the menus of this program are Korean.
void translateActions(QWebEnginePage* page) {
    struct Caption {
        QWebEnginePage::WebAction action;
        const char16_t* text;
    };
    static const Caption captions[] = {
        {QWebEnginePage::Back, u"뒤로(&B)"},
        {QWebEnginePage::Forward, u"앞으로(&F)"},
        {QWebEnginePage::Stop, u"중지(&S)"},
        {QWebEnginePage::Reload, u"새로 고침(&R)"},
        {QWebEnginePage::ReloadAndBypassCache, u"새로 고침(&R)"},
        {QWebEnginePage::Cut, u"잘라내기(&T)"},
        {QWebEnginePage::Copy, u"복사(&C)"},
        {QWebEnginePage::Paste, u"붙여넣기(&P)"},
        {QWebEnginePage::PasteAndMatchStyle, u"서식 없이 붙여넣기"},
        {QWebEnginePage::Undo, u"실행 취소(&U)"},
        {QWebEnginePage::Redo, u"다시 실행(&E)"},
        {QWebEnginePage::SelectAll, u"모두 선택(&A)"},
        {QWebEnginePage::Unselect, u"선택 해제"},
        {QWebEnginePage::OpenLinkInThisWindow, u"링크 열기(&O)"},
        {QWebEnginePage::CopyLinkToClipboard, u"링크 주소 복사(&L)"},
        {QWebEnginePage::CopyImageToClipboard, u"그림 복사(&Y)"},
        {QWebEnginePage::CopyImageUrlToClipboard, u"그림 주소 복사(&I)"},
        {QWebEnginePage::CopyMediaUrlToClipboard, u"미디어 주소 복사"},
        {QWebEnginePage::ToggleMediaPlayPause, u"재생/일시 정지"},
        {QWebEnginePage::ToggleMediaMute, u"소리 끄기/켜기"},
        {QWebEnginePage::ToggleMediaLoop, u"반복 재생"},
        {QWebEnginePage::ToggleMediaControls, u"컨트롤 보이기"},
        {QWebEnginePage::ViewSource, u"소스 보기(&V)"},
    };
    for (const Caption& caption : captions)
        if (QAction* action = page->action(caption.action))
            action->setText(QString::fromUtf16(caption.text));
}

// Addresses the view shows itself; any other scheme belongs to another program.
bool shownHere(const QUrl& url) {
    static const QStringList schemes = {QStringLiteral("http"),
                                        QStringLiteral("https"),
                                        QStringLiteral("ftp"),
                                        QStringLiteral("file"),
                                        QString::fromLatin1(kLocalScheme),
                                        QStringLiteral("about"),
                                        QStringLiteral("data"),
                                        QStringLiteral("blob"),
                                        QStringLiteral("javascript"),
                                        QStringLiteral("view-source")};
    return schemes.contains(url.scheme().toLower());
}

// A still page shows the page and the pictures beside it: nothing else is fetched.
class StillGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const QUrl top = info.firstPartyUrl();
        bool allowed = false;
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            allowed = isLocalPageUrl(url) || url.scheme() == QLatin1String("about");
        else if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage)
            allowed = isLocalPageUrl(url) && isLocalPageUrl(top) && isInFolderOf(url, top);
        if (!allowed) info.block(true);
    }
};

} // namespace

BrowserPage::BrowserPage(BrowserHost* host, const PageOptions& options, QObject* parent)
    : QWebEnginePage(safeProfile(), parent), m_host(host), m_still(options.still) {
    translateActions(this);
    applyPageOptions(this, options);
    if (m_still) {
        setUrlRequestInterceptor(new StillGuard(this));
        settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    }
    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::openNewWindow);
}

void BrowserPage::show(const QUrl& url) {
    m_expected = url;
    load(url);
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (m_still) {
        // Links, refreshes and frames go nowhere; only the program changes the page.
        if (!isMainFrame || url != m_expected) return false;
        m_expected.clear();
        return true;
    }
    if (!shownHere(url)) {
        if (type == NavigationTypeLinkClicked) m_host->openExternally(url);
        return false;
    }
    // What leaves a local page is the user following a link: no form takes what the page holds
    // to the web, and no refresh moves it there by itself. The page stays as it is.
    const bool leaving = isLocalPageUrl(this->url()) && !isLocalPageUrl(url) &&
                         url.scheme() != QLatin1String("about");
    if (leaving && (type == NavigationTypeFormSubmitted || type == NavigationTypeRedirect))
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void BrowserPage::openNewWindow(QWebEngineNewWindowRequest& request) {
    const QUrl url = request.requestedUrl();
    // Windows a page opens by itself (pop-ups on load, timers) are refused.
    if (m_still || !request.isUserInitiated() || !url.isValid()) return;
    // The engine opens new windows on the program's behalf, past the rules for pages: a page from
    // the web must not reach a local file this way.
    const bool local = url.isLocalFile() || isLocalPageUrl(url);
    if (local && !isLocalPageUrl(this->url())) return;
    if (m_host->newWindowRequested(fileUrlOf(url))) return;
    // One view, one page: the host shows no other window, so the address is shown here.
    load(localPageUrl(url));
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    m_host->alert(securityOrigin, msg);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) {
    return m_host->confirm(securityOrigin, msg);
}

QStringList BrowserPage::chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                                     const QStringList& acceptedMimeTypes) {
    return m_host->chooseFiles(mode == FileSelectOpenMultiple, oldFiles, acceptedMimeTypes);
}

BrowserView::BrowserView(QWidget* parent, BrowserHost* host, const PageOptions& options)
    : QWebEngineView(parent), m_host(host), m_page(new BrowserPage(host, options, this)) {
    setPage(m_page);

    // A load shows some progress from its start, as browsers do, rather than none until the
    // first answer arrives.
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        m_loading = true;
        m_host->loadStarted();
        m_host->progressChanged(kStartProgress, 100);
    });
    connect(m_page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (m_loading) m_host->progressChanged(qMax(progress, kStartProgress), 100);
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        m_host->progressChanged(0, 100);
        m_host->historyChanged();
        m_host->loadFinished(url(), ok);
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        m_host->historyChanged();
        m_host->navigationCommitted(fileUrlOf(url));
    });
    connect(m_page, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { m_host->titleChanged(title); });
    connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        m_host->statusTextChanged(
            url.startsWith(QLatin1String(kLocalScheme)) ? fileUrlOf(QUrl(url)).toString() : url);
    });
}

BrowserView::~BrowserView() {
    // The page is deleted with the view, after this part of it; it must not report any more.
    m_page->disconnect(this);
}

void BrowserView::navigate(const QUrl& url) {
    const QUrl page = localPageUrl(url);
    if (isLocalPageUrl(page)) web::setPageFolder(page, std::exchange(m_pageFolder, QString()));
    m_page->show(page);
}

void BrowserView::goBack() {
    // Through the history itself: the page's Back action follows the history's state only
    // once the engine has updated it, and does nothing until then.
    m_page->history()->back();
}

void BrowserView::goForward() {
    m_page->history()->forward();
}

void BrowserView::stop() {
    m_page->triggerAction(QWebEnginePage::Stop);
}

void BrowserView::reload() {
    m_page->triggerAction(QWebEnginePage::Reload);
}

bool BrowserView::canGoBack() const {
    return m_page->history()->canGoBack();
}

bool BrowserView::canGoForward() const {
    return m_page->history()->canGoForward();
}

QUrl BrowserView::url() const {
    return fileUrlOf(m_page->url());
}

QString BrowserView::title() const {
    return m_page->title();
}

void BrowserView::runScript(const QString& script, std::function<void(const QVariant&)> done) {
    m_page->runJavaScript(script, kOwnWorld, [done = std::move(done)](const QVariant& result) {
        if (done) done(result);
    });
}

void BrowserView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // Nothing here saves to disk or opens more windows.
    for (const QWebEnginePage::WebAction hidden :
         {QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
          QWebEnginePage::OpenLinkInNewBackgroundTab, QWebEnginePage::DownloadLinkToDisk,
          QWebEnginePage::DownloadImageToDisk, QWebEnginePage::DownloadMediaToDisk,
          QWebEnginePage::SavePage, QWebEnginePage::InspectElement})
        menu->removeAction(m_page->action(hidden));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace korvel::web
