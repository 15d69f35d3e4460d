#include "htmleditorview.h"

#include "editcommands.h"
#include "webprofile.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace korvel::web {

namespace {

// What the design scheme serves for one page: the page itself from memory, and under the same
// key the files of the page's folder (pictures, style sheets, frames), read-only.
struct ServedPage {
    QByteArray html; // UTF-8
    QString path;    // the page's address path
};

QHash<QString, ServedPage>& servedPages() {
    static QHash<QString, ServedPage> pages;
    return pages;
}

bool isDesignUrl(const QUrl& url, const QString& token) {
    return url.scheme() == QLatin1String(kDesignScheme) && url.host() == token;
}

class DesignFiles : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrl url = job->requestUrl();
        // The key in the address is known only to the page it was made for: no other page, of
        // the web or of another view, reaches a file through it.
        const auto page = servedPages().constFind(url.host());
        if (page == servedPages().cend()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = url.path();
        if (path == page->path) {
            auto* buffer = new QBuffer(job);
            buffer->setData(page->html);
            // Always HTML, whatever the name ends in, and always the text as the editor holds it.
            job->reply(QByteArrayLiteral("text/html; charset=utf-8"), buffer);
            return;
        }
        // By the name alone: judged by content, a page with an XHTML doctype would be read as
        // XML and show nothing.
        replyWithFile(job, path, FileTyping::ByName);
    }
};

void installDesignFiles() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QWebEngineProfile* profile = safeProfile();
    profile->installUrlSchemeHandler(kDesignScheme, new DesignFiles(profile));
}

// The page reaches nothing but its own address and the files under it: no remote address, no
// other scheme, and no request a script or a plug-in would make.
class DesignGuard : public QWebEngineUrlRequestInterceptor {
public:
    DesignGuard(const QString* token, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_token(token) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        const bool ownFile = isDesignUrl(url, *m_token);
        const bool inline_ = scheme == QLatin1String("data") || scheme == QLatin1String("about");
        if (!ownFile && !inline_) {
            info.block(true);
            return;
        }
        if (ownFile && !partOfThePage(info)) {
            info.block(true);
            return;
        }
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypePing:
        case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
        case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
        case QWebEngineUrlRequestInfo::ResourceTypeWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
        case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame:
            info.block(true);
            break;
        default:
            break;
        }
    }

private:
    // The page itself, and what it shows from its own folder: no other file, and no frame with
    // a file that is not a page or a picture.
    bool partOfThePage(const QWebEngineUrlRequestInfo& info) const {
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return true;
        const auto page = servedPages().constFind(*m_token);
        if (page == servedPages().cend()) return false;
        QUrl pageUrl;
        pageUrl.setPath(page->path);
        return isShownPart(info) && isInFolderOf(info.requestUrl(), pageUrl);
    }

    const QString* m_token;
};

// The page's way back to us; it lives in our script world only.
class Bridge : public QObject {
    Q_OBJECT
public:
    explicit Bridge(HtmlEditorView* view) : QObject(view), m_view(view) {}

public slots:
    void displayChanged() { m_view->reportDisplayChanged(); }
    void clicked() { m_view->reportClicked(); }

private:
    HtmlEditorView* m_view;
};

QString newToken() {
    QString token;
    for (int i = 0; i < 4; ++i)
        token +=
            QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return token;
}

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The document type declaration exactly as the page writes it; the engine would rebuild it in its
// own spelling.
QString declaredDoctype(const QString& html) {
    static const QRegularExpression doctype(
        QStringLiteral(R"(^\x{FEFF}?\s*(?:<!--.*?-->\s*)*(<!doctype[^>]*>))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = doctype.match(html);
    return match.hasMatch() ? match.captured(1) : QString();
}

// "<?...?>" pieces (an XML declaration, server code without ">" inside): the engine keeps each as
// a comment, which is written back as it was.
QStringList processingInstructions(const QString& html) {
    static const QRegularExpression pi(QStringLiteral(R"(<\?[^>]*\?>)"));
    QStringList found;
    auto it = pi.globalMatch(html);
    while (it.hasNext()) {
        const QString text = it.next().captured(0);
        if (!found.contains(text)) found << text;
    }
    return found;
}

// "<%...%>" blocks (server code of other kinds). The engine would read each as text and write it
// back escaped; shown to it as a comment "<!--%...%-->", it is kept where it stands (tables
// included) and written back as it was.
QString asComment(const QString& block);

// The page as the engine is shown it, with the server blocks found in it (none inside a comment:
// a comment there would end the comment around it).
QString withServerBlocksAsComments(const QString& html, QStringList* blocks) {
    static const QRegularExpression piece(QStringLiteral("<!--.*?-->|<%(?:(?!-->).)*?%>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QString shown;
    shown.reserve(html.size() + 64);
    qsizetype from = 0;
    auto it = piece.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString text = match.captured(0);
        if (text.startsWith(QLatin1String("<!--"))) continue;
        shown += QStringView(html).sliced(from, match.capturedStart() - from);
        shown += asComment(text);
        from = match.capturedEnd();
        if (!blocks->contains(text)) *blocks << text;
    }
    shown += QStringView(html).sliced(from);
    return shown;
}

QString asComment(const QString& block) {
    return QStringLiteral("<!--") + block.mid(1, block.size() - 2) + QStringLiteral("-->");
}

// Server code is written back as it was, wherever the engine wrote it: as a comment of ours, or
// escaped inside an attribute value.
QString withServerCodeAsWritten(QString html, const QStringList& tags) {
    const auto escaped = [](QString text, bool quotes) {
        text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        if (quotes) text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
        return text;
    };
    for (QString tag : tags) {
        tag.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        tag.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QString shown = tag.startsWith(QLatin1String("<%")) ? asComment(tag) : tag;
        for (const QString& form : {shown, escaped(shown, true), escaped(shown, false)})
            if (form != tag) html.replace(form, tag);
    }
    return html;
}

QString jsonArguments(const QVariantList& arguments) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromVariantList(arguments)).toJson(QJsonDocument::Compact));
}

} // namespace

// Qt 6.4 takes scheme registrations until the engine's first object (a profile, a page) makes
// its web context; later ones are ignored. Registering before the application object, as its
// documentation suggests, is not needed: the module is loaded before any engine object exists and
// registers here, at its load (webmodule.cpp), so the editor never pays for the engine at start.
void registerDesignScheme() {
    QWebEngineUrlScheme scheme(kDesignScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local: no page from the web may load from it. Its own pages may load their own files.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

DesignPage::DesignPage(QObject* parent) : QWebEnginePage(safeProfile(), parent) {
    PageOptions options;
    options.pageScripts = false;
    applyPageOptions(this, options);
    // The page is edited, not browsed: nothing fetches in the background or plays by itself.
    settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings()->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings()->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings()->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
}

void DesignPage::expect(const QUrl& url) {
    m_expected = url;
    m_mainLoaded = false;
    m_settled = false;
}

bool DesignPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    Q_UNUSED(type);
    if (isMainFrame) {
        // The page itself, once. Links, forms, refreshes and reloads go nowhere.
        if (m_mainLoaded || url != m_expected) return false;
        m_mainLoaded = true;
        return true;
    }
    // Frames of the page show files of its folder while it loads, and then stay as they are.
    if (m_settled) return false;
    if (url.scheme() == QLatin1String("about")) return true;
    return url.scheme() == m_expected.scheme() && url.host() == m_expected.host();
}

QWebEnginePage* DesignPage::createWindow(WebWindowType type) {
    Q_UNUSED(type);
    return nullptr;
}

void DesignPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int lineNumber,
                                          const QString& sourceID) {
    // The page's scripts do not run; whatever our own code says is not for the user.
    Q_UNUSED(level);
    Q_UNUSED(message);
    Q_UNUSED(lineNumber);
    Q_UNUSED(sourceID);
}

HtmlEditorView::HtmlEditorView(QWidget* parent, EditorHost* host)
    : QWebEngineView(parent), m_host(host), m_page(new DesignPage(this)),
      m_channel(new QWebChannel(this)), m_guard(new DesignGuard(&m_token, this)) {
    installDesignFiles();
    m_page->setUrlRequestInterceptor(m_guard);
    setPage(m_page);

    m_channel->registerObject(QStringLiteral("korvelBridge"), new Bridge(this));
    m_page->setWebChannel(m_channel, kOwnWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("korvel-editor"));
    script.setWorldId(kOwnWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         QLatin1Char('\n') +
                         readResource(QStringLiteral(":/korvel/web/editor.js")));
    m_page->scripts().insert(script);

    connect(m_page, &QWebEnginePage::loadFinished, this, &HtmlEditorView::onLoadFinished);
    connect(this, &QWebEngineView::printFinished, this, [this](bool ok) {
        if (auto done = std::exchange(m_printDone, {})) report([done, ok] { done(ok); });
    });
}

HtmlEditorView::~HtmlEditorView() {
    m_page->disconnect(this);
    servedPages().remove(m_token);
}

void HtmlEditorView::loadDocument(const QString& html, const QString& folder,
                                  const QString& pageName) {
    servedPages().remove(m_token);
    m_token = newToken();
    m_doctype = declaredDoctype(html);
    m_serverTags = processingInstructions(html);
    const QString shown = withServerBlocksAsComments(html, &m_serverTags);
    const QString name = pageName.isEmpty() ? QStringLiteral("page.htm") : pageName;
    QString path = folder;
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    path += name;
    servedPages().insert(m_token, ServedPage{shown.toUtf8(), path});

    QUrl url;
    url.setScheme(QLatin1String(kDesignScheme));
    url.setHost(m_token);
    url.setPath(path);
    m_ready = false;
    m_loading = true;
    m_page->expect(url);
    m_page->load(url);
}

void HtmlEditorView::onLoadFinished(bool ok) {
    if (!m_loading) return;
    m_loading = false;
    if (!ok) {
        report([this] { m_host->documentComplete(false); });
        return;
    }
    const QString script =
        QStringLiteral("korvel.init(%1)")
            .arg(jsonArguments({m_doctype, m_serverTags, m_showDetails}).mid(1).chopped(1));
    m_page->runJavaScript(
        QStringLiteral("(function(){try{return %1===true;}catch(e){return false;}})()").arg(script),
        kOwnWorld, [this](const QVariant& result) {
            m_ready = result.toBool();
            if (m_ready) m_page->settle();
            report([this, ok = m_ready] { m_host->documentComplete(ok); });
        });
}

void HtmlEditorView::call(const QString& script, Done done) {
    if (!m_ready) {
        // Answered later, like every other answer, so that callers meet one order of events.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(QVariant()); }, Qt::QueuedConnection);
        return;
    }
    m_page->runJavaScript(
        QStringLiteral("(function(){try{return %1;}catch(e){return undefined;}})()").arg(script),
        kOwnWorld, [this, done = std::move(done)](const QVariant& result) {
            report([done, result] { done(result); });
        });
}

void HtmlEditorView::execCommand(int command, const QVariant& input, Done done) {
    QWebEnginePage::WebAction action = QWebEnginePage::NoWebAction;
    switch (command) {
    case edit::DECMD_CUT:
        action = QWebEnginePage::Cut;
        break;
    case edit::DECMD_COPY:
        action = QWebEnginePage::Copy;
        break;
    case edit::DECMD_PASTE:
        action = QWebEnginePage::Paste;
        break;
    default:
        break;
    }
    if (action != QWebEnginePage::NoWebAction) {
        // The page's own actions: the clipboard is the engine's business, not a script's.
        if (!m_ready) {
            call(QString(), std::move(done));
            return;
        }
        m_page->triggerAction(action);
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(true); }, Qt::QueuedConnection);
        return;
    }
    call(QStringLiteral("korvel.exec(%1)").arg(jsonArguments({command, input}).mid(1).chopped(1)),
         std::move(done));
}

bool HtmlEditorView::pasteAvailable() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasText() || data->hasHtml() || data->hasImage());
}

void HtmlEditorView::queryState(const QList<int>& statusOf, const QList<int>& valueOf, Done done) {
    QVariantList status;
    for (int command : statusOf)
        status << command;
    QVariantList value;
    for (int command : valueOf)
        value << command;
    call(QStringLiteral("korvel.state(%1)").arg(jsonArguments({status, value}).mid(1).chopped(1)),
         [this, done = std::move(done)](const QVariant& result) {
             QVariantMap state = result.toMap();
             if (!result.isValid() || !state.contains(QStringLiteral("status"))) {
                 done(QVariant());
                 return;
             }
             // Our code cannot see the clipboard; the engine's paste takes what is there.
             QVariantMap statuses = state.value(QStringLiteral("status")).toMap();
             const QString paste = QString::number(edit::DECMD_PASTE);
             if (statuses.contains(paste) &&
                 statuses.value(paste).toInt() >= edit::DECMDF_ENABLED && !pasteAvailable())
                 statuses.insert(paste, int(edit::DECMDF_DISABLED));
             state.insert(QStringLiteral("status"), statuses);
             done(state);
         });
}

void HtmlEditorView::documentHtml(Done done) {
    call(QStringLiteral("korvel.html()"), [tags = m_serverTags,
                                           done = std::move(done)](const QVariant& result) {
        QVariantMap map = result.toMap();
        if (map.contains(QStringLiteral("html")))
            map.insert(QStringLiteral("html"),
                       withServerCodeAsWritten(map.value(QStringLiteral("html")).toString(), tags));
        done(result.isValid() ? QVariant(map) : result);
    });
}

void HtmlEditorView::pasteHtml(const QString& markup, Done done) {
    call(QStringLiteral("korvel.paste(%1)").arg(jsonArguments({markup}).mid(1).chopped(1)),
         std::move(done));
}

void HtmlEditorView::setShowDetails(bool show) {
    m_showDetails = show;
    if (m_ready)
        m_page->runJavaScript(QStringLiteral("korvel.details(%1)").arg(show ? "true" : "false"),
                              kOwnWorld);
}

void HtmlEditorView::print(QPrinter* printer, std::function<void(bool)> done) {
    if (!m_ready || m_printDone || !printer) {
        if (done) done(false);
        return;
    }
    m_printDone = done ? std::move(done) : [](bool) {};
    QWebEngineView::print(printer);
}

void HtmlEditorView::report(std::function<void()> event) {
    // Events reach the host from the event loop, never from inside an answer of the engine:
    // a host that waits there for another answer would wait in vain, since the engine hands out
    // no answer while one of its own is still being delivered.
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

void HtmlEditorView::reportDisplayChanged() {
    // One report for a burst: a drag or a held key changes the selection many times per frame.
    if (m_displayQueued) return;
    m_displayQueued = true;
    report([this] {
        m_displayQueued = false;
        m_host->displayChanged();
    });
}

void HtmlEditorView::reportClicked() {
    report([this] { m_host->clicked(); });
}

void HtmlEditorView::contextMenuEvent(QContextMenuEvent* event) {
    // The host shows the menu it was given; the engine's own menu would offer to navigate.
    event->accept();
    report([this, at = event->globalPos()] { m_host->contextMenuRequested(at); });
}

} // namespace korvel::web

#include "htmleditorview.moc"
