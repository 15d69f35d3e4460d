#pragma once
// How the main window reaches the designer: its Tools item and the exit sequence.
class QWidget;

namespace korvel {

class CommandMap;
struct DesignerHost;

// Binds "T3" (다이나믹 HTML 디자이너): opens the designer on the host's document. The host must
// outlive the command map's use of it.
void bindDesignerCommands(CommandMap& commands, DesignerHost& host);

// For the exit sequence: while the designer is open, asks its closing question first. True when
// the program may go on ending (no designer, or it closed with Yes or No); false on Cancel.
bool closeDesignerForExit();

} // namespace korvel
