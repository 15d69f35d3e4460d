#include "webprofile.h"

#include "codepage.h"
#include "textfile.h"

#include <QBuffer>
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
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, options.pageScripts);
    // A page without scripts has nothing that could open windows either.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                   options.pageScripts);
}

} // namespace korvel::web
