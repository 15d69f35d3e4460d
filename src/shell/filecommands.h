#pragma once
// The File menu's commands and the save button's rule.
namespace korvel {

class CommandMap;
class Form1;

// Binds F1, F6 to F11 and A4 (Save when the document has a path, else Save as).
void bindFileCommands(CommandMap& commands, Form1& form);

} // namespace korvel
