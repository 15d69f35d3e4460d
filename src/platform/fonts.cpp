#include "fonts.h"

#include <QComboBox>
#include <QFontDatabase>

namespace korvel {

QStringList fontFamilies() {
    QStringList families;
    for (const QString& f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f)) families.append(f);
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    return families;
}

void FillFontList(QComboBox* list) {
    if (!list) return;
    const QString current = list->currentText();
    list->clear();
    list->addItems(fontFamilies());
    if (!current.isEmpty()) {
        const int i = list->findText(current);
        if (i >= 0)
            list->setCurrentIndex(i);
        else if (list->isEditable())
            list->setEditText(current);
    }
}

} // namespace korvel
