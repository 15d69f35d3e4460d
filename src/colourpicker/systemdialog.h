#pragma once
// The system colour dialog as the library drives it: the sixteen custom colours shared by every
// dialog it opens, the per-user store they may be loaded from, and the collapsed and expanded
// forms of the dialog.
#include <QString>
#include <array>
#include <functional>

class QColorDialog;
class QWidget;

namespace tintbox {

// The sixteen custom colours shared by every system colour dialog the library opens.
std::array<int, 16>& sharedCustomColours();
// Key "0".."15" of the per-user store; empty when missing.
QString storedCustomColour(int key);
void loadSharedCustomColoursFromStore();

// Opens the dialog owned by `owner`, starting from `initialColour`, with the shared custom
// colours (first loaded from the store when asked). Returns the chosen colour, -1 when
// cancelled. Custom colours the user defines stay in the shared table.
int showSystemColourDialog(QWidget* owner, int initialColour, bool expanded, bool loadFromStore);
// True while a system colour dialog opened by the library is showing.
bool systemColourDialogShowing();

// Collapsed, the dialog shows the basic and custom colours and a "Define Custom Colours >>"
// button; the half that defines custom colours appears when the user presses it. Expanded, that
// half shows from the start.
void setColourDialogExpanded(QColorDialog& dialog, bool expanded);
// The caption of the button that expands a collapsed dialog.
inline QString defineCustomColoursCaption() {
    return QStringLiteral("&Define Custom Colours >>");
}

// What stands in for the dialog: the chosen colour or -1; it may change the custom colours.
using SystemColourDialogHook = std::function<int(QWidget* owner, int initialColour, bool expanded,
                                                 std::array<int, 16>& custom)>;
// The stand-in a test has put in place of the dialog. The shipped library has none: only its
// testing variant can set one (tintbox5_testing.h).
const SystemColourDialogHook* systemColourDialogStandIn();

} // namespace tintbox
