#pragma once
// The one-line text box form element: a text, password or file input with its name, initial
// value, display width and maximum length.
#include "dialogkit.h"

#include <QString>

class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace korvel {

struct TextBoxFields {
    enum Kind { Text, Password, File };
    Kind kind = Text;
    QString name = QStringLiteral("TextBox");
    QString value;
    QString width = QStringLiteral("20");      // size
    QString maxLength = QStringLiteral("100"); // maxlength
};

QString textBoxMarkup(const TextBoxFields& fields);

class TextBox : public ElementDialog {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    TextBoxFields fields() const;

    QLineEdit *Text1, *Text2, *Text3, *Text4;
    QScrollBar *HScroll1, *HScroll2;
    QRadioButton *O1, *O2, *O3;
};

} // namespace korvel
