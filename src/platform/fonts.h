#pragma once
// Font family enumeration of the screen.
#include <QStringList>

class QComboBox;

namespace korvel {
QStringList fontFamilies(); // sorted, without duplicates
void FillFontList(QComboBox* list);
} // namespace korvel
