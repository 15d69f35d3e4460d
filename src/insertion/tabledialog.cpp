/*
 * Turns the table dialog's fields into table markup. tableCount accepts a row or column count of
 * plain digits up to 32767. tableMarkup writes the opening tag, leaving out border, cellpadding
 * and cellspacing when they equal 1, 1 and 2. It then writes one commented tr group per row with
 * one non-breaking-space cell per line. InTable pairs each number box with a scroll bar. On OK,
 * finish checks both counts, refuses tables above a million cells, asks above ten thousand and
 * inserts the markup through InsertMarkup.
 */
#include "tabledialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "platform/dialogs.h"
#include "routing.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace korvel {

namespace {
const QString kTitle = QStringLiteral("표 만들기");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

std::optional<int> tableCount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    long long value = 0;
    for (const QChar c : t) {
        // Only ASCII digits pass, so signs, decimals, separators and inner spaces fail: " 12 "
        // gives 12, while "1 2" and "-3" give nothing.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checked after every digit, so a long string stops before value can overflow. "32768"
        // fails at its last digit, while leading zeros as in "007" are accepted.
        if (value > 32767) return std::nullopt;
    }
    return int(value);
}

QString tableMarkup(const TableFields& f) {
    // An invalid count becomes 0; with 0 rows only the opening and closing tags are written.
    const int rows = tableCount(f.rows).value_or(0);
    const int columns = tableCount(f.columns).value_or(0);

    QString open = QStringLiteral("<table border");
    // Exactly "1" leaves a bare border attribute. Anything else, even "01" or an empty box, adds
    // '=' and whatever attribute makes of the value.
    if (f.border != QLatin1String("1")) open += QLatin1Char('=') + attribute({}, f.border);
    if (f.widthOn) {
        // Built by hand so the percent sign lands inside the quotes: width "100" with % ticked
        // gives width="100%".
        open += QStringLiteral(" width=\"") + attributeValue(f.width);
        if (f.widthInPercent) open += QLatin1Char('%');
        open += QLatin1Char('"');
    }
    if (f.heightOn) open += attribute(QStringLiteral("  height="), f.height);
    // Padding "1" and spacing "2" are left out, just as border "1" is written bare.
    if (f.padding != QLatin1String("1"))
        open += attribute(QStringLiteral(" cellpadding="), f.padding);
    if (f.spacing != QLatin1String("2"))
        open += attribute(QStringLiteral(" cellspacing="), f.spacing);
    if (!f.borderColour.isEmpty())
        open += attribute(QStringLiteral(" bordercolor="), f.borderColour);
    if (!f.lightColour.isEmpty())
        open += attribute(QStringLiteral(" bordercolorlight="), f.lightColour);
    if (!f.darkColour.isEmpty())
        open += attribute(QStringLiteral(" bordercolordark="), f.darkColour);
    if (!f.background.isEmpty()) open += attribute(QStringLiteral(" bgcolor="), f.background);
    if (!f.picture.isEmpty()) open += attribute(QStringLiteral(" background="), f.picture);
    open += QLatin1Char('>') + kCrLf;

    static const QString cell = QStringLiteral("    <td>&nbsp;</td> \r\n");
    static const QString rowEnd = QStringLiteral(" </tr>\r\n");
    static const QString close = QStringLiteral("</table>\r\n");
    // " <tr><!-- 가로 " is 13 characters, the largest row number 5, and " -->" with CR LF another 6,
    // which gives the 24 used here.
    const qsizetype rowStartSize = 24; // " <tr><!-- 가로 32767 -->\r\n" at most
    QString out;
    // One allocation for the whole text. For 2 × 2, each row needs 24 + 8 + 2 × 22 = 76
    // characters, since a cell is 22 characters and a row end 8.
    out.reserve(open.size() + close.size() +
                qsizetype(rows) * (rowStartSize + rowEnd.size() + columns * cell.size()));
    out += open;
    // Rows are numbered from 1 in their comments.
    for (int r = 1; r <= rows; ++r) {
        out += QStringLiteral(" <tr><!-- 가로 ");
        out += QString::number(r);
        out += QStringLiteral(" -->\r\n");
        for (int c = 0; c < columns; ++c)
            out += cell;
        out += rowEnd;
    }
    out += close;
    return out;
}

InTable::InTable(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("InTable"));
    setWindowTitle(kTitle);
    okButton()->setObjectName(QStringLiteral("Command1"));
    cancelButton()->setObjectName(QStringLiteral("Command2"));

    auto numberBox = [this](const QString& name, const QString& text) {
        QLineEdit* box = parts::lineEdit(this, name, text);
        // Wide enough for seven digits plus 12 pixels.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
        return box;
    };

    // Cell counts.
    QGroupBox* cells = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("셀 크기"));
    Text1 = numberBox(QStringLiteral("Text1"), QStringLiteral("2"));
    Text2 = numberBox(QStringLiteral("Text2"), QStringLiteral("2"));
    HScroll1 = parts::spinner(this, QStringLiteral("HScroll1"), 2, 1);
    HScroll2 = parts::spinner(this, QStringLiteral("HScroll2"), 2, 1);
    auto* cellsGrid = new QGridLayout(cells);
    cellsGrid->addWidget(parts::label(this, QStringLiteral("가로 줄"), Text1), 0, 0);
    cellsGrid->addWidget(Text1, 0, 1);
    cellsGrid->addWidget(HScroll1, 0, 2);
    cellsGrid->addWidget(parts::label(this, QStringLiteral("세로 줄"), Text2), 1, 0);
    cellsGrid->addWidget(Text2, 1, 1);
    cellsGrid->addWidget(HScroll2, 1, 2);
    cellsGrid->setColumnStretch(3, 1);

    // Width and height.
    QGroupBox* size = parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("크기"));
    Check1 = parts::checkBox(this, QStringLiteral("Check1"), QStringLiteral("폭 지정"), true);
    Text3 = numberBox(QStringLiteral("Text3"), QStringLiteral("100"));
    HScroll3 = parts::spinner(this, QStringLiteral("HScroll3"), 100, 1);
    Check3 = parts::checkBox(this, QStringLiteral("Check3"), QStringLiteral("%"), true);
    Check2 = parts::checkBox(this, QStringLiteral("Check2"), QStringLiteral("높이 지정"), false);
    Text4 = numberBox(QStringLiteral("Text4"), QStringLiteral("0"));
    HScroll4 = parts::spinner(this, QStringLiteral("HScroll4"), 0, 1);
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->addWidget(Check1, 0, 0);
    sizeGrid->addWidget(Text3, 0, 1);
    sizeGrid->addWidget(HScroll3, 0, 2);
    sizeGrid->addWidget(Check3, 0, 3);
    sizeGrid->addWidget(Check2, 1, 0);
    sizeGrid->addWidget(Text4, 1, 1);
    sizeGrid->addWidget(HScroll4, 1, 2);
    sizeGrid->addWidget(parts::label(this, QStringLiteral("픽셀")), 1, 3);
    sizeGrid->setColumnStretch(4, 1);

    // Border and spacing.
    QGroupBox* look = parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("모양"));
    Text5 = numberBox(QStringLiteral("Text5"), QStringLiteral("1"));
    Text6 = numberBox(QStringLiteral("Text6"), QStringLiteral("1"));
    Text7 = numberBox(QStringLiteral("Text7"), QStringLiteral("2"));
    HScroll5 = parts::spinner(this, QStringLiteral("HScroll5"), 1, 1);
    HScroll6 = parts::spinner(this, QStringLiteral("HScroll6"), 1, 1);
    HScroll7 = parts::spinner(this, QStringLiteral("HScroll7"), 2, 1);
    auto* lookGrid = new QGridLayout(look);
    // Each row pairs a caption with its box and scroll bar, so one loop lays out all three.
    const std::pair<QString, std::pair<QLineEdit*, QScrollBar*>> lookRows[] = {
        {QStringLiteral("테두리 선 두께"), {Text5, HScroll5}},
        {QStringLiteral("셀의 안쪽 여백"), {Text6, HScroll6}},
        {QStringLiteral("선 간격"), {Text7, HScroll7}},
    };
    int row = 0;
    for (const auto& [caption, pair] : lookRows) {
        lookGrid->addWidget(parts::label(this, caption, pair.first), row, 0);
        lookGrid->addWidget(pair.first, row, 1);
        lookGrid->addWidget(pair.second, row, 2);
        ++row;
    }
    lookGrid->setColumnStretch(3, 1);

    // Border colours.
    C1 = parts::lineEdit(this, QStringLiteral("C1"));
    C2 = parts::lineEdit(this, QStringLiteral("C2"));
    C3 = parts::lineEdit(this, QStringLiteral("C3"));
    C4 = parts::lineEdit(this, QStringLiteral("C4"));
    auto chooser = [this](const QString& name, QLineEdit* text, QWidget*& picker, int colour) {
        QVariantMap extra;
        // Only a non-negative colour is passed as the picker's Color; -1 leaves the setting out.
        if (colour >= 0) extra.insert(QStringLiteral("Color"), colour);
        QWidget* shown = parts::colourChooser(this, name, text, parts::pickerSettings(extra));
        // colourChooser returns the text box itself when it cannot make a picker; the picker
        // member then stays null and the box is shown in its place.
        picker = shown == text ? nullptr : shown;
        return shown;
    };
    QGroupBox* colours = parts::frame(this, QStringLiteral("Frame4"), QStringLiteral("색"));
    auto* coloursGrid = new QGridLayout(colours);
    const std::tuple<QString, QString, QLineEdit*, QWidget**, int> colourRows[] = {
        {QStringLiteral("색깔"), QStringLiteral("As1"), C1, &As1, -1},
        {QStringLiteral("연한 색"), QStringLiteral("As2"), C2, &As2, 0xE0E0E0},
        {QStringLiteral("진한 색"), QStringLiteral("As3"), C3, &As3, 0x808080},
    };
    row = 0;
    for (const auto& [caption, name, text, picker, colour] : colourRows) {
        QWidget* shown = chooser(name, text, *picker, colour);
        coloursGrid->addWidget(parts::label(this, caption, shown), row, 0);
        coloursGrid->addWidget(shown, row, 1);
        ++row;
    }
    coloursGrid->setColumnStretch(2, 1);
    // A stretch below the last row keeps the colour rows at the top of their frame.
    coloursGrid->setRowStretch(row, 1);

    // Background.
    QGroupBox* back = parts::frame(this, QStringLiteral("Frame5"), QStringLiteral("배경"));
    Text8 = parts::lineEdit(this, QStringLiteral("Text8"));
    Text8->setMinimumWidth(Text8->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 22);
    Command3 = parts::browseButton(this, QStringLiteral("Command3"));
    QWidget* backColour = chooser(QStringLiteral("As4"), C4, As4, -1);
    auto* backGrid = new QGridLayout(back);
    backGrid->addWidget(parts::label(this, QStringLiteral("색깔"), backColour), 0, 0);
    backGrid->addWidget(backColour, 0, 1, 1, 2, Qt::AlignLeft);
    backGrid->addWidget(parts::label(this, QStringLiteral("파일"), Text8), 1, 0);
    backGrid->addWidget(Text8, 1, 1);
    backGrid->addWidget(Command3, 1, 2);
    backGrid->setColumnStretch(1, 1);

    // The boxes of the frames in each column line up.
    auto alignFirstColumns = [](std::initializer_list<QGridLayout*> grids) {
        // Every grid in a group gets the width of the widest first-column item, so labels and
        // check boxes in different frames end at the same place.
        int widest = 0;
        for (QGridLayout* grid : grids)
            for (int r = 0; r < grid->rowCount(); ++r)
                if (QLayoutItem* item = grid->itemAtPosition(r, 0))
                    widest = std::max(widest, item->sizeHint().width());
        for (QGridLayout* grid : grids)
            grid->setColumnMinimumWidth(0, widest);
    };
    // The three left-hand frames line up with each other, and the two right-hand frames do the
    // same.
    alignFirstColumns({cellsGrid, sizeGrid, lookGrid});
    alignFirstColumns({coloursGrid, backGrid});

    auto* left = new QVBoxLayout;
    left->addWidget(cells);
    left->addWidget(size);
    left->addWidget(look);
    auto* right = new QVBoxLayout;
    right->addWidget(colours, 1);
    right->addWidget(back);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttonRow());
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    parts::pairSpinner(HScroll1, Text1);
    parts::pairSpinner(HScroll2, Text2);
    // Moving the width or height scroll bar ticks the matching check box, so the value just chosen
    // appears in the markup.
    parts::pairSpinner(HScroll3, Text3, [this] { Check1->setChecked(true); });
    parts::pairSpinner(HScroll4, Text4, [this] { Check2->setChecked(true); });
    parts::pairSpinner(HScroll5, Text5);
    parts::pairSpinner(HScroll6, Text6);
    parts::pairSpinner(HScroll7, Text7);
    CorrectImeSlip(Text8, false);
    connect(Command3, &QPushButton::clicked, this,
            [this] { BrowseForFile(Text8, kPictureFilter, this); });
    connect(this, &ElementDialog::okClicked, this, &InTable::finish);
}

// Texts are copied unchecked; finish validates the counts, and tableMarkup copes with the rest.
TableFields InTable::fields() const {
    TableFields f;
    f.rows = Text1->text();
    f.columns = Text2->text();
    f.widthOn = Check1->isChecked();
    f.width = Text3->text();
    f.widthInPercent = Check3->isChecked();
    f.heightOn = Check2->isChecked();
    f.height = Text4->text();
    f.border = Text5->text();
    f.padding = Text6->text();
    f.spacing = Text7->text();
    f.borderColour = C1->text();
    f.lightColour = C2->text();
    f.darkColour = C3->text();
    f.background = C4->text();
    f.picture = Text8->text();
    return f;
}

std::optional<int> InTable::checkedCount(QLineEdit* box, const QString& what) {
    const std::optional<int> count = tableCount(box->text());
    if (!count) {
        Dialogs::message(this,
                         QStringLiteral("%1 수는 0부터 32767까지의 정수로 입력하십시오.").arg(what),
                         kTitle, Dialogs::Icon::Warning);
        // Focus goes back to the bad box with its text selected, so typing replaces it.
        box->setFocus();
        box->selectAll();
    }
    return count;
}

void InTable::finish() {
    const std::optional<int> rows = checkedCount(Text1, QStringLiteral("가로 줄"));
    // Rows are checked before columns, so only the first bad box is reported.
    if (!rows) return;
    const std::optional<int> columns = checkedCount(Text2, QStringLiteral("세로 줄"));
    if (!columns) return;
    // 200 × 100 gives 20,000 cells, which asks first; 1,000 × 1,001 gives 1,001,000, which is
    // refused.
    const long long cells = static_cast<long long>(*rows) * *columns;
    // The Korean locale groups the digits in the messages, as in 1,001,000.
    const QLocale numbers(QLocale::Korean, QLocale::SouthKorea);
    if (cells > kTableRefuseAbove) {
        Dialogs::message(this,
                         QStringLiteral("셀이 %1개인 표는 만들 수 없습니다.\n가로 줄 수와 세로 "
                                        "줄 수를 곱한 값이 %2 이하가 되도록 줄여 주십시오.")
                             .arg(numbers.toString(cells), numbers.toString(kTableRefuseAbove)),
                         kTitle, Dialogs::Icon::Warning);
        return;
    }
    // The question is shown only above the ask limit, and any answer but Yes cancels without
    // inserting.
    if (cells > kTableAskAbove &&
        Dialogs::message(this,
                         QStringLiteral("셀이 %1개인 큰 표를 만듭니다. 만드는 데 시간이 걸리고 "
                                        "문서가 크게 늘어납니다.\n계속하시겠습니까?")
                             .arg(numbers.toString(cells)),
                         kTitle, Dialogs::Icon::Question,
                         Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    // A large table takes a while to build and to lay out in the source window.
    const bool large = cells > kTableAskAbove;
    // Set before building the markup and restored right after InsertMarkup returns; each override
    // has exactly one matching restore.
    if (large) QApplication::setOverrideCursor(Qt::WaitCursor);
    InsertMarkup(this, tableMarkup(fields()));
    if (large) QApplication::restoreOverrideCursor();
}

} // namespace korvel
