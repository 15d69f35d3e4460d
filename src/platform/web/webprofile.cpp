#include "webprofile.h"

#include "codepage.h"
#include "textfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace korvel::web {

namespace {

bool isLocal(const QUrl& url) {
    return url.isLocalFile() || isLocalPageUrl(url);
}

} // namespace

namespace {
QHash<QString, QString>& pageFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

bool isIn(const QString& path, QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return path.startsWith(folder);
}
} // namespace

void setPageFolder(const QUrl& page, const QString& folder) {
    const QString key = QDir::cleanPath(page.path());
    if (folder.isEmpty())
        pageFolders().remove(key);
    else
        pageFolders().insert(key, QDir::cleanPath(folder));
}

bool isInFolderOf(const QUrl& file, const QUrl& page) {
    const QString pagePath = QDir::cleanPath(page.path());
    const QString path = QDir::cleanPath(file.path());
    if (isIn(path, QFileInfo(pagePath).path())) return true;
    const auto other = pageFolders().constFind(pagePath);
    return other != pageFolders().cend() && isIn(path, *other);
}

bool isShownPart(const QWebEngineUrlRequestInfo& info) {
    switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return true;
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame: {
        // Frames show pages and pictures; a frame showing any other file would show the user
        // what no script of the page may read.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info.requestUrl().path(),
                                                               QMimeDatabase::MatchExtension);
        return type.inherits(QStringLiteral("text/html")) ||
               type.name().startsWith(QLatin1String("image/"));
    }
    default:
        return false;
    }
}

namespace {

// Serves local files under our scheme, read-only and whole.
class LocalFiles : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        replyWithFile(job, job->requestUrl().path(), FileTyping::ByNameThenContent);
    }
};

// Local pages read nothing and send nothing: every request they make goes nowhere unless it is
// for a file of their own folder that a page shows (pictures, style sheets, scripts, frames of
// pages). What a script read could otherwise leave as a picture's address, a form or a socket.
// And no page from the web reaches a local file, not even to show it.
class LocalContentGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const bool allowed = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
                                 ? pageAllowed(info)
                                 : partAllowed(info);
        if (!allowed) info.block(true);
    }

private:
    static bool pageAllowed(const QWebEngineUrlRequestInfo& info) {
        using Info = QWebEngineUrlRequestInfo;
        const Info::NavigationType type = info.navigationType();
        const bool history = type == Info::NavigationTypeBackForward ||
                             type == Info::NavigationTypeReload ||
                             type == Info::NavigationTypeTyped;
        const QUrl initiator = info.initiator();
        if (isLocal(info.requestUrl())) {
            // The program's own loads and the user's history; from pages, only local links.
            if (initiator.isEmpty() || history) return true;
            return type != Info::NavigationTypeRedirect && isLocal(initiator);
        }
        if (!isLocal(initiator)) return true;
        // Leaving a local page: the user following a link, never a form or a refresh that takes
        // what the page holds along.
        return (history || type == Info::NavigationTypeLink) &&
               info.requestMethod() == QByteArrayLiteral("GET");
    }

    static bool partAllowed(const QWebEngineUrlRequestInfo& info) {
        const QUrl initiator = info.initiator();
        const QUrl top = info.firstPartyUrl();
        const bool fromLocal = isLocal(initiator) || (initiator.isEmpty() && isLocal(top));
        if (!isLocal(info.requestUrl())) return !fromLocal;
        return fromLocal && isLocal(top) && isShownPart(info) &&
               isInFolderOf(info.requestUrl(), top);
    }
};

QWebEngineProfile* createProfile() {
    // No storage name: nothing of what is browsed is written to disk.
    auto* profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setHttpAcceptLanguage(QStringLiteral("ko-KR,ko,en-US,en"));
    profile->setUrlRequestInterceptor(new LocalContentGuard(profile));
    profile->installUrlSchemeHandler(kLocalScheme, new LocalFiles(profile));

    QWebEngineSettings* settings = profile->settings();
    // Pages are never shown as file addresses; should one be, it reads nothing either.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // Pages from the web that name no character set: as Korean browsers read them. Local files
    // are decoded before the engine sees them (replyWithFile).
    settings->setDefaultTextEncoding(QStringLiteral("EUC-KR"));
    return profile;
}

} // namespace

void registerSchemes() {
    QWebEngineUrlScheme scheme(kLocalScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Every page of the scheme has an origin of its own: frames cannot read one another.
    scheme.setFlags(QWebEngineUrlScheme::NoAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* safeProfile() {
    static QWebEngineProfile* profile = createProfile();
    return profile;
}

namespace {

// Text the way the editor reads it. Code page 949 is handed on as UTF-8: the engine's own Korean
// decoder knows only the older national set and garbles the syllables code page 949 adds.
QByteArray textAsEditorReadsIt(const QByteArray& bytes, QByteArray* charset) {
    const TextFormat format = TextFile::detect(bytes);
    switch (format.encoding) {
    case TextFormat::Encoding::Utf8:
        *charset = "utf-8";
        return bytes;
    case TextFormat::Encoding::Utf16LE:
        *charset = "utf-16le";
        return bytes;
    case TextFormat::Encoding::Utf16BE:
        *charset = "utf-16be";
        return bytes;
    case TextFormat::Encoding::Cp949:
        break;
    }
    *charset = "utf-8";
    return CodePage::decode949(bytes).toUtf8();
}

} // namespace

void replyWithFile(QWebEngineUrlRequestJob* job, const QString& path, FileTyping typing) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (typing == FileTyping::ByNameThenContent && type.isDefault())
        type = types.mimeTypeForFile(path);
    QByteArray contentType = type.name().toLatin1();
    QByteArray body = file.readAll();
    if (type.inherits(QStringLiteral("text/plain")) || type.inherits(QStringLiteral("text/html"))) {
        QByteArray charset;
        body = textAsEditorReadsIt(body, &charset);
        contentType += "; charset=" + charset;
    }
    auto* buffer = new QBuffer(job); // read by the engine, deleted with the job
    buffer->setData(body);
    job->reply(contentType, buffer);
}

void applyPageOptions(QWebEnginePage* page, const PageOptions& options) {
    // Only the page's own world is affected; scripts run in kOwnWorld keep working.
    const bool scripts = options.pageScripts && !options.still;
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
    // A page without scripts has nothing that could open windows either.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, scripts);
}

} // namespace korvel::web
