#pragma once
// Find and replace over the source window: the find window TextFind (modeless, stays on top while
// the user steps from match to match), the replace window TextChange (modal, replaces every match
// at once), and the search itself as plain functions over a text.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringView>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel {

class CommandMap;
class Form1;
class RichTextBox;

// ------------------------------------------------------------------------------ the search

struct TextMatch {
    qsizetype start = -1; // offset in the searched text; -1: no match
    qsizetype length = 0; // characters of the searched text the match covers
    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
};

// The first occurrence of pattern in text at or after `from`, compared without regard to letter
// case (Unicode simple case folding, one code point at a time, so Latin, Greek, Cyrillic and
// full-width letters all match their other case and text without case, such as Hangul, matches
// itself). Offsets are UTF-16 positions of any size. An empty pattern never matches.
TextMatch findCaseless(QStringView text, QStringView pattern, qsizetype from = 0);
// Every match at or after `from`, each search resuming after the previous match.
QList<TextMatch> findAllCaseless(QStringView text, QStringView pattern, qsizetype from = 0);
// The text with every match at or after `from` replaced, built in one pass; count receives the
// number of replacements.
QString replaceAllCaseless(QStringView text, QStringView pattern, QStringView replacement,
                           qsizetype from = 0, qsizetype* count = nullptr);

// The search and replacement texts as both windows take them: spaces at both ends removed
// (only U+0020; tabs and line breaks are kept as typed).
QString trimSpaces(const QString& text);

// The first match in the source window at or after the offset; nothing is selected.
TextMatch findInSource(const RichTextBox& source, const QString& pattern, int from);
// Replaces every match at or after the offset as one edit (one undo takes it all back), leaving
// the formatting of everything between the matches alone. The caret ends after the last
// replacement, or at `from` when nothing matched. Returns the number of replacements.
int replaceAllInSource(RichTextBox& source, const QString& pattern, const QString& replacement,
                       int from);

// ------------------------------------------------------------------------------ the windows

// Find window "글자 찾기". One per main window, destroyed when it closes.
class TextFind : public QDialog {
    Q_OBJECT
public:
    explicit TextFind(Form1& form);
    ~TextFind() override;

    QLabel* Label1;
    QLineEdit* Text1;
    QCheckBox* CHK;
    QPushButton* Command1;
    QPushButton* Command2;

    static QString firstCaption();    // "찾기(&F)"
    static QString continueCaption(); // "계속 찾기(&F)"

    // Keeps the window above all others (or takes that away) without moving or activating it.
    void keepOnTop(bool onTop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void findNext();
    Form1& m_form;
};

// Replace window "글자 바꾸기", shown modally.
class TextChange : public QDialog {
    Q_OBJECT
public:
    explicit TextChange(Form1& form);
    ~TextChange() override;

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QCheckBox* CHK;
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void replaceAll();
    Form1& m_form;
};

// Where and how the find window opens.
struct FindPlacement {
    QPoint offsetTwips{500, 500}; // from the main window's top-left corner
    bool takeFocus = false;       // false: the source window keeps the keyboard focus
};

// Opens the main window's find window (or moves the open one), shows it on top of all windows and
// puts the source window's selected text into its search box.
TextFind* openFindWindow(Form1& form, const FindPlacement& placement = {});
// Puts the selected text into a new replace window's search box and shows it modally.
void openReplaceWindow(Form1& form);

// E7 (find) and E8 (replace), and the pop-up menu's p6 and p7.
void bindFindCommands(CommandMap& commands, Form1& form);

} // namespace korvel
