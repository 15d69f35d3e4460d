#pragma once
// The Format and Insert menu items that wrap the source window's selection in a tag pair or
// put a tag in front of it, and the main window's font list and colour picker, which type a
// face name or a colour into the source.
class QComboBox;
class QWidget;

namespace korvel {

class CommandMap;

// Binds O1–O3, O5–O13, OO2–OO10, I2, I3, I10I1–I10I6, I11–I14.
void bindFormatCommands(CommandMap& commands);
// A face chosen from the list (not typed) is inserted at the caret.
void connectFontList(QComboBox* fontList);
// A colour the picker reports is inserted at the caret as "#RRGGBB".
void connectColourPicker(QWidget* picker);

} // namespace korvel
