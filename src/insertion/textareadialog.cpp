/*
 * Builds a multi-line text area element from the dialog's widgets and inserts it when OK is
 * clicked. The constructor lays out a name box, an initial-text box and column and row boxes, each
 * paired with a spinner. fields() reads the widgets into a TextAreaFields at click time.
 * textAreaMarkup turns that into the element text, which InsertMarkup receives through the
 * okClicked connection.
 */
#include "textareadialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvel {

QString textAreaMarkup(const TextAreaFields& f) {
    // Line breaks in generated markup are CR LF, whatever the box keeps inside.
    QString content = f.text;
    // The order matters: CR LF pairs become LF first so they are not doubled, then lone CRs become
    // LF, then every LF becomes CR LF; "a\r\nb\rc" ends as "a\r\nb\r\nc".
    content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    content.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    content.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // Attributes come in a fixed order (name, cols, rows), and the normalized content goes between
    // the tags through elementText.
    QString out = attribute(QStringLiteral("<textarea name="), f.name);
    out += attribute(QStringLiteral(" cols="), f.columns);
    out += attribute(QStringLiteral(" rows="), f.rows);
    out += QLatin1Char('>') + elementText(content) + QStringLiteral("</textarea>");
    return out;
}

TextArea::TextArea(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("TextArea"));
    setWindowTitle(QStringLiteral("여러줄 글상자"));
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));
    // Enter makes a new line in the initial text.
    setOkIsDefault(false);

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("속성"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"), QStringLiteral("TextArea"));
    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    // With no wrapping and both scroll bars always shown, long lines scroll sideways instead of
    // folding, so the box shows the lines as they will be written.
    Text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus to the next field instead of typing a tab character into the initial text.
    Text2->setTabChangesFocus(true);
    const int em = Text1->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    // The box is about forty 'x' widths wide and four single-line edit heights tall, whatever the
    // font.
    Text2->setFixedSize(em * 40, Text1->sizeHint().height() * 4);
    auto* propsGrid = new QGridLayout(props);
    propsGrid->addWidget(parts::label(this, QStringLiteral("이름"), Text1), 0, 0);
    propsGrid->addWidget(Text1, 0, 1);
    propsGrid->addWidget(parts::label(this, QStringLiteral("기본값"), Text2), 1, 0, Qt::AlignTop);
    propsGrid->addWidget(Text2, 1, 1);

    QGroupBox* size = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("크기"));
    // These starting texts match the spinner values and the TextAreaFields defaults.
    Text3 = parts::lineEdit(this, QStringLiteral("Text3"), QStringLiteral("22"));
    Text4 = parts::lineEdit(this, QStringLiteral("Text4"), QStringLiteral("3"));
    HScroll1 = parts::spinner(this, QStringLiteral("HScroll1"), 22, 5);
    HScroll2 = parts::spinner(this, QStringLiteral("HScroll2"), 3, 5);
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(parts::label(this, QStringLiteral("가로"), Text3), 0, 0);
    sizeGrid->addWidget(Text3, 0, 1);
    sizeGrid->addWidget(HScroll1, 0, 2);
    sizeGrid->addWidget(parts::label(this, QStringLiteral("세로"), Text4), 0, 3);
    sizeGrid->addWidget(Text4, 0, 4);
    sizeGrid->addWidget(HScroll2, 0, 5);
    // The empty stretching column keeps the size boxes packed to the left.
    sizeGrid->setColumnStretch(6, 1);
    for (QLineEdit* box : {Text3, Text4})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addWidget(size);
    layout->addLayout(buttonRow());
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    parts::pairSpinner(HScroll1, Text3);
    parts::pairSpinner(HScroll2, Text4);
    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, textAreaMarkup(fields())); });
}

// Values are copied as typed; columns and rows stay strings and are not checked as numbers.
TextAreaFields TextArea::fields() const {
    TextAreaFields f;
    f.name = Text1->text();
    f.text = Text2->toPlainText();
    f.columns = Text3->text();
    f.rows = Text4->text();
    return f;
}

} // namespace korvel
