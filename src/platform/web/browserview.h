#pragma once
// The browser view over the engine: a view of the safe profile that reports to its host.
#include "webmodule.h"

#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineNewWindowRequest;

namespace korvel::web {

class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    BrowserPage(BrowserHost* host, const PageOptions& options, QObject* parent);

    // The program's own load; a still page takes no other.
    void show(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    void openNewWindow(QWebEngineNewWindowRequest& request);

    BrowserHost* m_host;
    bool m_still;
    QUrl m_expected; // a still page: the one address it may load next
};

class BrowserView : public QWebEngineView, public BrowserEngine {
    Q_OBJECT
public:
    BrowserView(QWidget* parent, BrowserHost* host, const PageOptions& options);
    ~BrowserView() override;

    QWidget* widget() override { return this; }
    void navigate(const QUrl& url) override;
    void setPageFolder(const QString& folder) override { m_pageFolder = folder; }
    void goBack() override;
    void goForward() override;
    void stop() override;
    void reload() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override { return m_loading; }
    QUrl url() const override;
    QString title() const override;
    void runScript(const QString& script, std::function<void(const QVariant&)> done) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    BrowserHost* m_host;
    BrowserPage* m_page;
    bool m_loading = false;
    QString m_pageFolder;
};

} // namespace korvel::web
