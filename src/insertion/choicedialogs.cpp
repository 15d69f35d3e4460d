/*
 * Provides one dialog for both the check box and radio button elements. ChoiceDialog builds the
 * name and value frame and a pair of start-state options, and the two subclasses only supply the
 * input type, titles and default name. On OK, fields() reads the widgets and choiceMarkup() builds
 * the input element that goes to InsertMarkup.
 */
#include "choicedialogs.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvel {

QString choiceMarkup(const QString& type, const ChoiceFields& f) {
    QString out = attribute(QStringLiteral("<input type="), type);
    out += attribute(QStringLiteral(" name="), f.name);
    out += attribute(QStringLiteral(" value="), f.value);
    // A bare checked attribute is added only when the element starts selected; an unchecked
    // element carries no state attribute at all.
    if (f.checked) out += QStringLiteral(" checked");
    out += QLatin1Char('>');
    return out;
}

ChoiceDialog::ChoiceDialog(QWidget* parent, const QString& type, const QString& title,
                           const QString& frameCaption, const QString& defaultName)
    : ElementDialog(parent), m_type(type) {
    setWindowTitle(title);
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), frameCaption);
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"), defaultName);
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"));
    // This is the same 24-character minimum width as the push button dialog.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    auto* propsGrid = new QGridLayout(props);
    propsGrid->addWidget(parts::label(this, QStringLiteral("이   름"), Text1), 0, 0);
    propsGrid->addWidget(Text1, 0, 1);
    propsGrid->addWidget(parts::label(this, QStringLiteral("초기값"), Text2), 1, 0);
    propsGrid->addWidget(Text2, 1, 1);

    QGroupBox* start = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("시작 상태"));
    // O1 starts checked, matching ChoiceFields' default of checked = true.
    O1 = parts::option(this, QStringLiteral("O1"), QStringLiteral("선택되어 있음"), true);
    O2 = parts::option(this, QStringLiteral("O2"), QStringLiteral("선택되지 않음"), false);
    auto* startLayout = new QHBoxLayout(start);
    startLayout->addWidget(O1);
    startLayout->addWidget(O2);
    startLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addWidget(start);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(this, &ElementDialog::okClicked, this, [this] { InsertMarkup(this, markup()); });
}

ChoiceFields ChoiceDialog::fields() const {
    // Only O1 is read, so checked is true exactly when O1 is checked; O2 serves only as its
    // alternative.
    return {Text1->text(), Text2->text(), O1->isChecked()};
}

CheckBox::CheckBox(QWidget* parent)
    : ChoiceDialog(parent, QStringLiteral("checkbox"), QStringLiteral("체크 박스"),
                   QStringLiteral("체크 박스 설정"), QStringLiteral("CheckBox")) {
    setObjectName(QStringLiteral("CheckBox"));
    // Only the check box selects the whole value when its box gains focus; the radio button leaves
    // the caret where the click put it.
    selectAllOnFocus(Text2);
}

RadioButton::RadioButton(QWidget* parent)
    : ChoiceDialog(parent, QStringLiteral("radio"), QStringLiteral("라디오 버튼"),
                   QStringLiteral("옵션 버튼 설정"), QStringLiteral("RadioButton")) {
    setObjectName(QStringLiteral("RadioButton"));
}

} // namespace korvel
