#pragma once
// What every element dialog shares: its OK and cancel buttons, the default-button rule, the
// file browse, address boxes that repair text typed in Korean input mode, and boxes that select
// their whole text when they take the focus.
#include <QDialog>
#include <QString>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QPushButton;

namespace korvel {

// Filters of the file browse ("description|patterns|..."; patterns match in any letter case).
extern const QString kPictureFilter;
extern const QString kSoundFilter;
extern const QString kAnyFileFilter;

// A modal element dialog. Its OK button (caption given, "완성(&O)" by default) and its cancel
// button "취소(&C)" are created here; OK runs accept-handling of the subclass, cancel and the
// close box insert nothing. Escape closes nothing. Only OK can be the default button, and only
// when the dialog asks for it: other buttons never become default by taking the focus.
class ElementDialog : public QDialog {
    Q_OBJECT
public:
    explicit ElementDialog(QWidget* parent = nullptr, const QString& okCaption = {},
                           const QString& cancelCaption = {});

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    // A row holding OK and cancel at its right, for the foot of the dialog.
    QHBoxLayout* buttonRow() const;
    // Enter in a single-line field performs OK (not for dialogs with multi-line boxes).
    void setOkIsDefault(bool isDefault);
    // Buttons added by a dialog go through here so they never turn default on focus.
    static void keepFromDefault(QPushButton* button);

signals:
    void okClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Opens the open-file dialog titled "찾아보기" with the filter; on OK the box's whole text
// becomes the chosen file's full path. Returns whether a file was chosen.
bool BrowseForFile(QLineEdit* target, const QString& filter, QWidget* parent = nullptr);

// The box repairs a whole text typed with the Korean keyboard instead of Latin letters
// ("ㅗㅅ세" -> "http", ...) after every committed change, and switches to Latin input whenever
// it takes the focus. withMailto adds the "mailto" rule.
void CorrectImeSlip(QLineEdit* box, bool withMailto);
// The rules on one text, in order; returns the text unchanged when no rule matched.
QString correctedImeSlip(const QString& text, bool withMailto);

// The box selects its whole text whenever it takes the focus.
void selectAllOnFocus(QLineEdit* box);

} // namespace korvel

namespace korvel {

// A colour picker created by class name (the program does not link the picker library); null
// when the library cannot be loaded, so a dialog still works without it.
QWidget* createColourPicker(QWidget* parent, const QString& objectName);
// Calls onColour with the "#RRGGBB" text of every colour the picker reports; a value outside
// 0..0xFFFFFF is not passed on (the paired colour text keeps what it had).
void onPickerColour(QWidget* picker, std::function<void(const QString&)> onColour);

} // namespace korvel
