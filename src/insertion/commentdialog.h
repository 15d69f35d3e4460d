#pragma once
// The comment window: a typed text wrapped in an HTML comment.
#include "dialogkit.h"

#include <optional>
#include <utility>

class QGroupBox;
class QPushButton;

namespace korvel {

class RichTextBox;

// Where the text would end the comment before its own end: the offset and length of "-->" or
// "--!>" inside it, or of a leading ">" or "->"; nothing when the comment is safe.
std::optional<std::pair<int, int>> commentBreakout(const QString& text);

class Commant : public ElementDialog {
    Q_OBJECT
public:
    explicit Commant(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    RichTextBox* Text1 = nullptr; // the comment; the opener preloads the source selection
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    static QString messageText();

private:
    void insertComment();
};

} // namespace korvel
