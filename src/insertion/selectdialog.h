#pragma once
// The selection form element: a drop-down or list box whose options are edited in the dialog
// (added, picked, modified, deleted) before the element is written.
#include "dialogkit.h"

#include <QList>
#include <QString>

class QLineEdit;
class QListWidget;
class QRadioButton;

namespace korvel {

struct SelectOption {
    QString text;  // shown to the reader: element content
    QString value; // sent with the form
    bool operator==(const SelectOption&) const = default;
};

struct SelectFields {
    QString name = QStringLiteral("ComboBox");
    bool listBox = false; // the list-box form shows five lines
    QList<SelectOption> options;
};

// Every line but the last ends in CR LF; "</select>" has no line break after it.
QString selectMarkup(const SelectFields& fields);

class ComBox : public ElementDialog {
    Q_OBJECT
public:
    explicit ComBox(QWidget* parent = nullptr);

    SelectFields fields() const;

    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5;
    QRadioButton *Option1, *Option2;
    QListWidget *List1, *List2;
    QPushButton *Command1, *Command4, *Command5;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add();
    void modify();
    void remove();
    void pick(int row);
    int selectedRow() const;
    void makeDefault(QPushButton* button);
};

} // namespace korvel
