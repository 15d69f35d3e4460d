#pragma once
// Where the main window's commands meet their subsystems: each subsystem binds the names it
// implements, once, when the main window has been created.
namespace korvel {

class Form1;

void wireCommands(Form1& form);

} // namespace korvel
