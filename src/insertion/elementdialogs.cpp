/*
 * Binds the main window's Insert and Format commands to element dialogs and opens each as a modal
 * dialog built on the stack, so every opening starts from the dialog's defaults. Before opening a
 * shared dialog, the source-window commands clear the designer-active flag on InsertionTarget and
 * openFromDesigner sets it, which chooses the window that takes the markup. The hyperlink and
 * marquee commands read the source window's selection first and hand it to the dialog.
 */
#include "elementdialogs.h"

#include "buttondialog.h"
#include "choicedialogs.h"
#include "fontdialog.h"
#include "imageinputdialog.h"
#include "linkdialog.h"
#include "marqueedialog.h"
#include "picturedialog.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "routing.h"
#include "ruledialog.h"
#include "selectdialog.h"
#include "sounddialog.h"
#include "tabledialog.h"
#include "textareadialog.h"
#include "textboxdialog.h"

#include <QPointer>
#include <functional>

namespace korvel {

namespace {

// Every opening builds the dialog afresh and destroys it on closing, so nothing of an
// earlier use survives.
template <class Dialog>
int open(QWidget* parent, const std::function<void(Dialog&)>& prepare = {}) {
    // Lives only while open runs; closing the modal dialog destroys it when the function returns.
    Dialog dialog(parent);
    // Runs before the dialog is shown, so handed-in text is in place when it appears.
    if (prepare) prepare(dialog);
    return Dialogs::showModal(&dialog);
}

QString sourceSelection() {
    // With no source window the selection is an empty string.
    RichTextBox* source = InsertionTarget::instance().source;
    return source ? source->SelText() : QString();
}

int openShared(SharedDialog which, QWidget* parent) {
    switch (which) {
    case SharedDialog::Rule:
        return open<HRLine>(parent);
    case SharedDialog::Marquee:
        return open<MoveText>(parent);
    case SharedDialog::Table:
        return open<InTable>(parent);
    case SharedDialog::TextBox:
        return open<TextBox>(parent);
    case SharedDialog::TextArea:
        return open<TextArea>(parent);
    case SharedDialog::CheckBox:
        return open<CheckBox>(parent);
    case SharedDialog::RadioButton:
        return open<RadioButton>(parent);
    case SharedDialog::Button:
        return open<Button>(parent);
    case SharedDialog::ImageInput:
        return open<IMG>(parent);
    case SharedDialog::Select:
        return open<ComBox>(parent);
    }
    // Reached only for a value that names no enumerator; 0 is returned without opening anything.
    return 0;
}

} // namespace

void bindElementDialogs(CommandMap& commands, QWidget* parent) {
    // If the parent window is destroyed, owner turns null and later dialogs open with no parent.
    QPointer<QWidget> owner(parent);
    // The source window's own openers of shared dialogs: their markup goes to the source.
    auto fromSource = [owner](SharedDialog which) {
        // Each bound command gets its own copy of owner and which.
        return [owner, which] {
            InsertionTarget::instance().setDesignerActive(false);
            openShared(which, owner);
        };
    };
    commands.bind(QStringLiteral("I1"), fromSource(SharedDialog::Rule));
    const std::pair<const char*, SharedDialog> formItems[] = {
        {"I5I1", SharedDialog::TextBox},  {"I5I2", SharedDialog::TextArea},
        {"I5I3", SharedDialog::CheckBox}, {"I5I4", SharedDialog::RadioButton},
        {"I5I5", SharedDialog::Button},   {"I5I6", SharedDialog::ImageInput},
        {"I5I7", SharedDialog::Select},
    };
    for (const auto& [name, which] : formItems)
        commands.bind(QString::fromLatin1(name), fromSource(which));
    commands.bind(QStringLiteral("I15"), [owner] {
        InsertionTarget::instance().setDesignerActive(false);
        // Read before the dialog opens, while the source window still holds its selection; the
        // by-reference capture holds since open returns only after the dialog closes.
        const QString selection = sourceSelection();
        open<MoveText>(owner, [&](MoveText& d) { d.setMovingText(selection); });
    });
    // The table keeps the flag as it is: the designer hides the main window while it is open.
    commands.bind(QStringLiteral("I9"), [owner] { openShared(SharedDialog::Table, owner); });
    // The sound, picture and font commands leave the designer-active flag as it is.
    commands.bind(QStringLiteral("I6"), [owner] { open<BGSound>(owner); });
    commands.bind(QStringLiteral("I7"), [owner] { open<Pic>(owner); });
    commands.bind(QStringLiteral("I8"), [owner] {
        const QString selection = sourceSelection();
        open<HPLink>(owner, [&](HPLink& d) { d.setLinkText(selection); });
    });
    commands.bind(QStringLiteral("OO1"), [owner] { open<FontMaker>(owner); });
}

int openFromDesigner(SharedDialog which, QWidget* parent) {
    // The flag stays set after the dialog closes, until a source-window command clears it.
    InsertionTarget::instance().setDesignerActive(true);
    return openShared(which, parent);
}

} // namespace korvel
