/*
 * Builds the select-element dialog, whose options live in two parallel list widgets kept row for
 * row: List1 holds the shown texts and List2 the values. The add boxes append a row to both lists.
 * Picking a row in either list selects the same row in both and copies it into the modify boxes,
 * which modify writes back and remove deletes. An event filter moves the default button and
 * enables delete and modify according to which widget takes the focus. On OK, fields() pairs the
 * rows, selectMarkup renders them, and InsertMarkup sends the text on.
 */
#include "selectdialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korvel {

QString selectMarkup(const SelectFields& f) {
    QString out = attribute(QStringLiteral("<select name="), f.name);
    // The list-box form gets a fixed size of five, while the drop-down form writes no size.
    if (f.listBox) out += QStringLiteral(" size=\"5\"");
    out += QStringLiteral(">\r\n");
    for (const SelectOption& option : f.options) {
        // Each option becomes one line ending in CR LF. The value goes through attribute and the
        // text through elementText as the element content.
        out += attribute(QStringLiteral("<option value="), option.value) + QLatin1Char('>') +
               elementText(option.text) + QStringLiteral("</option>\r\n");
    }
    out += QStringLiteral("</select>");
    return out;
}

ComBox::ComBox(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("ComBox"));
    setWindowTitle(QStringLiteral("펼침 목록 상자"));
    okButton()->setObjectName(QStringLiteral("Command2"));
    cancelButton()->setObjectName(QStringLiteral("Command3"));
    // The width of one 'x' in the dialog font is the unit for the edit boxes: item boxes get at
    // least 16 of them and value boxes 10.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('x'));

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("속성"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("ComboBox"));
    auto* propsLayout = new QHBoxLayout(props);
    propsLayout->addWidget(parts::label(this, QStringLiteral("이름"), Text1));
    propsLayout->addWidget(Text1, 1);

    QGroupBox* form = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("형태"));
    Option1 =
        parts::option(this, QStringLiteral("Option1"), QStringLiteral("콤보 박스 형식"), true);
    Option2 =
        parts::option(this, QStringLiteral("Option2"), QStringLiteral("리스트 박스 형식"), false);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->addWidget(Option1);
    formLayout->addWidget(Option2);

    // Adding and modifying: an item text and its value each.
    auto editFrame = [this, em](const QString& name, const QString& caption, QLineEdit*& text,
                                QLineEdit*& value, const QString& textName,
                                const QString& valueName, QPushButton*& button,
                                const QString& buttonName, const QString& buttonCaption) {
        QGroupBox* frame = parts::frame(this, name, caption);
        text = parts::lineEdit(this, textName);
        value = parts::lineEdit(this, valueName);
        text->setMinimumWidth(em * 16);
        value->setMinimumWidth(em * 10);
        button = new QPushButton(buttonCaption, this);
        button->setObjectName(buttonName);
        keepFromDefault(button);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(parts::label(this, QStringLiteral("항목"), text), 0, 0);
        grid->addWidget(text, 0, 1);
        grid->addWidget(parts::label(this, QStringLiteral("값"), value), 0, 2);
        grid->addWidget(value, 0, 3);
        grid->addWidget(button, 0, 4);
        grid->setColumnStretch(1, 3);
        grid->setColumnStretch(3, 2);
        return frame;
    };
    QGroupBox* adding = editFrame(QStringLiteral("Frame3"), QStringLiteral("추가하기"), Text2,
                                  Text3, QStringLiteral("Text2"), QStringLiteral("Text3"), Command1,
                                  QStringLiteral("Command1"), QStringLiteral("추가(&A)"));
    QGroupBox* modifying = editFrame(
        QStringLiteral("Frame4"), QStringLiteral("수정하기"), Text4, Text5, QStringLiteral("Text4"),
        QStringLiteral("Text5"), Command5, QStringLiteral("Command5"), QStringLiteral("수정(&E)"));
    // Modify starts disabled because it acts on a picked row; it is enabled only once a list takes
    // the focus.
    Command5->setEnabled(false);

    QGroupBox* items = parts::frame(this, QStringLiteral("Frame5"), QStringLiteral("아이템"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    for (QListWidget* list : {List1, List2}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // Both lists get the same height, seven text lines, so their rows sit side by side.
        list->setFixedHeight(fontMetrics().height() * 7);
    }
    Command4 = new QPushButton(QStringLiteral("삭제(&D)"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    keepFromDefault(Command4);
    Command4->setEnabled(false);
    auto* itemsGrid = new QGridLayout(items);
    itemsGrid->addWidget(parts::label(this, QStringLiteral("항목"), List1), 0, 0);
    itemsGrid->addWidget(parts::label(this, QStringLiteral("값"), List2), 0, 1);
    itemsGrid->addWidget(List1, 1, 0);
    itemsGrid->addWidget(List2, 1, 1);
    itemsGrid->addWidget(Command4, 1, 2, Qt::AlignTop);
    itemsGrid->setColumnStretch(0, 3);
    itemsGrid->setColumnStretch(1, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(props, 1);
    top->addWidget(form);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(adding);
    layout->addWidget(modifying);
    layout->addWidget(items);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The filter sees focus entering each of these widgets, and eventFilter uses that to switch
    // the default button and the enabled state.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Text1, Text2, Text3, Text4, Text5, List1, List2})
        w->installEventFilter(this);
    for (QLineEdit* box : {Text1, Text2, Text3, Text4, Text5})
        selectAllOnFocus(box);

    connect(Command1, &QPushButton::clicked, this, &ComBox::add);
    connect(Command5, &QPushButton::clicked, this, &ComBox::modify);
    connect(Command4, &QPushButton::clicked, this, &ComBox::remove);
    for (QListWidget* list : {List1, List2}) {
        // Only a selected entry is picked: the list taking the focus makes an entry current
        // without selecting it.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
            const QList<QListWidgetItem*> selected = list->selectedItems();
            // Picking a row in either list selects the same row in both, through pick.
            if (!selected.isEmpty()) pick(list->row(selected.first()));
        });
        // A click on the entry already picked fills the modify boxes again.
        connect(list, &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem* item) { pick(list->row(item)); });
    }
    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, selectMarkup(fields())); });
}

bool ComBox::eventFilter(QObject* watched, QEvent* event) {
    // Only focus arrivals are handled here; every other event goes to the base class filter.
    if (event->type() != QEvent::FocusIn) return ElementDialog::eventFilter(watched, event);
    if (watched == Text1) {
        makeDefault(okButton());
        Command4->setEnabled(false);
        Command5->setEnabled(false);
    } else if (watched == Text2 || watched == Text3) {
        // Moving to the add boxes empties the modify boxes and disables modify and delete, so
        // Enter adds a new row instead of editing a picked one.
        Text4->clear();
        Text5->clear();
        makeDefault(Command1);
        Command4->setEnabled(false);
        Command5->setEnabled(false);
    } else if (watched == Text4 || watched == Text5) {
        // In the modify boxes Enter triggers modify. Delete is switched off, while modify keeps
        // whatever state the previous focus left it in.
        makeDefault(Command5);
        Command4->setEnabled(false);
    } else if (watched == List1 || watched == List2) {
        // Focusing a list enables delete and modify even before a row is selected. With nothing
        // selected, modify does nothing and delete only empties the modify boxes.
        makeDefault(okButton());
        Command4->setEnabled(true);
        Command5->setEnabled(true);
    }
    // Returning false lets every focus event reach its widget as well.
    return false;
}

void ComBox::makeDefault(QPushButton* button) {
    // Exactly one of the three becomes the default, or none when the argument is some other
    // button.
    for (QPushButton* b : {okButton(), Command1, Command5})
        b->setDefault(b == button);
}

void ComBox::add() {
    Text4->clear();
    Text5->clear();
    // Empty texts are options too: the two lists always stay the same length.
    List1->addItem(Text2->text());
    List2->addItem(Text3->text());
}

int ComBox::selectedRow() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    // The row is read from List1 alone, since pick keeps List2's selection on the same row.
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

void ComBox::pick(int row) {
    // Blocking signals stops the selection changes below from calling pick again through
    // itemSelectionChanged. The blockers end on return.
    const QSignalBlocker quiet1(List1);
    const QSignalBlocker quiet2(List2);
    // Rows out of range, including -1, are ignored. Both counts are checked in case the lists
    // differ in length.
    if (row < 0 || row >= List1->count() || row >= List2->count()) return;
    List1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    List2->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    Text4->setText(List1->item(row)->text());
    Text5->setText(List2->item(row)->text());
}

void ComBox::modify() {
    const int row = selectedRow();
    // With no row selected there is nothing to change, and the boxes are left as they are.
    if (row < 0) return;
    List1->item(row)->setText(Text4->text());
    List2->item(row)->setText(Text5->text());
}

void ComBox::remove() {
    const int row = selectedRow();
    if (row >= 0) {
        // Blocked so that taking items and clearing the selection do not call pick on a
        // neighbouring row.
        const QSignalBlocker quiet1(List1);
        const QSignalBlocker quiet2(List2);
        delete List1->takeItem(row);
        delete List2->takeItem(row);
        // Nothing stays picked: a following modify must not land on a neighbour.
        List1->setCurrentRow(-1);
        List2->setCurrentRow(-1);
        List1->clearSelection();
        List2->clearSelection();
    }
    // Delete is disabled and the boxes emptied even when no row was selected.
    Command4->setEnabled(false);
    Text4->clear();
    Text5->clear();
}

SelectFields ComBox::fields() const {
    SelectFields f;
    f.name = Text1->text();
    f.listBox = Option2->isChecked();
    // Rows are paired by index, and the loop stops at the shorter list, so any surplus rows in the
    // longer one are not written.
    for (int i = 0; i < List1->count() && i < List2->count(); ++i)
        f.options.append({List1->item(i)->text(), List2->item(i)->text()});
    return f;
}

} // namespace korvel
