/*
 * Builds a one-line input element (text, password or file) from the dialog's widgets and inserts
 * it when OK is clicked. The constructor lays out name and value boxes, width and max-length boxes
 * paired with spinners, and three kind options. fields() reads the widgets into a TextBoxFields,
 * and textBoxMarkup writes the input tag from it. The okClicked connection runs both steps at
 * click time.
 */
#include "textboxdialog.h"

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
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvel {

QString textBoxMarkup(const TextBoxFields& f) {
    // Indexed by f.kind, so the order here must match the enum Text, Password, File.
    static const char* const types[] = {"text", "password", "file"};
    QString out = attribute(QStringLiteral("<input type="), QString::fromLatin1(types[f.kind]));
    out += attribute(QStringLiteral(" name="), f.name);
    out += attribute(QStringLiteral(" value="), f.value);
    // maxlength is written before size, so Text4's value comes before Text3's in the tag.
    out += attribute(QStringLiteral(" maxlength="), f.maxLength);
    out += attribute(QStringLiteral(" size="), f.width);
    out += QLatin1Char('>');
    return out;
}

TextBox::TextBox(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("TextBox"));
    setWindowTitle(QStringLiteral("한 줄 글상자"));
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("속성"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("TextBox"));
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"));
    // The name box is at least twenty-four 'x' widths wide, so the layout cannot shrink it below
    // that.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 24);
    selectAllOnFocus(Text2);
    auto* propsGrid = new QGridLayout(props);
    propsGrid->addWidget(parts::label(this, QStringLiteral("이름"), Text1), 0, 0);
    propsGrid->addWidget(Text1, 0, 1);
    propsGrid->addWidget(parts::label(this, QStringLiteral("기본값"), Text2), 1, 0);
    propsGrid->addWidget(Text2, 1, 1);

    QGroupBox* size = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("크기"));
    // These starting texts match the spinner values and the TextBoxFields defaults.
    Text3 = parts::lineEdit(this, QStringLiteral("Text3"), QStringLiteral("20"));
    Text4 = parts::lineEdit(this, QStringLiteral("Text4"), QStringLiteral("100"));
    HScroll1 = parts::spinner(this, QStringLiteral("HScroll1"), 20, 5);
    HScroll2 = parts::spinner(this, QStringLiteral("HScroll2"), 100, 5);
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(parts::label(this, QStringLiteral("가로"), Text3), 0, 0);
    sizeGrid->addWidget(Text3, 0, 1);
    sizeGrid->addWidget(HScroll1, 0, 2);
    sizeGrid->addWidget(parts::label(this, QStringLiteral("용량"), Text4), 1, 0);
    sizeGrid->addWidget(Text4, 1, 1);
    sizeGrid->addWidget(HScroll2, 1, 2);
    for (QLineEdit* box : {Text3, Text4})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);

    QGroupBox* kind = parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("형태"));
    // O1 starts checked, so a fresh dialog produces a plain text input.
    O1 = parts::option(this, QStringLiteral("O1"), QStringLiteral("일반"), true);
    O2 = parts::option(this, QStringLiteral("O2"), QStringLiteral("암호"), false);
    O3 = parts::option(this, QStringLiteral("O3"), QStringLiteral("파일"), false);
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(O1);
    kindLayout->addWidget(O2);
    kindLayout->addWidget(O3);

    auto* lower = new QHBoxLayout;
    lower->addWidget(size);
    // The kind group takes any extra width beside the fixed-width size group.
    lower->addWidget(kind, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addLayout(lower);
    layout->addLayout(buttonRow());
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    parts::pairSpinner(HScroll1, Text3);
    parts::pairSpinner(HScroll2, Text4);
    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, textBoxMarkup(fields())); });
}

TextBoxFields TextBox::fields() const {
    TextBoxFields f;
    // O2 is tested before O3, and anything else falls back to Text; with O3 checked the kind is
    // File, and with none checked it is Text.
    f.kind = O2->isChecked()   ? TextBoxFields::Password
             : O3->isChecked() ? TextBoxFields::File
                               : TextBoxFields::Text;
    // Values are copied as typed; width and max length stay strings and are not checked as
    // numbers.
    f.name = Text1->text();
    f.value = Text2->text();
    f.width = Text3->text();
    f.maxLength = Text4->text();
    return f;
}

} // namespace korvel
