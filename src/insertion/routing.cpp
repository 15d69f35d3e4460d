/*
 * Implements the four insertion operations declared in routing.h on top of the single
 * InsertionTarget. The source-window helpers do nothing when no source window is set. InsertMarkup
 * picks the designer callbacks or the source window by the designer-active flag, and then accepts
 * the dialog.
 */
#include "routing.h"

#include "platform/richtextbox.h"

#include <QDialog>

namespace korvel {

InsertionTarget& InsertionTarget::instance() {
    static InsertionTarget target;
    return target;
}

void WrapSelection(RichTextBox* source, const QString& open, const QString& close) {
    if (!source) return;
    source->SetFocus();
    // Built whole and put in with one replacement, so one undo takes it out again.
    source->SetSelText(open + source->SelText() + close);
    // SetSelText leaves the caret after the inserted text, so stepping back by the closing text's
    // length puts the caret just before it. With close "</b>" (4 characters), the caret ends 4
    // before the end.
    source->SetSelStart(source->SelStart() - int(close.size()));
}

void PrefixSelection(RichTextBox* source, const QString& text) {
    if (!source) return;
    source->SetFocus();
    source->SetSelText(text + source->SelText());
}

void InsertIntoSource(RichTextBox* source, const QString& text) {
    if (!source) return;
    source->SetSelText(text);
}

void InsertMarkup(QDialog* dialog, const QString& markup) {
    InsertionTarget& target = InsertionTarget::instance();
    if (target.designerActive()) {
        // Either designer callback may be unset, so each is checked before it is called. The
        // dialog is accepted before the designer gets the focus back.
        if (target.pasteIntoDesigner) target.pasteIntoDesigner(markup);
        if (dialog) dialog->accept();
        if (target.focusDesigner) target.focusDesigner();
        return;
    }
    InsertIntoSource(target.source, markup);
    if (dialog) dialog->accept();
}

void WrapSelection(const QString& open, const QString& close) {
    WrapSelection(InsertionTarget::instance().source, open, close);
}

void PrefixSelection(const QString& text) {
    PrefixSelection(InsertionTarget::instance().source, text);
}

void InsertIntoSource(const QString& text) {
    InsertIntoSource(InsertionTarget::instance().source, text);
}

} // namespace korvel
