/*
 * Opens the comment, free-area and special-characters windows and binds those openers to command
 * names. Each opener returns what the window's run returns. The special-characters opener first
 * makes the source window the place the characters go.
 */
#include "insertionwindows.h"

#include "commentdialog.h"
#include "freearea.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "routing.h"
#include "symbolwindow.h"

#include <QPointer>

namespace korvel {

int openComment(QWidget* parent) {
    // The dialog lives on the stack, only for the length of the modal run.
    Commant dialog(parent);
    // The selection stays selected in the source window, so the comment replaces it.
    if (RichTextBox* source = InsertionTarget::instance().source)
        dialog.Text1->SetText(source->SelText());
    // The caret is put at the end whether or not any selection was copied in.
    dialog.Text1->SetSelStart(dialog.Text1->textLength());
    return Dialogs::showModal(&dialog);
}

int openFreeArea(QWidget* parent) {
    PreSite dialog(parent);
    return Dialogs::showModal(&dialog);
}

int openSpecialCharactersForSource(QWidget* parent, const QString& programDir) {
    // The flag must be cleared before the window opens, because it decides which window receives
    // the characters.
    InsertionTarget::instance().setDesignerActive(false);
    return showSpecialCharacters(parent, programDir);
}

void bindInsertionWindows(CommandMap& commands, QWidget* parent, const QString& programDir) {
    // The QPointer becomes null if the parent widget is destroyed before a command runs, so each
    // command then opens its window with no parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    commands.bind(QStringLiteral("I4"), [owner] { openComment(owner); });
    commands.bind(QStringLiteral("O14"), [owner] { openFreeArea(owner); });
    const auto specialCharacters = [owner, programDir] {
        openSpecialCharactersForSource(owner, programDir);
    };
    commands.bind(QStringLiteral("T6"), specialCharacters);
    // The pop-up's window stays open beside the source window while the user edits.
    commands.bind(QStringLiteral("p8"),
                  [owner, programDir] { showSpecialCharactersBeside(owner, programDir); });
}

} // namespace korvel
