#include "webopen.h"

#include "colourconversion.h"
#include "mainwindow.h"
#include "platform/dialogs.h"
#include "platform/inputmethod.h"
#include "platform/richtextbox.h"
#include "platform/transfer.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel {

namespace {
const QColor kIdleColour(0, 0, 255);
const QColor kBusyColour(192, 0, 0);

// What the address box completes: the start of an address, and Latin words typed with the
// keyboard in Hangul mode.
const InputMethod::Correction kCorrections[] = {
    {u"www", u"http://www"},
    {u"ㅈㅈㅈ", u"http://www"},
    {u"ㅗㅅ세", u"http"},
    {u"ㄹ세", u"ftp"},
};
} // namespace

WebOpen::WebOpen(Form1& form) : QDialog(&form), m_form(form) {
    setObjectName(QStringLiteral("WebOpen"));
    setWindowTitle(titleText());

    Label1 = new QLabel(QStringLiteral("열고 싶은 웹 페이지 주소를 입력하세요."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(320);
    Label1->setBuddy(Text1);
    Text1->setAccessibleName(QStringLiteral("웹 페이지 주소"));
    Command1 = new QPushButton(QStringLiteral("열기(&O)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command1->setAutoDefault(true);
    Command2 = new QPushButton(QStringLiteral("취소(&C)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    setStatus(idleText(), kIdleColour);
    Inet1 = new Transfer(this);
    Inet1->setObjectName(QStringLiteral("Inet1"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Text1, 1, 0);
    grid->addWidget(Command1, 1, 1);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Command2, 2, 1);
    grid->setColumnStretch(0, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, &WebOpen::Text1_Change);
    connect(Command1, &QPushButton::clicked, this, &WebOpen::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &WebOpen::reject);
    connect(Inet1, &Transfer::finished, this, &WebOpen::Inet1_Finished);
}

WebOpen::~WebOpen() = default;

void WebOpen::setStatus(const QString& text, const QColor& colour) {
    Label2->setText(text);
    QPalette palette = Label2->palette();
    palette.setColor(QPalette::WindowText, colour);
    Label2->setPalette(palette);
}

bool WebOpen::eventFilter(QObject* watched, QEvent* event) {
    // Addresses are typed in Latin letters.
    if (watched == Text1 && event->type() == QEvent::FocusIn) InputMethod::setLatin(Text1);
    return QDialog::eventFilter(watched, event);
}

void WebOpen::Text1_Change() {
    InputMethod::correctTyping(Text1, kCorrections);
}

void WebOpen::Command1_Click() {
    if (Inet1->isRunning()) return;
    Command1->setEnabled(false);
    setStatus(busyText(), kBusyColour);
    // The window's own loop keeps running while the page arrives: it repaints, and Cancel or
    // closing the window ends the fetch.
    Inet1->start(Text1->text());
}

void WebOpen::Inet1_Finished() {
    const TransferResult& result = Inet1->result();
    // Closed meanwhile: a page that arrived at the last moment is not wanted any more.
    if (m_closed || result.outcome == TransferResult::Outcome::Cancelled) return;
    if (result.ok()) {
        m_form.Text1->SetSelText(result.text());
    } else {
        const bool tooLarge = result.outcome == TransferResult::Outcome::TooLarge;
        Dialogs::message(this, tooLarge ? tooLargeText(Inet1->limits().maxBytes) : failureText(),
                         QStringLiteral("Z - UVAR Ovizev"), Dialogs::Icon::Critical,
                         Dialogs::Buttons::Ok);
    }
    m_fetchEnded = true;
    accept();
}

void WebOpen::reject() {
    // Cancel, Escape and the window's close box all end a fetch that is still running.
    m_closed = true;
    Inet1->cancel();
    QDialog::reject();
}

void importWebPage(Form1& form) {
    WebOpen window(form);
    Dialogs::showModal(&window);
    // The window is gone; a fetch that was cancelled with it inserted nothing and reports no more.
    const bool ended = window.fetchEnded();
    if (ended) showColourConversion(*form.Text1);
}

} // namespace korvel
