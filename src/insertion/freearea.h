#pragma once
// The free-area window: up to 256 typed characters wrapped in a preformatted block.
#include "dialogkit.h"

class QGroupBox;
class QPushButton;

namespace korvel {

class RichTextBox;

class PreSite : public ElementDialog {
    Q_OBJECT
public:
    static constexpr int kMaxTyped = 256;

    // The box starts with the source window's selected text, whatever its length: the limit
    // holds for typing and pasting only, so a longer selection is never cut.
    explicit PreSite(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    RichTextBox* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

private:
    void insertBlock();
};

} // namespace korvel
