/*
 * Builds the push button dialog and turns its fields into an input element. The constructor lays
 * out a frame for the name and caption and a frame with three kind options. fields() reads the
 * widgets into a ButtonFields, and buttonMarkup() turns that into the markup that OK hands to
 * InsertMarkup.
 */
#include "buttondialog.h"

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

QString buttonMarkup(const ButtonFields& f) {
    // The array is indexed by ButtonFields::Kind, so it must keep the enum's order: Plain (0)
    // gives button, Submit (1) gives submit and Reset (2) gives reset.
    static const char* const types[] = {"button", "submit", "reset"};
    QString out = attribute(QStringLiteral("<input type="), QString::fromLatin1(types[f.kind]));
    out += attribute(QStringLiteral(" name="), f.name);
    out += attribute(QStringLiteral(" value="), f.value);
    out += QLatin1Char('>');
    return out;
}

Button::Button(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("Button"));
    setWindowTitle(QStringLiteral("버튼"));
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("버튼 속성"));
    // The box is preloaded with Button, the same default name that ButtonFields carries.
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("Button"));
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"));
    // The box is wide enough for about 24 'x' characters in its own font.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    auto* propsGrid = new QGridLayout(props);
    propsGrid->addWidget(parts::label(this, QStringLiteral("이   름"), Text1), 0, 0);
    propsGrid->addWidget(Text1, 0, 1);
    propsGrid->addWidget(parts::label(this, QStringLiteral("초기값"), Text2), 1, 0);
    propsGrid->addWidget(Text2, 1, 1);

    QGroupBox* kind = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("형태"));
    O1 = parts::option(this, QStringLiteral("O1"), QStringLiteral("일반"), true);
    O2 = parts::option(this, QStringLiteral("O2"), QStringLiteral("제출"), false);
    O3 = parts::option(this, QStringLiteral("O3"), QStringLiteral("내용 취소"), false);
    auto* kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(O1);
    kindLayout->addWidget(O2);
    kindLayout->addWidget(O3);
    kindLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addWidget(kind);
    layout->addLayout(buttonRow());
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, buttonMarkup(fields())); });
}

ButtonFields Button::fields() const {
    ButtonFields f;
    // O2 is tested before O3, and with neither checked the kind falls back to Plain, so O1 itself
    // is never read.
    f.kind = O2->isChecked()   ? ButtonFields::Submit
             : O3->isChecked() ? ButtonFields::Reset
                               : ButtonFields::Plain;
    f.name = Text1->text();
    f.value = Text2->text();
    return f;
}

} // namespace korvel
