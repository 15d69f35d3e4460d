/*
 * Builds the marquee element from the dialog's fields and runs the MoveText dialog that collects
 * them: speed slider, direction, repeat count, background colour and the moving text.
 * setMovingText records the handed selection and the box's copy, and fields() picks between them
 * exactly as the hyperlink dialog does. On OK the fields are turned into markup by marqueeMarkup
 * and passed to InsertMarkup.
 */
#include "marqueedialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace korvel {

// With default fields and text "Hi", the result is <marquee direction="Left" loop="Infinite"
// scrollamount="5">Hi</marquee>.
QString marqueeMarkup(const MarqueeFields& f) {
    QString out = attribute(QStringLiteral("<marquee direction="), f.direction);
    out += attribute(QStringLiteral(" loop="), f.loop);
    // An empty background writes no bgcolor at all.
    if (!f.background.isEmpty()) out += attribute(QStringLiteral(" bgcolor="), f.background);
    // The slider value is written as a plain number, so the slowest position writes
    // scrollamount="0".
    out += attribute(QStringLiteral(" scrollamount="), QString::number(f.speed));
    out += QLatin1Char('>') + f.text + QStringLiteral("</marquee>");
    return out;
}

MoveText::MoveText(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("MoveText"));
    setWindowTitle(QStringLiteral("움직이는 글자"));
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));

    QGroupBox* props = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("속성"));
    QGroupBox* speed = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("속도"));
    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    // The range is 0 to 10 in steps of one, so arrow keys and page keys each move a single tick.
    Slider1->setRange(0, 10);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(1);
    // The slider starts at 5, the same as the MarqueeFields default.
    Slider1->setValue(5);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(1);
    auto* speedGrid = new QGridLayout(speed);
    speedGrid->addWidget(Slider1, 0, 0, 1, 3);
    speedGrid->addWidget(parts::label(this, QStringLiteral("느림")), 1, 0, Qt::AlignLeft);
    speedGrid->addWidget(parts::label(this, QStringLiteral("보통")), 1, 1, Qt::AlignHCenter);
    speedGrid->addWidget(parts::label(this, QStringLiteral("빠름")), 1, 2, Qt::AlignRight);

    // The shown text of the chosen entry becomes the loop value word for word, so "Infinite" is
    // written as "Infinite".
    const QStringList counts{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("Infinite")};
    // The entries are written into the direction attribute exactly as shown.
    Combo1 = parts::fixedList(this, QStringLiteral("Combo1"),
                              {QStringLiteral("Left"), QStringLiteral("Right")}, 0);
    // The last entry, "Infinite", is selected at the start.
    Combo2 = parts::fixedList(this, QStringLiteral("Combo2"), counts, int(counts.size() - 1));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"));
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"));
    // The chooser may hand back either a separate picker widget or Text2 itself. Whichever comes
    // back is what gets labelled and laid out below.
    QWidget* background = parts::colourChooser(
        this, QStringLiteral("otxColourPicker1"), Text2,
        parts::pickerSettings(
            {{QStringLiteral("Caption"), QStringLiteral("배경색")},
             {QStringLiteral("ExtendedSelectCaption"), QStringLiteral("다른색")}}),
        [this] { Text1->setFocus(); });
    // Comparing against Text2 tells the two cases apart: when Text2 came back, there is no picker
    // to remember.
    otxColourPicker1 = background == Text2 ? nullptr : background;
    auto* propsGrid = new QGridLayout(props);
    propsGrid->addWidget(speed, 0, 0, 1, 3);
    propsGrid->addWidget(parts::label(this, QStringLiteral("방향"), Combo1), 1, 0);
    propsGrid->addWidget(Combo1, 1, 1);
    propsGrid->addWidget(parts::label(this, QStringLiteral("반복 횟수"), Combo2), 2, 0);
    propsGrid->addWidget(Combo2, 2, 1);
    propsGrid->addWidget(parts::label(this, QStringLiteral("배경색"), background), 3, 0);
    propsGrid->addWidget(background, 3, 1, Qt::AlignLeft);
    propsGrid->setColumnStretch(2, 1);

    QGroupBox* moving = parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("움직일 글자"));
    auto* movingLayout = new QVBoxLayout(moving);
    movingLayout->addWidget(Text1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(props);
    layout->addWidget(moving);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // This width sets the dialog's width, because the layout has a fixed size.
    Text1->setMinimumWidth(Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);

    connect(this, &ElementDialog::okClicked, this,
            [this] { InsertMarkup(this, marqueeMarkup(fields())); });
}

// The handed selection is kept as it is, while the shown text is read back from the box after
// setText. fields() compares the box against that shown text, never against the selection.
void MoveText::setMovingText(const QString& selection) {
    m_handedText = selection;
    Text1->setText(selection);
    Text1->setCursorPosition(0);
    m_shownText = Text1->text();
}

MarqueeFields MoveText::fields() const {
    MarqueeFields f;
    // An unedited box gives back the original selection; any different box text is used as it
    // stands.
    f.text = Text1->text() == m_shownText ? m_handedText : Text1->text();
    f.direction = Combo1->currentText();
    f.loop = Combo2->currentText();
    // The background is taken as typed. Leaving it empty drops bgcolor from the markup.
    f.background = Text2->text();
    f.speed = Slider1->value();
    return f;
}

} // namespace korvel
