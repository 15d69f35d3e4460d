#pragma once
// The HTML editing surface over the engine: a page of the safe profile, served from memory under
// our design scheme, made editable and driven by our own code in our own script world.
#include "webmodule.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

class QWebChannel;
class QWebEngineUrlRequestInterceptor;

namespace korvel::web {

// Registers the design scheme with the engine. Must run before the engine's first object is
// made: the module does it when it is loaded.
void registerDesignScheme();

class DesignPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit DesignPage(QObject* parent);

    // The one address this page may load, once.
    void expect(const QUrl& url);
    // After this no frame navigates any more.
    void settle() { m_settled = true; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    QUrl m_expected;
    bool m_mainLoaded = false;
    bool m_settled = false;
};

class HtmlEditorView : public QWebEngineView, public EditorEngine {
    Q_OBJECT
public:
    HtmlEditorView(QWidget* parent, EditorHost* host);
    ~HtmlEditorView() override;

    QWidget* widget() override { return this; }
    void loadDocument(const QString& html, const QString& folder, const QString& pageName) override;
    void execCommand(int command, const QVariant& input, Done done) override;
    void queryState(const QList<int>& statusOf, const QList<int>& valueOf, Done done) override;
    void documentHtml(Done done) override;
    void pasteHtml(const QString& markup, Done done) override;
    void setShowDetails(bool show) override;
    void print(QPrinter* printer, std::function<void(bool)> done) override;

    // Called by the page's bridge.
    void reportDisplayChanged();
    void reportClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void onLoadFinished(bool ok);
    void report(std::function<void()> event);
    void call(const QString& script, Done done);
    bool pasteAvailable() const;

    EditorHost* m_host;
    DesignPage* m_page;
    QWebChannel* m_channel;
    QWebEngineUrlRequestInterceptor* m_guard;
    QString m_token;
    QString m_doctype;
    QStringList m_serverTags;
    bool m_loading = false;
    bool m_ready = false;
    bool m_displayQueued = false;
    bool m_showDetails = false;
    std::function<void(bool)> m_printDone;
};

} // namespace korvel::web
