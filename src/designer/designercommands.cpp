/*
 * Wires the designer into the main window: the Tools "T3" command opens it on the host, and the
 * exit sequence defers to its closing question.
 */
#include "designercommands.h"

#include "designerhost.h"
#include "platform/commandmap.h"
#include "rorimain.h"

#include <QPointer>

namespace korvel {

void bindDesignerCommands(CommandMap& commands, DesignerHost& host) {
    commands.bind(QStringLiteral("T3"), [&host] { RoriMain::open(host); });
}

bool closeDesignerForExit() {
    RoriMain* designer = RoriMain::current();
    return !designer || designer->closeWithQuestion();
}

} // namespace korvel
