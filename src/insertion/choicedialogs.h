#pragma once
// The check box and radio button form elements: name, value and whether it starts checked.
#include "dialogkit.h"

#include <QString>

class QLineEdit;
class QRadioButton;

namespace korvel {

struct ChoiceFields {
    QString name;
    QString value;
    bool checked = true;
};

// type is "checkbox" or "radio".
QString choiceMarkup(const QString& type, const ChoiceFields& fields);

// What the two dialogs share; each gives its type, captions and default name.
class ChoiceDialog : public ElementDialog {
    Q_OBJECT
public:
    ChoiceFields fields() const;
    QString markup() const { return choiceMarkup(m_type, fields()); }

    QLineEdit *Text1, *Text2;
    QRadioButton *O1, *O2;

protected:
    ChoiceDialog(QWidget* parent, const QString& type, const QString& title,
                 const QString& frameCaption, const QString& defaultName);

private:
    QString m_type;
};

class CheckBox : public ChoiceDialog {
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);
};

class RadioButton : public ChoiceDialog {
    Q_OBJECT
public:
    explicit RadioButton(QWidget* parent = nullptr);
};

} // namespace korvel
