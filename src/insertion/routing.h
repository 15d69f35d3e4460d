#pragma once
// Where generated markup goes. Every command that produces HTML ends in one of four operations:
// wrap or prefix the source window's selection, insert into the source window, or insert into
// whichever of the source window and the designer is active.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace korvel {

class RichTextBox;

// One per running copy: the source window, the designer-active flag and, while the designer is
// open, how to paste into its selection.
class InsertionTarget {
public:
    static InsertionTarget& instance();

    RichTextBox* source = nullptr;

    bool designerActive() const { return m_designerActive; }
    // Written only by the commands that open dialogs and by the designer; never by a dialog.
    void setDesignerActive(bool active) { m_designerActive = active; }

    // Set by the designer while it is open: replaces its selection with the markup as written,
    // and gives the editing component the focus. Failures are the designer's to swallow.
    std::function<void(const QString& markup)> pasteIntoDesigner;
    std::function<void()> focusDesigner;

    // The folder of the document being edited (empty or unset for a new one): relative picture
    // paths typed into the dialogs are read from there.
    std::function<QString()> documentFolder;

private:
    bool m_designerActive = false;
};

// The selection S becomes open + S + close in one edit; the caret then stands directly before
// the closing text with nothing selected. The source window gets the focus.
void WrapSelection(RichTextBox* source, const QString& open, const QString& close);
// The selection S becomes text + S in one edit; the caret ends after S. The source window gets
// the focus.
void PrefixSelection(RichTextBox* source, const QString& text);
// The selection is replaced by the text in one edit; the caret ends after it. Focus stays.
void InsertIntoSource(RichTextBox* source, const QString& text);
// Into the designer's selection while the designer is active, else into the source window;
// then the dialog (if any) closes with acceptance.
void InsertMarkup(QDialog* dialog, const QString& markup);

// The same operations on the program's source window (InsertionTarget::instance().source).
void WrapSelection(const QString& open, const QString& close);
void PrefixSelection(const QString& text);
void InsertIntoSource(const QString& text);

} // namespace korvel
