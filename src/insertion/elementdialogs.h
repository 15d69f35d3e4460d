#pragma once
// Opening the element dialogs: the Insert and Format items of the main window that open them,
// and the openers the designer uses for the dialogs it shares with the source window.
class QWidget;

namespace korvel {

class CommandMap;

// Binds I1, I5I1–I5I7, I6, I7, I8, I9, I15 and OO1. The rule, form-element and marquee items
// clear the designer-active flag before opening; the hyperlink and marquee items hand the
// source window's selection to the dialog. Each opening starts from the dialog's defaults.
void bindElementDialogs(CommandMap& commands, QWidget* parent);

// The dialogs that insert into whichever window opened them.
enum class SharedDialog {
    Rule,        // HRLine
    Marquee,     // MoveText
    Table,       // InTable
    TextBox,     // TextBox
    TextArea,    // TextArea
    CheckBox,    // CheckBox
    RadioButton, // RadioButton
    Button,      // Button
    ImageInput,  // IMG
    Select,      // ComBox
};

// For the designer: sets the designer-active flag, then shows the dialog modally over parent,
// so its markup is pasted into the designer's selection. Returns the dialog's result.
int openFromDesigner(SharedDialog which, QWidget* parent);

} // namespace korvel
