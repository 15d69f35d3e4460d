/*
 * Shows the source window's selected text in an editable box with a typing limit. When OK is
 * pressed, the box's text is written back into the source inside a pre block. The constructor
 * fills the box, places the caret and connects OK to insertBlock, which does the writing and
 * closes the window.
 */
#include "freearea.h"

#include "dialogparts.h"
#include "platform/richtextbox.h"
#include "routing.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

PreSite::PreSite(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("PreSite"));
    setWindowTitle(QStringLiteral("자유 영역"));
    setOkIsDefault(false);
    Command1 = okButton();
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = cancelButton();
    Command2->setObjectName(QStringLiteral("Command2"));

    Frame1 = parts::frame(this, QStringLiteral("Frame1"),
                          QStringLiteral("자유 영역 - 최고 256 글자까지 쓸수 있습니다."));
    Text1 = parts::framedTextBox(Frame1, QStringLiteral("Text1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttonRow());
    resize(440, 280);

    // With no source window the box simply starts empty.
    if (RichTextBox* source = InsertionTarget::instance().source) Text1->SetText(source->SelText());
    // The limit is applied only after the text is in the box, which is why a longer selection
    // survives whole.
    Text1->SetMaxLength(kMaxTyped);
    // The caret goes to the end, so anything typed continues after the taken text rather than in
    // front of it.
    Text1->SetSelStart(Text1->textLength());
    connect(this, &ElementDialog::okClicked, this, &PreSite::insertBlock);
    Text1->setFocus();
}

void PreSite::insertBlock() {
    // One replacement, so one undo takes the whole block out again.
    InsertIntoSource(QStringLiteral("<pre>\r\n") + Text1->Text() +
                     QStringLiteral("\r\n</pre>\r\n"));
    // The window closes only after the block has gone into the source.
    accept();
}

} // namespace korvel
