/*
 * Builds the horizontal-rule dialog and turns its choices into an hr tag. The constructor fills
 * three fixed lists, a shade check box and a colour box. Each list starts with the [기본값] entry,
 * and the colour box is filled by an optional picker. On OK, fields() reads the widgets,
 * ruleMarkup renders them, and InsertMarkup routes the text to the designer or the source window
 * and closes the dialog.
 */
#include "ruledialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
// The first entry of every list. It is the same text as the RuleFields defaults, so an untouched
// dialog writes only the bare tag.
const QString kDefault = QStringLiteral("[기본값]");
} // namespace

QString ruleMarkup(const RuleFields& f) {
    QString out = QStringLiteral("<hr");
    // Each attribute is written only when its value differs from the sentinel. For example, align
    // "center" and width "50%" with thickness untouched add only align and width, each formatted
    // by attribute.
    if (f.align != kDefault) out += attribute(QStringLiteral(" align="), f.align);
    if (f.width != kDefault) out += attribute(QStringLiteral(" width="), f.width);
    if (f.size != kDefault) out += attribute(QStringLiteral(" size="), f.size);
    // The comparison with "white" is exact and case-sensitive, so "White" or an emptied box still
    // writes a color attribute.
    if (f.colour != QLatin1String("white")) out += attribute(QStringLiteral(" color="), f.colour);
    // Shading is the default: only an unchecked box adds noshade.
    if (!f.shade) out += QStringLiteral(" noshade");
    out += QLatin1Char('>');
    return out;
}

HRLine::HRLine(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("HRLine"));
    setWindowTitle(QStringLiteral("수평선"));
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));

    QStringList lengths{kDefault};
    // Lengths run from 10% to 90% in steps of 10, nine entries after the sentinel. Thicknesses run
    // from 1 to 10.
    for (int p = 10; p <= 90; p += 10)
        lengths << QStringLiteral("%1%").arg(p);
    QStringList thicknesses{kDefault};
    for (int t = 1; t <= 10; ++t)
        thicknesses << QString::number(t);

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("속성"));
    Combo1 = parts::fixedList(
        this, QStringLiteral("Combo1"),
        {kDefault, QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, 0);
    Combo2 = parts::fixedList(this, QStringLiteral("Combo2"), lengths, 0);
    Combo3 = parts::fixedList(this, QStringLiteral("Combo3"), thicknesses, 0);
    auto* propsGrid = new QGridLayout(props);
    int row = 0;
    for (const auto& [caption, list] :
         {std::pair{QStringLiteral("위치"), Combo1}, std::pair{QStringLiteral("길이"), Combo2},
          std::pair{QStringLiteral("두께"), Combo3}}) {
        propsGrid->addWidget(parts::label(this, caption, list), row, 0);
        propsGrid->addWidget(list, row, 1);
        ++row;
    }
    propsGrid->setColumnStretch(1, 1);

    QGroupBox* shade = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("3D 효과"));
    Check1 = parts::checkBox(this, QStringLiteral("Check1"),
                             QStringLiteral("3D 효과를 적용합니다."), true);
    auto* shadeLayout = new QVBoxLayout(shade);
    shadeLayout->addWidget(Check1);

    QGroupBox* colour = parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("색"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("white"));
    otxColourPicker1 =
        parts::colourPicker(this, QStringLiteral("otxColourPicker1"), parts::pickerSettings());
    onPickerColour(otxColourPicker1, [this](const QString& c) { Text1->setText(c); });
    auto* colourLayout = new QHBoxLayout(colour);
    colourLayout->addWidget(Text1, 1);
    // The picker is laid out only when one was created. Text1 alone still holds the colour that is
    // written.
    if (otxColourPicker1) colourLayout->addWidget(otxColourPicker1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addWidget(shade);
    layout->addWidget(colour);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The markup is built from the widgets as they stand when OK is pressed, and InsertMarkup also
    // accepts the dialog.
    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, ruleMarkup(fields())); });
}

RuleFields HRLine::fields() const {
    RuleFields f;
    f.align = Combo1->currentText();
    f.width = Combo2->currentText();
    f.size = Combo3->currentText();
    f.colour = Text1->text();
    f.shade = Check1->isChecked();
    return f;
}

} // namespace korvel
