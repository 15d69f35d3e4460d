#include "fonts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>

namespace korvel {

QString familyName(const QString& listed) {
    // A face name ends at its first NUL, as the names of the system's font records do.
    const qsizetype nul = listed.indexOf(QChar(0));
    QString name = nul >= 0 ? listed.left(nul) : listed;
    // Where two foundries ship a family the database tells them apart as "Family [foundry]";
    // a page can only name the family, and any foundry's face serves it.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
    name.remove(foundry);
    return name;
}

QStringList fontFamilies() {
    QStringList families;
    QSet<QString> seen;
    for (const QString& listed : QFontDatabase::families()) {
        const QString family = familyName(listed);
        if (!family.isEmpty() && !seen.contains(family)) {
            seen.insert(family);
            families.append(family);
        }
    }
    return families;
}

void FillFontList(QComboBox* list) {
    if (!list) return;
    list->clear();
    list->addItems(fontFamilies());
    // The drop-down may be wider than the box: the names are shown whole.
    QAbstractItemView* view = list->view();
    const int bar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(view->sizeHintForColumn(0) + bar + 2 * view->frameWidth());
}

void FillFontList(QListWidget* list) {
    if (!list) return;
    list->clear();
    list->addItems(fontFamilies());
}

} // namespace korvel
