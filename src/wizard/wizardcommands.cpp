#include "newfile.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "wizardhost.h"

#include <QDir>
#include <exception>
#include <memory>

namespace korvel {

QString programFile(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("korvelhtml"));
}

bool WizardHost::startCopyWith(const QString& path) {
    // The path is the whole argument, spaces and all; a minimised window with the focus.
    return Shell::startProgram(programFile(programFolder()), {path}, Shell::WindowStyle::Minimized);
}

void showNewFile(WizardHost& host, int tab) {
    // A handler never lets a failure reach the event loop.
    try {
        auto dialog = std::make_unique<NewFile>(host, tab, host.dialogParent());
        Dialogs::showModal(dialog.get());
    } catch (const std::exception&) {
    }
}

void bindWizardCommands(CommandMap& commands, WizardHost& host) {
    commands.bind(QStringLiteral("F2"), [&host] { showNewFile(host, NewFile::TemplatesTab); });
    commands.bind(QStringLiteral("F3"), [&host] { showNewFile(host, NewFile::PagePropertiesTab); });
    commands.bind(QStringLiteral("F4"), [&host] { showNewFile(host, NewFile::FileFinderTab); });
}

} // namespace korvel
