#pragma once
// The rule dialog: a horizontal rule with its alignment, length, thickness, colour and shade.
#include "dialogkit.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korvel {

struct RuleFields {
    QString align = QStringLiteral("[기본값]");
    QString width = QStringLiteral("[기본값]");
    QString size = QStringLiteral("[기본값]");
    QString colour = QStringLiteral("white"); // "white" writes no colour
    bool shade = true;                        // 3D effect; off writes " noshade"
};

QString ruleMarkup(const RuleFields& fields);

class HRLine : public ElementDialog {
    Q_OBJECT
public:
    explicit HRLine(QWidget* parent = nullptr);

    RuleFields fields() const;

    QComboBox *Combo1, *Combo2, *Combo3;
    QCheckBox* Check1;
    QLineEdit* Text1;
    QWidget* otxColourPicker1; // nullptr without the picker library
};

} // namespace korvel
