#pragma once
// The source window's Edit commands and its pop-up menu: undo, cut, copy, paste, delete, select
// all and insert a file, with the enabling that follows the selection and the clipboard.
class QWidget;

namespace korvel {

class CommandMap;
class Form1;
class RichTextBox;

// Binds E1 to E6, E9, p1 to p5 and p9, keeps F8, E2, E3, E5, p1, p2, p4 following the selection
// and E4, p3 following the clipboard, and shows the pop-up on the right button.
void bindEditCommands(CommandMap& commands, Form1& form);

// The selection goes to the clipboard as plain text for every program and as rich text that a
// paste here turns back into coloured text. False when the clipboard did not take it.
bool copySelection(RichTextBox& text);
// Deletes the selection only once the clipboard holds it.
bool cutSelection(RichTextBox& text);
// Our own rich text keeps its colours; anything else is inserted as plain text.
void pasteClipboard(RichTextBox& text);
// Asks for a file and inserts its text at the caret, read as opening a document reads it.
void insertFile(Form1& form);

// Puts a window above all ordinary windows (or takes that away) without moving or activating
// it, and shows it.
void keepOnTop(QWidget* window, bool onTop);

} // namespace korvel
