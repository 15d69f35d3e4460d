#pragma once
// The push button form element: a plain, submit or reset button with its name and caption.
#include "dialogkit.h"

#include <QString>

class QLineEdit;
class QRadioButton;

namespace korvel {

struct ButtonFields {
    enum Kind { Plain, Submit, Reset };
    Kind kind = Plain;
    QString name = QStringLiteral("Button");
    QString value;
};

QString buttonMarkup(const ButtonFields& fields);

class Button : public ElementDialog {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    ButtonFields fields() const;

    QLineEdit *Text1, *Text2;
    QRadioButton *O1, *O2, *O3;
};

} // namespace korvel
