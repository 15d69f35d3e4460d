#include "systemdialog.h"
#include "colours.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QPushButton>
#include <QSettings>

namespace tintbox {

namespace {

int g_dialogsShowing = 0;

bool isColourWell(const QWidget* w) {
    return w && qstrcmp(w->metaObject()->className(), "QWellArray") == 0;
}

// The box in `layout`'s tree that directly holds a colour well: the dialog's left column.
QBoxLayout* wellColumn(QLayout* layout, QBoxLayout** parent) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (isColourWell(item->widget())) {
            *parent = nullptr;
            return qobject_cast<QBoxLayout*>(layout);
        }
        if (QLayout* inner = item->layout()) {
            if (QBoxLayout* found = wellColumn(inner, parent)) {
                if (!*parent) *parent = qobject_cast<QBoxLayout*>(layout);
                return found;
            }
        }
    }
    return nullptr;
}

void collectWidgets(QLayout* layout, QList<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            out.append(item->widget());
        else if (item->layout())
            collectWidgets(item->layout(), out);
    }
}

int qtColourDialog(QWidget* owner, int initial, bool expanded, std::array<int, 16>& custom) {
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(custom[size_t(i)]));
    QColorDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("SystemColourDialog"));
    // A desktop's own dialog would not show the shared custom colours.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(toQColor(initial));
    setColourDialogExpanded(dialog, expanded);
    const bool ok = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < 16; ++i)
        custom[size_t(i)] = fromQColor(QColorDialog::customColor(i));
    return ok ? fromQColor(dialog.selectedColor()) : -1;
}

} // namespace

std::array<int, 16>& sharedCustomColours() {
    static std::array<int, 16> table{};
    return table;
}

QString storedCustomColour(int key) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QStringLiteral("Ostra Non-QVX User Settings"));
    return store.value(QStringLiteral("CustomColours/%1").arg(key)).toString().trimmed();
}

void loadSharedCustomColoursFromStore() {
    auto& table = sharedCustomColours();
    for (int i = 0; i < 16; ++i) {
        bool ok = false;
        const long long v = storedCustomColour(i).toLongLong(&ok);
        table[size_t(i)] = ok ? int(std::uint32_t(v)) : 0xFFFFFF;
    }
}

void setColourDialogExpanded(QColorDialog& dialog, bool expanded) {
    // Qt's dialog is a row of two columns: the left holds the basic and custom colour wells and
    // the button that adds to the custom colours, the right the colour field, the luminance bar
    // and the value boxes. Together with that button, the right column is the half that
    // defines custom colours.
    if (!dialog.layout()) return;
    QBoxLayout* row = nullptr;
    QBoxLayout* left = wellColumn(dialog.layout(), &row);
    if (!left || !row) return;
    QList<QWidget*> half;
    for (int i = 0; i < row->count(); ++i)
        if (QLayout* column = row->itemAt(i)->layout(); column && column != left)
            collectWidgets(column, half);
    auto* define = dialog.findChild<QPushButton*>(QStringLiteral("cmdDefineCustomColours"));
    int addAt = -1; // the button under the custom colours
    for (int i = 0; i < left->count(); ++i)
        if (QWidget* w = left->itemAt(i)->widget(); qobject_cast<QPushButton*>(w) && w != define)
            addAt = i;
    if (half.isEmpty() || addAt < 0) return;
    half.append(left->itemAt(addAt)->widget());

    if (!define && !expanded) {
        define = new QPushButton(defineCustomColoursCaption(), &dialog);
        define->setObjectName(QStringLiteral("cmdDefineCustomColours"));
        define->setAutoDefault(false);
        left->insertWidget(addAt + 1, define);
        QObject::connect(define, &QPushButton::clicked, &dialog,
                         [&dialog] { setColourDialogExpanded(dialog, true); });
    }
    for (QWidget* w : half)
        w->setVisible(expanded);
    // Once expanded the dialog stays so; the button stays in place, greyed.
    if (define) define->setEnabled(!expanded);
}

int showSystemColourDialog(QWidget* owner, int initialColour, bool expanded, bool loadFromStore) {
    if (loadFromStore) loadSharedCustomColoursFromStore();
    ++g_dialogsShowing;
    struct Done {
        ~Done() { --g_dialogsShowing; }
    } done;
    if (const SystemColourDialogHook* standIn = systemColourDialogStandIn(); standIn && *standIn)
        return (*standIn)(owner, initialColour, expanded, sharedCustomColours());
    return qtColourDialog(owner, initialColour, expanded, sharedCustomColours());
}

bool systemColourDialogShowing() {
    return g_dialogsShowing > 0;
}

} // namespace tintbox
