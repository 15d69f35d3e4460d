/*
 * Builds the hyperlink anchor from the dialog's fields and runs the dialog that collects them. The
 * protocol and target lists are shared read-only lists, and the protocol list is also used by the
 * picture dialog. setLinkText records the selection it was handed, and fields() uses that record
 * to decide whether the handed text or the box's text becomes the link text. On OK the markup goes
 * into the source and the dialog closes.
 */
#include "linkdialog.h"

#include "dialogparts.h"
#include "markup.h"
#include "routing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

// A function-local static, built on the first call; every caller gets the same list, so an index
// found here matches the dialogs' lists.
const QStringList& linkProtocols() {
    static const QStringList protocols{QStringLiteral("file://"),   QStringLiteral("ftp://"),
                                       QStringLiteral("gopher://"), QStringLiteral("http://"),
                                       QStringLiteral("https://"),  QStringLiteral("mailto:"),
                                       QStringLiteral("news:"),     QStringLiteral("nntp://"),
                                       QStringLiteral("telnet://"), QStringLiteral("wais://")};
    return protocols;
}

const QStringList& linkTargets() {
    // The first entry acts as a sentinel that linkMarkup compares against. Every other entry is
    // whole attribute text that is appended exactly as listed.
    static const QStringList targets{QStringLiteral("기본값"),
                                     QStringLiteral("target=\"_self\""),
                                     QStringLiteral("target=\"_top\""),
                                     QStringLiteral("target=\"_blank\""),
                                     QStringLiteral("target=\"_parent\""),
                                     QStringLiteral("target=\"\"")};
    return targets;
}

QString linkMarkup(const LinkFields& f) {
    QString out = attribute(QStringLiteral("<a href="), f.address);
    // An empty status writes neither mouse handler.
    if (!f.status.isEmpty()) {
        out += QStringLiteral(" onMouseOver=\"window.status='") + scriptString(f.status) +
               QStringLiteral("'; return true\" onMouseOut=\"window.status=' '\"");
    }
    // The comparison is exact. The last list entry still writes target="" because it differs from
    // the sentinel.
    if (f.target != QStringLiteral("기본값")) out += QLatin1Char(' ') + f.target;
    out += QLatin1Char('>') + f.text + QStringLiteral("</a>");
    return out;
}

HPLink::HPLink(QWidget* parent) : ElementDialog(parent) {
    setObjectName(QStringLiteral("HPLink"));
    setWindowTitle(QStringLiteral("하이퍼링크 만들기"));
    okButton()->setObjectName(QStringLiteral("Command2"));
    cancelButton()->setObjectName(QStringLiteral("Command3"));

    QGroupBox* textFrame =
        parts::frame(this, QStringLiteral("Frame1"), QStringLiteral("하이퍼링크가 적용될 글자"));
    Text1 = parts::lineEdit(this, QStringLiteral("Text1"));
    auto* textLayout = new QVBoxLayout(textFrame);
    textLayout->addWidget(Text1);

    QGroupBox* linkFrame =
        parts::frame(this, QStringLiteral("Frame2"), QStringLiteral("링크 속성"));
    Text2 = parts::lineEdit(this, QStringLiteral("Text2"), QStringLiteral("http://"));
    Command1 = parts::browseButton(this, QStringLiteral("Command1"));
    // The initial index is looked up in the list itself, so the list's selection and the address's
    // starting text always agree.
    Combo2 = parts::fixedList(this, QStringLiteral("Combo2"), linkProtocols(),
                              int(linkProtocols().indexOf(QStringLiteral("http://"))));
    // Index 0 is the sentinel entry, so a new link has no target.
    Combo1 = parts::fixedList(this, QStringLiteral("Combo1"), linkTargets(), 0);
    auto* linkGrid = new QGridLayout(linkFrame);
    linkGrid->addWidget(parts::label(this, QStringLiteral("주소"), Text2), 0, 0);
    linkGrid->addWidget(Text2, 0, 1, 1, 2);
    linkGrid->addWidget(Command1, 0, 3);
    linkGrid->addWidget(parts::label(this, QStringLiteral("방식"), Combo2), 1, 0);
    linkGrid->addWidget(Combo2, 1, 1);
    linkGrid->addWidget(parts::label(this, QStringLiteral("목표"), Combo1), 2, 0);
    linkGrid->addWidget(Combo1, 2, 1);
    linkGrid->setColumnStretch(2, 1);

    QGroupBox* statusFrame = parts::frame(this, QStringLiteral("Frame3"), QStringLiteral("설명"));
    Text4 = parts::lineEdit(this, QStringLiteral("Text4"));
    auto* statusLayout = new QVBoxLayout(statusFrame);
    statusLayout->addWidget(
        parts::label(this, QStringLiteral("웹 브라우저 상황바에 설명 나타내기"), Text4));
    statusLayout->addWidget(Text4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textFrame);
    layout->addWidget(linkFrame);
    layout->addWidget(statusFrame);
    layout->addLayout(buttonRow());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The width is 48 widths of "x" in the box's font; with the fixed-size layout, this sets the
    // dialog's width.
    const int wide = Text1->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 48;
    Text1->setMinimumWidth(wide);

    CorrectImeSlip(Text2, true);
    // A choice from the list (never the initial selection) starts the address afresh.
    connect(Combo2, &QComboBox::textActivated, this, [this](const QString& protocol) {
        Text2->setText(protocol);
        Text2->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this,
            [this] { BrowseForFile(Text2, kAnyFileFilter, this); });
    // The anchor is inserted first, and only then does the dialog close.
    connect(this, &ElementDialog::okClicked, this, [this] {
        InsertIntoSource(linkMarkup(fields()));
        accept();
    });
}

// The handed selection is kept unchanged. The shown text is read back from the box after setText,
// because what a one-line box holds can differ from what it was given.
void HPLink::setLinkText(const QString& selection) {
    m_handedText = selection;
    Text1->setText(selection);
    // Putting the cursor at 0 keeps the start of a long selection in view.
    Text1->setCursorPosition(0);
    m_shownText = Text1->text();
}

LinkFields HPLink::fields() const {
    LinkFields f;
    // If the box still holds exactly what setLinkText left in it, the original selection is used,
    // even where the box shows it differently. Any text that differs uses the box. Without a
    // setLinkText call, both stored strings are empty, so an empty box gives empty link text.
    f.text = Text1->text() == m_shownText ? m_handedText : Text1->text();
    f.address = Text2->text();
    f.target = Combo1->currentText();
    f.status = Text4->text();
    return f;
}

} // namespace korvel
