#pragma once
// The image button form element: a picture that submits the form, with its file and name.
#include "dialogkit.h"

#include <QString>

class QLineEdit;

namespace korvel {

struct ImageInputFields {
    QString file;
    QString name;
};

QString imageInputMarkup(const ImageInputFields& fields);

class IMG : public ElementDialog {
    Q_OBJECT
public:
    explicit IMG(QWidget* parent = nullptr);

    ImageInputFields fields() const;

    QLineEdit *Text1, *Text2;
    QPushButton* Command1;
};

} // namespace korvel
