#include "fonts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>

namespace korvel {

QStringList fontFamilies() {
    QStringList families = QFontDatabase::families();
    // A face name ends at its first NUL, as the names of the system's font records do.
    for (QString& f : families) {
        const qsizetype nul = f.indexOf(QChar(0));
        if (nul >= 0) f.truncate(nul);
    }
    return families;
}

void FillFontList(QComboBox* list) {
    if (!list) return;
    list->clear();
    list->addItems(fontFamilies());
}

void FillFontList(QListWidget* list) {
    if (!list) return;
    list->clear();
    list->addItems(fontFamilies());
}

} // namespace korvel
