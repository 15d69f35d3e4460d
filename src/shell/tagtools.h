#pragma once
// The main window's tag palettes and tag completion, attached to the widgets it created.
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QWidget;

namespace korvel {

class CommandMap;
class Completion;
class RichTextBox;
class TagPalette;

struct TagToolWidgets {
    std::array<QTreeWidget*, 3> TreeView{}; // TreeView1 .. TreeView3
    QLabel* TreeToolCap = nullptr;
    std::array<QListWidget*, 3> List1{}; // hidden
    QLineEdit* Text2 = nullptr;          // hidden until completion opens
    QListWidget* List2 = nullptr;        // hidden until completion opens
    RichTextBox* Text1 = nullptr;        // the source window
};

struct TagTools {
    TagPalette* palette = nullptr;
    Completion* completion = nullptr;
};

// Creates both as children of window, loads the three palettes, binds V1–V3, the palette
// switch's buttons and T10, and shows the general-tag palette. eventListMode is the window's
// flag and must outlive them.
TagTools attachTagTools(QWidget* window, const QString& programDir, const TagToolWidgets& widgets,
                        bool& eventListMode, CommandMap& commands);

} // namespace korvel
