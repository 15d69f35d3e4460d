#pragma once
// The File menu's commands and the save button's rule.
namespace korvel {

class CommandMap;
class Form1;

// Binds F1, F4, F6 to F11 and A4 (Save when the document has a path, else Save as).
void bindFileCommands(CommandMap& commands, Form1& form);

// Asks for a document and opens it: here when the window holds an unchanged untitled
// document, otherwise in a new copy of the program, so that nothing here is replaced.
void openDocument(Form1& form);

} // namespace korvel
