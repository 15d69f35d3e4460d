#pragma once
// The table dialog: an empty table of the chosen size, border, spacing, colours and
// background, one row per line group and one empty cell per line.
#include "dialogkit.h"

#include <QString>
#include <optional>

class QCheckBox;
class QLineEdit;
class QScrollBar;

namespace korvel {

// The dialog's fields as the user left them; the texts exactly as typed.
struct TableFields {
    QString rows = QStringLiteral("2");    // "가로 줄"
    QString columns = QStringLiteral("2"); // "세로 줄"
    bool widthOn = true;
    QString width = QStringLiteral("100");
    bool widthInPercent = true;
    bool heightOn = false;
    QString height = QStringLiteral("0");
    QString border = QStringLiteral("1");
    QString padding = QStringLiteral("1");
    QString spacing = QStringLiteral("2");
    QString borderColour, lightColour, darkColour, background; // "#RRGGBB" or empty
    QString picture;                                           // background picture
};

// Largest table made without asking, and largest made at all (in cells).
constexpr long long kTableAskAbove = 10'000;
constexpr long long kTableRefuseAbove = 1'000'000;

// A row or column count: a whole number from 0 to 32767 (spaces around it are ignored).
std::optional<int> tableCount(const QString& text);

// The table markup, every line ending in CR LF. Rows and columns that are not valid counts
// (see tableCount) are taken as 0; the dialog refuses them before it gets here.
QString tableMarkup(const TableFields& fields);

class InTable : public ElementDialog {
    Q_OBJECT
public:
    explicit InTable(QWidget* parent = nullptr);

    TableFields fields() const;

    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8;
    QScrollBar *HScroll1, *HScroll2, *HScroll3, *HScroll4, *HScroll5, *HScroll6, *HScroll7;
    QCheckBox *Check1, *Check2, *Check3;
    QLineEdit *C1, *C2, *C3, *C4;   // colour texts, hidden while their pickers exist
    QWidget *As1, *As2, *As3, *As4; // pickers, or nullptr without the picker library
    QPushButton* Command3;

private:
    void finish();
    // The count in the box, or nothing after telling the user what is wrong.
    std::optional<int> checkedCount(QLineEdit* box, const QString& what);
};

} // namespace korvel
