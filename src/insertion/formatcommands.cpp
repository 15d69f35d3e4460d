#include "formatcommands.h"

#include "dialogkit.h"
#include "platform/commandmap.h"
#include "platform/richtextbox.h"
#include "routing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTimer>
#include <utility>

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
// Only a choice made in the drop-down inserts. The list also reports a name as chosen when a
// name typed into its field is confirmed with Enter, when the field loses the focus (opening
// the drop-down included), by the wheel or the arrow keys; none of those insert. A choice
// closes the drop-down and is reported at once, in the same turn of the event loop.
class DropDownChoice : public QObject {
public:
    explicit DropDownChoice(QComboBox* list) : QObject(list) {
        list->view()->installEventFilter(this);
        connect(list, &QComboBox::textActivated, this, &DropDownChoice::activated);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            m_justClosed = true;
            QTimer::singleShot(0, this, [this] { m_justClosed = false; });
        }
        return false;
    }

private:
    void activated(const QString& face) {
        if (!std::exchange(m_justClosed, false)) return;
        RichTextBox* source = InsertionTarget::instance().source;
        InsertIntoSource(source, face);
        if (source) source->SetFocus();
    }

    bool m_justClosed = false;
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
    new DropDownChoice(fontList);
}

void connectColourPicker(QWidget* picker) {
    onPickerColour(picker, [](const QString& colour) {
        RichTextBox* source = InsertionTarget::instance().source;
        InsertIntoSource(source, colour);
        if (source) source->SetFocus();
    });
}

} // namespace korvel
