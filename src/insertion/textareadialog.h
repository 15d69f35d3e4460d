#pragma once
// The text area form element: a multi-line box with its name, initial text, columns and rows.
#include "dialogkit.h"

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace korvel {

struct TextAreaFields {
    QString name = QStringLiteral("TextArea");
    QString text; // its lines, written as element content with CR LF between them
    QString columns = QStringLiteral("22");
    QString rows = QStringLiteral("3");
};

QString textAreaMarkup(const TextAreaFields& fields);

class TextArea : public ElementDialog {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);

    TextAreaFields fields() const;

    QLineEdit *Text1, *Text3, *Text4;
    QPlainTextEdit* Text2;
    QScrollBar *HScroll1, *HScroll2;
};

} // namespace korvel
