#pragma once
// The marquee dialog: scrolling text with its direction, repeat count, background colour and
// speed.
#include "dialogkit.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QSlider;

namespace korvel {

struct MarqueeFields {
    QString text; // source markup, written as it is
    QString direction = QStringLiteral("Left");
    QString loop = QStringLiteral("Infinite");
    QString background; // "#RRGGBB" or empty
    int speed = 5;      // 0..10
};

QString marqueeMarkup(const MarqueeFields& fields);

class MoveText : public ElementDialog {
    Q_OBJECT
public:
    explicit MoveText(QWidget* parent = nullptr);

    // The source window's selection as the moving text; unless the user edits the box, exactly
    // this text goes into the marquee.
    void setMovingText(const QString& selection);
    MarqueeFields fields() const;

    QSlider* Slider1;
    QComboBox *Combo1, *Combo2;
    QLineEdit *Text1, *Text2;
    QWidget* otxColourPicker1; // nullptr without the picker library

private:
    QString m_handedText, m_shownText;
};

} // namespace korvel
