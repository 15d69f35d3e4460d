#pragma once
// Font family enumeration of the screen.
#include <QStringList>

class QComboBox;
class QListWidget;

namespace korvel {
// The installed families in the order the font database reports them, nothing filtered.
QStringList fontFamilies();
// Empties the list and adds one entry per family; a list that sorts shows them sorted.
void FillFontList(QComboBox* list);
void FillFontList(QListWidget* list);
} // namespace korvel
