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
        const QString path = job->requestUrl().path();
        auto* file = new QFile(path, job); // read by the engine, deleted with the job
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The name decides, as it does for a page on a server: a page that starts like XHTML but
        // is named .htm is still HTML, not an XML document that fails at its first loose
        // attribute. Only a name that says nothing leaves it to the content.
        QMimeType type = m_types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (type.isDefault()) type = m_types.mimeTypeForFile(path);
        QByteArray contentType = type.name().toLatin1();
        // A page that declares no charset is code page 949. Said outright, since the engine would
        // otherwise guess from the bytes, and guess wrong for short texts.
        if ((type.inherits(QStringLiteral("text/html")) ||
             type.inherits(QStringLiteral("text/plain"))) &&
            declaredCharset(file->peek(1024)).source == CharsetSource::None)
            contentType += "; charset=EUC-KR";
        job->reply(contentType, file);
    }

private:
    QMimeDatabase m_types;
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

void applyPageOptions(QWebEnginePage* page, const PageOptions& options) {
    // Only the page's own world is affected; scripts run in kOwnWorld keep working.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, options.pageScripts);
    // A page without scripts has nothing that could open windows either.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                   options.pageScripts);
}

} // namespace korvel::web
