#pragma once
// The commands of the web windows: the preview (Tools "T1", toolbar D1), reading a web page
// (File "F5", toolbar A3) and the browser window (Tools "T11", toolbar D5).
#include <QString>

namespace korvel {

class CommandMap;
class Form1;

void bindWebCommands(CommandMap& commands, Form1& form);

// Opens the editor's browser at an address, modally: the banner pictures and the help pages.
void openBrowserAt(Form1& form, const QString& address);

} // namespace korvel
