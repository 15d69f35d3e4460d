#pragma once
// The main window's menus, pop-up menu and toolbars as data. Every item carries the program's
// name for it; what an item does is whatever a subsystem bound to that name in the command map.
#include <span>

namespace korvel::menus {

// One menu row. A row without a name is a separator; a row with a submenu opens that table.
struct Row {
    const char* name = nullptr;
    const char16_t* caption = nullptr;
    const char* shortcut = nullptr; // portable key text ("Ctrl+N", "Del", "Shift+F3")
    const char* picture = nullptr;  // picture name under :/korvel/pictures/13/
    std::span<const Row> submenu = {};
};

struct Menu {
    const char* name;
    const char16_t* caption;
    std::span<const Row> rows;
};

// The menu bar in order: File, Edit, View, Insert, Format, Tool, Help.
std::span<const Menu> menuBar();
// The source window's pop-up menu `popmmm`.
const Menu& popupMenu();

// One toolbar button. It runs the command of `command`, or, when `popup` is set, shows that
// submenu at the mouse position. A row without a key is a separator.
struct Button {
    const char* key = nullptr;
    const char16_t* tooltip = nullptr;
    const char* picture = nullptr; // picture name under :/korvel/pictures/16/
    const char* command = nullptr;
    const char* popup = nullptr;
};

struct Toolbar {
    const char* name;
    std::span<const Button> buttons;
};

// Toolbar1 to Toolbar4, then the palette switch TreeTool.
std::span<const Toolbar> toolbars();

} // namespace korvel::menus
