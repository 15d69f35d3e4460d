/*
 * Wraps typed text in an HTML comment and puts it into the source, refusing text that would close
 * the comment early. commentBreakout() finds the first spot that would end it. insertComment()
 * then either points the user at that spot or inserts the comment and accepts the dialog.
 */
#include "commentdialog.h"

#include "dialogparts.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "routing.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

std::optional<std::pair<int, int>> commentBreakout(const QString& text) {
    // A comment may not open with ">" or "->": "<!-->" and "<!--->" are complete comments.
    if (text.startsWith(QLatin1String("->"))) return std::pair{0, 2};
    if (text.startsWith(QLatin1Char('>'))) return std::pair{0, 1};
    // Both closing forms are searched in full and the earlier one wins: in a--!>b-->, bang is 1
    // and end is 6, so the result is (1, 4).
    const qsizetype end = text.indexOf(QLatin1String("-->"));
    const qsizetype bang = text.indexOf(QLatin1String("--!>"));
    if (end < 0 && bang < 0) return std::nullopt;
    if (bang >= 0 && (end < 0 || bang < end)) return std::pair{int(bang), 4};
    return std::pair{int(end), 3};
}

QString Commant::messageText() {
    return QStringLiteral("주석 안에 \"-->\"나 \"--!>\"가 있거나 주석이 \">\"나 \"->\"로 시작하면 "
                          "주석이 그 자리에서 끝나 버립니다.\r\n선택된 부분을 고쳐 주세요.");
}

Commant::Commant(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("Commant"));
    setWindowTitle(QStringLiteral("주석 <!-- -->"));
    // The multi-line box needs Enter for itself.
    setOkIsDefault(false);
    Command1 = okButton();
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = cancelButton();
    Command2->setObjectName(QStringLiteral("Command2"));

    Frame1 = parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("주석을 입력해 주세요."));
    Text1 = parts::framedTextBox(Frame1, QStringLiteral("Text1"));

    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the comment frame all the extra height when the window is enlarged from its
    // 420 by 260 start.
    layout->addWidget(Frame1, 1);
    layout->addLayout(buttonRow());
    resize(420, 260);

    connect(this, &ElementDialog::okClicked, this, &Commant::insertComment);
    Text1->setFocus();
}

void Commant::insertComment() {
    const QString text = Text1->Text();
    if (const auto breakout = commentBreakout(text)) {
        // The rest of the comment would become page content: the user decides how to change it.
        Dialogs::message(this, messageText(), QStringLiteral("Korvel HTML Editor"),
                         Dialogs::Icon::Warning);
        Text1->SetFocus();
        // The selection covers exactly the offending characters, for example offset 0 and length 2
        // for a text starting with ->, so the user sees what to change; returning here keeps the
        // dialog open.
        Text1->SetSelStart(breakout->first);
        Text1->SetSelLength(breakout->second);
        return;
    }
    InsertIntoSource(QStringLiteral("<!--") + text + QStringLiteral("-->"));
    accept();
}

} // namespace korvel
