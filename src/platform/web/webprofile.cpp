#include "webprofile.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace korvel::web {

namespace {

bool isLocal(const QUrl& url) {
    return url.scheme() == QLatin1String("file");
}

// The engine's settings keep a local document's scripts from reading other local files, but a
// remote server that allows every origin could still be read. Reads made by scripts of a local
// document (requests, beacons, reports) go nowhere; pictures, style sheets, scripts and frames
// still load, so that a page looks as it will once published.
class LocalContentGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!isLocal(info.initiator())) return;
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

    QWebEngineSettings* settings = profile->settings();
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
