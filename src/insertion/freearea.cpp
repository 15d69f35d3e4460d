#include "freearea.h"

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

    Frame1 = new QGroupBox(QStringLiteral("자유 영역 - 최고 256 글자까지 쓸수 있습니다."), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Text1 = new RichTextBox(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->SetRightMargin(99999);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setTabChangesFocus(true);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(Text1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttons);
    resize(440, 280);

    if (RichTextBox* source = InsertionTarget::instance().source) Text1->SetText(source->SelText());
    Text1->SetMaxLength(kMaxTyped);
    Text1->SetSelStart(Text1->textLength());
    connect(this, &ElementDialog::okClicked, this, &PreSite::insertBlock);
    Text1->setFocus();
}

void PreSite::insertBlock() {
    // One replacement, so one undo takes the whole block out again.
    InsertIntoSource(QStringLiteral("<pre>\r\n") + Text1->Text() +
                     QStringLiteral("\r\n</pre>\r\n"));
    accept();
}

} // namespace korvel
