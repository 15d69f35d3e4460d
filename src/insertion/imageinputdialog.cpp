/*
 * Builds the markup for an image-type input element and the IMG dialog that collects its picture
 * file and name. On OK the dialog reads its two boxes through fields(), turns them into markup
 * with imageInputMarkup and hands the result to InsertMarkup. The Browse button only fills the
 * file box.
 */
#include "imageinputdialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

// Attributes always come in the order type, name, src, and each is written even when empty. For
// example, file "a.gif" and name "go" give <input type="image" name="go" src="a.gif">, and a typed
// double quote becomes &quot;.
QString imageInputMarkup(const ImageInputFields& f) {
    return attribute(QStringLiteral("<input type="), QStringLiteral("image")) +
           attribute(QStringLiteral(" name="), f.name) +
           attribute(QStringLiteral(" src="), f.file) + QLatin1Char('>');
}

IMG::IMG(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("IMG"));
    setWindowTitle(QStringLiteral("그림"));
    okButton()->setObjectName(QStringLiteral("Command2"));
    cancelButton()->setObjectName(QStringLiteral("Command3"));

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("속성"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"));
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"));
    Command1 = parts::browseButton(this, QStringLiteral("Command1"));
    // The width is 32 widths of "x" in the box's own font, so it grows with the font.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 32);
    auto* propsGrid = new QGridLayout(props);
    propsGrid->addWidget(parts::label(this, QStringLiteral("파일"), Text1), 0, 0);
    propsGrid->addWidget(Text1, 0, 1);
    propsGrid->addWidget(Command1, 0, 2);
    propsGrid->addWidget(parts::label(this, QStringLiteral("이름"), Text2), 1, 0);
    propsGrid->addWidget(Text2, 1, 1, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    CorrectImeSlip(Text1, false);
    connect(Command1, &QPushButton::clicked, this,
            [this] { BrowseForFile(Text1, kPictureFilter, this); });
    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, imageInputMarkup(fields())); });
}

ImageInputFields IMG::fields() const {
    // The braces follow the struct's member order: file from Text1, then name from Text2.
    return {Text1->text(), Text2->text()};
}

} // namespace korvel
