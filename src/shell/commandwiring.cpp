#include "commandwiring.h"

#include "colourconversion.h"
#include "editcommands.h"
#include "filecommands.h"
#include "mainwindow.h"
#include "platform/richtextbox.h"
#include "settingswiring.h"

namespace korvel {

void wireCommands(Form1& form) {
    CommandMap& commands = form.commands();
    bindFileCommands(commands, form);
    bindEditCommands(commands, form);
    commands.bind(QStringLiteral("T4"), [&form] { showColourConversion(*form.Text1); });
    commands.bind(QStringLiteral("T8"), [&form] { showSettingsDialog(form); });

    // The window opens on the general-tag palette.
    commands.run(QStringLiteral("V1"));
}

} // namespace korvel
