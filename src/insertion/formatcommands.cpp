#include "formatcommands.h"

#include "dialogkit.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "routing.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace korvel {

namespace {
struct Wrap {
    const char* name;
    const char* open;
    const char* close; // nullptr: a prefix, not a pair
};

// Font attributes are all present and empty, for the user to fill in afterwards.
const Wrap kWraps[] = {
    {"O1", "<p>", "</p>"},
    {"O2", "<br>", nullptr},
    {"O3", "&nbsp;", nullptr},
    {"OO2", "<font size=\"\">", "</font>"},
    {"OO3", "<font color=\"\">", "</font>"},
    {"OO4", "<font face=\"\">", "</font>"},
    {"OO5", "<font size=\"\" color=\"\" face=\"\">", "</font>"},
    {"OO6", "<font size=\"\" face=\"\">", "</font>"},
    {"OO7", "<font size=\"\" color=\"\">", "</font>"},
    {"OO8", "<font color=\"\" face=\"\">", "</font>"},
    {"OO9", "<big>", "</big>"},
    {"OO10", "<small>", "</small>"},
    {"O5", "<b>", "</b>"},
    {"O6", "<i>", "</i>"},
    {"O7", "<u>", "</u>"},
    {"O8", "<s>", "</s>"},
    {"O9", "<div align=\"left\">", "</div>"},
    {"O10", "<center>", "</center>"},
    {"O11", "<div align=\"right\">", "</div>"},
    {"O12", "<sub>", "</sub>"},
    {"O13", "<sup>", "</sup>"},
    {"I2", "<li>", "</li>"},
    {"I3", "<dir>", "</dir>"},
    {"I10I1", "<h1>", "</h1>"},
    {"I10I2", "<h2>", "</h2>"},
    {"I10I3", "<h3>", "</h3>"},
    {"I10I4", "<h4>", "</h4>"},
    {"I10I5", "<h5>", "</h5>"},
    {"I10I6", "<h6>", "</h6>"},
    {"I11", "<head>", "</head>"},
    {"I12", "<title>", "</title>"},
    {"I13", "<meta name=\"description\" content=\"\">", nullptr},
    {"I14", "<meta name=\"keywords\" content=\"\">", nullptr},
};
// Enter in the list's edit field would activate a typed name that matches an entry; only a
// choice from the list inserts.
class SwallowEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};
} // namespace

void bindFormatCommands(CommandMap& commands) {
    for (const Wrap& wrap : kWraps) {
        const QString open = QString::fromLatin1(wrap.open);
        if (!wrap.close) {
            commands.bind(QString::fromLatin1(wrap.name), [open] { PrefixSelection(open); });
            continue;
        }
        const QString close = QString::fromLatin1(wrap.close);
        commands.bind(QString::fromLatin1(wrap.name),
                      [open, close] { WrapSelection(open, close); });
    }
}

void connectFontList(QComboBox* fontList) {
    if (!fontList) return;
    fontList->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = fontList->lineEdit()) edit->installEventFilter(new SwallowEnter(edit));
    QObject::connect(fontList, &QComboBox::textActivated, fontList, [](const QString& face) {
        RichTextBox* source = InsertionTarget::instance().source;
        InsertIntoSource(source, face);
        if (source) source->SetFocus();
    });
}

void connectColourPicker(QWidget* picker) {
    onPickerColour(picker, [](const QString& colour) {
        RichTextBox* source = InsertionTarget::instance().source;
        InsertIntoSource(source, colour);
        if (source) source->SetFocus();
    });
}

} // namespace korvel
