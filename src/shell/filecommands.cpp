/*
 * Maps each File command name to one call on the main window's document or on the window itself,
 * made only when the command fires. Each lambda keeps a reference, so the document and the window
 * must outlive these bindings.
 */
#include "filecommands.h"

#include "mainwindow.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

#include <QAction>
#include <QDir>

namespace korvel {

void bindFileCommands(CommandMap& commands, Form1& form) {
    Document& doc = form.document();
    commands.bind(QStringLiteral("F1"), [&doc] { doc.newWindow(); });
    commands.bind(QStringLiteral("F6"), [&doc] { doc.save(); });
    commands.bind(QStringLiteral("F7"), [&doc] { doc.saveAs(); });
    // bindEditCommands enables this only while the source window has a selection.
    commands.bind(QStringLiteral("F8"), [&doc] { doc.saveSelection(); });
    commands.bind(QStringLiteral("F9"), [&doc] { doc.printerSetup(); });
    commands.bind(QStringLiteral("F10"), [&doc] { doc.print(); });
    commands.bind(QStringLiteral("F11"), [&form] { form.close(); });
    commands.bind(QStringLiteral("A4"), [&form] { form.saveOrSaveAs(); });
}

} // namespace korvel
