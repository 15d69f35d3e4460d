#pragma once
// Font family enumeration of the screen.
#include <QStringList>

class QComboBox;
class QListWidget;

namespace korvel {
// The family name of a name the font database lists: what a page or a font element names.
QString familyName(const QString& listed);
// The installed families in the order the font database reports them, each family once and
// named as a page names it.
QStringList fontFamilies();
// Empties the list and adds one entry per family; a list that sorts shows them sorted.
void FillFontList(QComboBox* list);
void FillFontList(QListWidget* list);
} // namespace korvel
