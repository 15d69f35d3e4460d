/*
 * Builds the font dialog and turns its fields into a pair of opening and closing tag strings.
 * fontMarkup writes a font tag with only the attributes that have values, then the effect tags in
 * a fixed order, and closes them in reverse so they nest. FontMaker lays out the face list with
 * its preview, the effects, the position options, the size list and the colour chooser; OK runs
 * finish, which reads fields(), inserts the opening and closing tags together into the source
 * window and steps the caret back between them.
 */
#include "fontdialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "platform/fonts.h"
#include "platform/richtextbox.h"
#include "routing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvel {

FontMarkup fontMarkup(const FontFields& f) {
    FontMarkup m;
    m.open = QStringLiteral("<font");
    // An empty face writes no face attribute; the same holds for the colour below.
    if (!f.face.isEmpty()) m.open += attribute(QStringLiteral(" face="), f.face);
    // Size 0, or anything outside 1..7, writes no size attribute.
    if (f.size >= 1 && f.size <= 7)
        m.open += attribute(QStringLiteral(" size="), QString::number(f.size));
    if (!f.colour.isEmpty()) m.open += attribute(QStringLiteral(" color="), f.colour);
    m.open += QLatin1Char('>');
    // Bold, italic and subscript give "<font><b><i><sub>", closed below by
    // "</sub></i></b></font>"; position holds one value, so sub and sup never both appear.
    if (f.bold) m.open += QStringLiteral("<b>");
    if (f.strike) m.open += QStringLiteral("<s>");
    if (f.italic) m.open += QStringLiteral("<i>");
    if (f.underline) m.open += QStringLiteral("<u>");
    if (f.position == FontFields::Subscript) m.open += QStringLiteral("<sub>");
    if (f.position == FontFields::Superscript) m.open += QStringLiteral("<sup>");

    if (f.position == FontFields::Subscript) m.close += QStringLiteral("</sub>");
    if (f.position == FontFields::Superscript) m.close += QStringLiteral("</sup>");
    if (f.underline) m.close += QStringLiteral("</u>");
    if (f.italic) m.close += QStringLiteral("</i>");
    if (f.strike) m.close += QStringLiteral("</s>");
    if (f.bold) m.close += QStringLiteral("</b>");
    m.close += QStringLiteral("</font>");
    return m;
}

FontMaker::FontMaker(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("FontMaker"));
    setWindowTitle(QStringLiteral("글자 만들기"));
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));
    // The width of one 'x' is the unit the face and size lists are sized by.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('x'));

    // Faces, the chosen face's name and its preview.
    QGroupBox* faces = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("글꼴"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"));
    selectAllOnFocus(Text1);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("글꼴 목록"));
    // Sorted as added, so the face list reads alphabetically whatever order FillFontList supplies.
    List1->setSortingEnabled(true);
    List1->setFixedSize(em * 30, fontMetrics().height() * 9);
    QGroupBox* preview =
        parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("글꼴 미리보기"));
    Label2 = new QLabel(QStringLiteral("가나다라 ABCD"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    // Room for the sample in a larger face than the dialog's own.
    Label2->setMinimumHeight(fontMetrics().height() * 3);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(Label2);
    auto* facesGrid = new QGridLayout(faces);
    facesGrid->addWidget(parts::label(this, QStringLiteral("글꼴"), Text1), 0, 0);
    facesGrid->addWidget(Text1, 0, 1);
    facesGrid->addWidget(List1, 1, 0, 1, 2);
    facesGrid->addWidget(preview, 2, 0, 1, 2);

    QGroupBox* effects = parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("효과"));
    Check1 = parts::checkBox(this, QStringLiteral("Check1"), QStringLiteral("굵게"), false);
    Check2 = parts::checkBox(this, QStringLiteral("Check2"), QStringLiteral("가운데 줄"), false);
    Check3 = parts::checkBox(this, QStringLiteral("Check3"), QStringLiteral("기울임"), false);
    Check4 = parts::checkBox(this, QStringLiteral("Check4"), QStringLiteral("밑 줄"), false);
    auto* effectsGrid = new QGridLayout(effects);
    effectsGrid->addWidget(Check1, 0, 0);
    effectsGrid->addWidget(Check2, 0, 1);
    effectsGrid->addWidget(Check3, 1, 0);
    effectsGrid->addWidget(Check4, 1, 1);

    QGroupBox* position =
        parts::frame(this, QStringLiteral("Frame4"), QStringLiteral("글자 포지션"));
    Option1 = parts::option(this, QStringLiteral("Option1"), QStringLiteral("없음"), true);
    Option2 =
        parts::option(this, QStringLiteral("Option2"), QStringLiteral("서브 스크립트"), false);
    Option3 =
        parts::option(this, QStringLiteral("Option3"), QStringLiteral("슈퍼 스크립트"), false);
    auto* positionLayout = new QVBoxLayout(position);
    positionLayout->addWidget(Option1);
    positionLayout->addWidget(Option2);
    positionLayout->addWidget(Option3);

    QGroupBox* size = parts::frame(this, QStringLiteral("Frame5"), QStringLiteral("크기"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setAccessibleName(QStringLiteral("글자 크기"));
    List2->addItems({QStringLiteral("기본값"), QStringLiteral("1 [ 8pt]"),
                     QStringLiteral("2 [10pt]"), QStringLiteral("3 [12pt]"),
                     QStringLiteral("4 [14pt]"), QStringLiteral("5 [18pt]"),
                     QStringLiteral("6 [24pt]"), QStringLiteral("7 [36pt]")});
    // Row 0 stands for no size and row n for size n, so fields() can take the row number as the
    // size.
    List2->setCurrentRow(0);
    // Exactly eight rows plus the top and bottom frame and 2 pixels, so every entry shows without
    // scrolling: rows of 16 with a 1-pixel frame give 132.
    List2->setFixedSize(em * 14, List2->sizeHintForRow(0) * 8 + 2 * List2->frameWidth() + 2);
    auto* sizeLayout = new QVBoxLayout(size);
    sizeLayout->addWidget(List2);
    sizeLayout->addStretch();

    QGroupBox* colour = parts::frame(this, QStringLiteral("Frame6"), QStringLiteral("색깔"));
    Col = parts::lineEdit(this, QStringLiteral("Col"));
    QWidget* chooser = parts::colourChooser(this, QStringLiteral("As1"), Col,
                                            parts::pickerSettings({{QStringLiteral("Color"), 0}}));
    // As1 stays null when the fallback colour text is laid out in the picker's place.
    As1 = chooser == Col ? nullptr : chooser;
    auto* colourLayout = new QHBoxLayout(colour);
    colourLayout->addWidget(chooser);
    colourLayout->addStretch();

    auto* right = new QGridLayout;
    right->addWidget(effects, 0, 0);
    right->addWidget(size, 0, 1, 3, 1);
    right->addWidget(position, 1, 0);
    right->addWidget(colour, 2, 0);
    right->setRowStretch(3, 1);
    auto* columns = new QHBoxLayout;
    columns->addWidget(faces);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttonRow());
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FillFontList(List1);
    // No face is current or selected at first, so the face box starts empty and writes no face
    // attribute unless one is clicked or typed.
    List1->setCurrentRow(-1);
    List1->clearSelection();
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        Text1->setText(item->text());
        // A 10-point regular face shows the font alone, not the effects chosen beside it.
        QFont face(item->text(), 10);
        face.setBold(false);
        face.setItalic(false);
        Label2->setFont(face);
    });
    connect(this, &ElementDialog::okClicked, this, &FontMaker::finish);
}

FontFields FontMaker::fields() const {
    FontFields f;
    f.face = Text1->text();
    // With no row current, currentRow is -1, which becomes 0 and writes no size.
    f.size = std::max(0, List2->currentRow());
    // Filled by the picker, or typed when the fallback text is shown.
    f.colour = Col->text();
    f.bold = Check1->isChecked();
    f.strike = Check2->isChecked();
    f.italic = Check3->isChecked();
    f.underline = Check4->isChecked();
    // Neither sub nor super chosen means Normal, whatever Option1 shows.
    f.position = Option2->isChecked()   ? FontFields::Subscript
                 : Option3->isChecked() ? FontFields::Superscript
                                        : FontFields::Normal;
    return f;
}

void FontMaker::finish() {
    const FontMarkup m = fontMarkup(fields());
    RichTextBox* source = InsertionTarget::instance().source;
    // With close "</b></font>", the step back below is 11 characters, landing between the tags
    // when the insertion leaves the caret after the inserted text.
    InsertIntoSource(source, m.open + m.close);
    // Between the opening and the closing tags, wherever in the document that is.
    if (source) source->SetSelStart(source->SelStart() - int(m.close.size()));
    accept();
}

} // namespace korvel
