#include "webprofile.h"

#include "declaredcharset.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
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

// Local pages read nothing: requests of their scripts (fetch, XMLHttpRequest, beacons, reports)
// go nowhere, whichever address they name. And no page from the web reaches a local file, not
// even to show it.
class LocalContentGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl initiator = info.initiator();
        const QUrl top = info.firstPartyUrl();
        // A local page's origin has no address of its own; its requests name none.
        const bool fromLocal = isLocal(initiator) || (initiator.isEmpty() && isLocal(top));
        if (isLocal(info.requestUrl())) {
            const bool allowed =
                initiator.isEmpty() ? top.isEmpty() || isLocal(top) : isLocal(initiator);
            if (!allowed) {
                info.block(true);
                return;
            }
        }
        if (!fromLocal) return;
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypePing:
        case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
        case QWebEngineUrlRequestInfo::ResourceTypePluginResource:
            info.block(true);
            break;
        default:
            break;
        }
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
    // The documents this program writes are code page 949 unless they say otherwise.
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

void replyWithFile(QWebEngineUrlRequestJob* job, const QString& path, FileTyping typing) {
    auto* file = new QFile(path, job); // read by the engine, deleted with the job
    if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (typing == FileTyping::ByNameThenContent && type.isDefault())
        type = types.mimeTypeForFile(path);
    QByteArray contentType = type.name().toLatin1();
    if ((type.inherits(QStringLiteral("text/html")) ||
         type.inherits(QStringLiteral("text/plain"))) &&
        declaredCharset(file->peek(1024)).source == CharsetSource::None)
        contentType += "; charset=EUC-KR";
    job->reply(contentType, file);
}

void applyPageOptions(QWebEnginePage* page, const PageOptions& options) {
    // Only the page's own world is affected; scripts run in kOwnWorld keep working.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, options.pageScripts);
    // A page without scripts has nothing that could open windows either.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                   options.pageScripts);
}

} // namespace korvel::web
