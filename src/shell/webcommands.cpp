/*
 * Binds the web commands to handlers on the main window and opens the editor's browser at an
 * address. Each bound handler, and openBrowserAt, swallows any std::exception, so a failing
 * command ends quietly.
 */
#include "webcommands.h"

#include "browserwindow.h"
#include "mainwindow.h"
#include "platform/commandmap.h"
#include "previewer.h"
#include "webopen.h"

#include <exception>

namespace korvel {

namespace {
// Handlers never let an exception reach the event loop; a command that fails changes nothing.
template <typename F> CommandMap::Run guarded(F run) {
    // The callable is copied into the closure, so the bound handler owns it. Only std::exception
    // and its subclasses are caught; anything else thrown still propagates.
    return [run] {
        try {
            run();
        } catch (const std::exception&) {
        }
    };
}
} // namespace

void bindWebCommands(CommandMap& commands, Form1& form) {
    Form1* window = &form;
    commands.bind(QStringLiteral("T1"), guarded([window] { showPreview(*window); }));
    commands.bind(QStringLiteral("F5"), guarded([window] { importWebPage(*window); }));
    commands.bind(QStringLiteral("T11"),
                  guarded([window] { openBrowser(window, QStringLiteral("about:blank")); }));
}

void openBrowserAt(Form1& form, const QString& address) {
    try {
        openBrowser(&form, address);
    } catch (const std::exception&) {
    }
}

} // namespace korvel
