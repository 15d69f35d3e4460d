#pragma once
// The font dialog: a font element with face, size and colour and the tags of the chosen
// effects around an empty content, the caret left inside for the text.
#include "dialogkit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace korvel {

struct FontFields {
    enum Position { Normal, Subscript, Superscript };
    QString face;
    int size = 0;   // 1..7; 0 writes no size
    QString colour; // "#RRGGBB" or empty
    bool bold = false, strike = false, italic = false, underline = false;
    Position position = Normal;
};

struct FontMarkup {
    QString open;  // the font tag and the effect tags, in opening order
    QString close; // their closing tags, in reverse order
};

FontMarkup fontMarkup(const FontFields& fields);

class FontMaker : public ElementDialog {
    Q_OBJECT
public:
    explicit FontMaker(QWidget* parent = nullptr);

    FontFields fields() const;

    QListWidget *List1, *List2;
    QLabel* Label2;
    QLineEdit *Text1, *Col;
    QCheckBox *Check1, *Check2, *Check3, *Check4;
    QRadioButton *Option1, *Option2, *Option3;
    QWidget* As1; // nullptr without the picker library

private:
    void finish();
};

} // namespace korvel
