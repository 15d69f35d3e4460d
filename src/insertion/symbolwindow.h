#pragma once
// The special-characters window: twelve character sets shown as a grid of buttons; the user
// collects characters from them into a box and inserts the collected text in one piece.
#include "dialogkit.h"

#include <QStringList>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace korvel {

// The lines of a character-set file (code page 949), one button caption each; empty when the
// file cannot be read.
QStringList readCharacterSet(const QString& path);

class SText : public ElementDialog {
    Q_OBJECT
public:
    static constexpr int kButtons = 96;
    static constexpr int kColumns = 16;

    // The sets in list order; each is read from programDir/set/<name>.sdc.
    static const QStringList& setNames();

    explicit SText(const QString& programDir, QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;            // character set
    std::array<QPushButton*, kButtons> SS{}; // "SS_0" .. "SS_95"
    QLabel* Label1 = nullptr;                // zoom
    QLineEdit* Text1 = nullptr;              // text to insert
    QPushButton* Command1 = nullptr;         // "삽입(&O)"
    QPushButton* Command2 = nullptr;         // "닫기(&C)"

    // The caption of button i as read from the set (the button shows '&' doubled).
    QString caption(int i) const;
    // Loads the set at the list's row into the buttons.
    void loadSet(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void insertCaption(int i);
    void zoom(int i);
    void insertCollected();

    QString m_programDir;
    std::array<QString, kButtons> m_captions;
    // Text1's selection as it was when the box lost the focus (a click on a button takes it).
    std::optional<std::pair<int, int>> m_savedSelection;
};

// Opens the special-characters window modally over parent; its result goes where
// InsertMarkup sends it. programDir empty: the program folder.
int showSpecialCharacters(QWidget* parent, const QString& programDir = {});
// Shows the special-characters window without waiting for it, above all other windows, so that
// the user can go on editing beside it; an open one is brought forward instead. It is deleted
// when it closes.
SText* showSpecialCharactersBeside(QWidget* parent, const QString& programDir = {});

} // namespace korvel
