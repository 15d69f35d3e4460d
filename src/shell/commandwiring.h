#pragma once
// Where the main window's commands meet their subsystems: each subsystem binds the names it
// implements, once, when the main window has been created.
namespace korvel {

class Form1;

void wireCommands(Form1& form);
// Takes back what wireCommands handed to program-wide hooks, so that nothing keeps reaching a
// window that is gone.
void unwireCommands(Form1& form);

} // namespace korvel
