#pragma once
// The Insert, Format and Tools items (and the source window's pop-up item) that open the
// special-characters, comment and free-area windows.
#include <QString>

class QWidget;

namespace korvel {

class CommandMap;

// Binds I4 (comment, with the source selection in its box), O14 (free area), T6 and the
// pop-up item p8 (special characters, into the source window). The windows open modally over
// parent, except p8's, which stays open on top beside it; programDir (empty: the program
// folder) holds the character sets.
void bindInsertionWindows(CommandMap& commands, QWidget* parent, const QString& programDir = {});

// Each opener on its own, as the commands run them.
int openComment(QWidget* parent);
int openFreeArea(QWidget* parent);
// Clears the designer-active flag first: from the main window the characters go into the
// source window.
int openSpecialCharactersForSource(QWidget* parent, const QString& programDir = {});

} // namespace korvel
