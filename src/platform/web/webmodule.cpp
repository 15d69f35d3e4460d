// The module's entry point and its list of factories: every component the module offers is
// listed in moduleApi() below.
#include "webmodule.h"
#include "browserview.h"
#include "htmleditorview.h"
#include "webprofile.h"

#include <QLoggingCategory>

namespace korvel::web {

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// The engine describes its graphics set-up at every start as if it were news.
void quietEngine(QLoggingCategory* category) {
    if (previousFilter) previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0)
        category->setEnabled(QtInfoMsg, false);
}

BrowserEngine* createBrowser(QWidget* parent, BrowserHost* host, const PageOptions& options) {
    return new BrowserView(parent, host, options);
}

EditorEngine* createEditor(QWidget* parent, EditorHost* host) {
    return new HtmlEditorView(parent, host);
}

const ModuleApi* moduleApi() {
    static const ModuleApi api = [] {
        previousFilter = QLoggingCategory::installFilter(quietEngine);
        registerSchemes();
        registerDesignScheme();
        ModuleApi table;
        table.abiVersion = kAbiVersion;
        table.createBrowser = &createBrowser;
        table.createEditor = &createEditor;
        return table;
    }();
    return &api;
}

} // namespace

} // namespace korvel::web

extern "C" Q_DECL_EXPORT const korvel::web::ModuleApi* korvelWebModule() {
    return korvel::web::moduleApi();
}
