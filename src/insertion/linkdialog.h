#pragma once
// The hyperlink dialog: an anchor around the link text, with its address, an optional target
// window and an optional text for the browser's status bar.
#include "dialogkit.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace korvel {

// The protocols offered by the hyperlink and picture dialogs, in list order.
const QStringList& linkProtocols();
// The target list: "기본값" (no target) and then whole attribute texts.
const QStringList& linkTargets();

struct LinkFields {
    QString text; // link text: source markup, written as it is
    QString address = QStringLiteral("http://");
    QString target = QStringLiteral("기본값"); // an entry of linkTargets()
    QString status;                            // status-bar text while the pointer is over it
};

QString linkMarkup(const LinkFields& fields);

class HPLink : public ElementDialog {
    Q_OBJECT
public:
    explicit HPLink(QWidget* parent = nullptr);

    // The source window's selection, shown as the link text. Unless the user edits the box,
    // exactly this text goes into the link (a one-line box must not change it).
    void setLinkText(const QString& selection);
    LinkFields fields() const;

    QLineEdit *Text1, *Text2, *Text4;
    QComboBox *Combo1, *Combo2;
    QPushButton* Command1;

private:
    QString m_handedText, m_shownText;
};

} // namespace korvel
