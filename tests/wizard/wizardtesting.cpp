/*
 * Replaces the browser engine for the whole test program with a recording StandInEngine, and keeps
 * settings in a folder of the test's own. useStandInEngine installs kModule, whose create hook
 * records each view's page-script option. Each navigate records the path or URL in the one shared
 * engineLog, which tests clear between runs.
 */
#include "wizardtesting.h"

#include <QWidget>

namespace wizardtest {

namespace {

// Owns an empty widget and deletes it with itself; history, loading and title report nothing.
class StandInEngine : public web::BrowserEngine {
public:
    explicit StandInEngine(QWidget* parent) : m_widget(new QWidget(parent)) {}
    ~StandInEngine() override { delete m_widget; }
    QWidget* widget() override { return m_widget; }
    void navigate(const QUrl& url) override {
        m_url = url;
        // Local files are logged as plain paths so tests can compare them with kSet plus a name;
        // other URLs, such as about:blank, are logged as URL text.
        engineLog().navigations << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    }
    void goBack() override {}
    void goForward() override {}
    void stop() override {}
    void reload() override {}
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    bool isLoading() const override { return false; }
    QUrl url() const override { return m_url; }
    QString title() const override { return {}; }
    // Calls done at once with a null QVariant, before returning.
    void runScript(const QString&, std::function<void(const QVariant&)> done) override {
        if (done) done(QVariant());
    }

private:
    QWidget* m_widget;
    QUrl m_url;
};

web::BrowserEngine* create(QWidget* parent, web::BrowserHost*, const web::PageOptions& options) {
    engineLog().pageScripts << options.pageScripts;
    return new StandInEngine(parent);
}

// Built once at namespace scope, so the pointer handed to setModuleForTesting stays valid for the
// whole program; only createBrowser is set.
const web::ModuleApi kModule = [] {
    web::ModuleApi api;
    api.createBrowser = &create;
    return api;
}();

} // namespace

EngineLog& engineLog() {
    static EngineLog log;
    return log;
}

void useStandInEngine() {
    web::setModuleForTesting(&kModule);
}

// setPath must come before the QSettings below is built. sync writes the entry out so later
// readers of the same file see it.
void isolateSettings(const QString& folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings registry(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KorvelHTML"),
                       QStringLiteral("components"));
    registry.setValue(QStringLiteral("Classes/OstraColourPicker.otxColourPicker"),
                      QStringLiteral(KORVEL_BIN_DIR "/libtintbox5.so"));
    registry.sync();
}

} // namespace wizardtest
