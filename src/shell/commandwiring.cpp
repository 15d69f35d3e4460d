#include "commandwiring.h"

#include "colourconversion.h"
#include "editcommands.h"
#include "filecommands.h"
#include "findreplace.h"
#include "helpcommands.h"
#include "insertion/elementdialogs.h"
#include "insertion/formatcommands.h"
#include "insertion/routing.h"
#include "mainwindow.h"
#include "platform/richtextbox.h"
#include "settingswiring.h"
#include "toolcommands.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>

namespace korvel {

namespace {
// The two banner pictures open their home pages when a mouse button is pressed on them; they run
// the command bound under their own names.
class PictureLink : public QObject {
public:
    PictureLink(QWidget* picture, CommandMap& commands) : QObject(picture), m_commands(commands) {
        picture->installEventFilter(this);
        picture->setCursor(Qt::PointingHandCursor);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) m_commands.run(watched->objectName());
        return false;
    }

private:
    CommandMap& m_commands;
};
} // namespace

void wireCommands(Form1& form) {
    CommandMap& commands = form.commands();
    bindFileCommands(commands, form);
    bindEditCommands(commands, form);
    bindFindCommands(commands, form);
    bindToolCommands(commands, form);
    bindHelpCommands(commands, form);
    new PictureLink(form.KorvelSoftBanner, commands);
    new PictureLink(form.ZentaBanner, commands);

    // Generated markup goes into this window's source, relative pictures are read from the
    // document's folder.
    InsertionTarget& target = InsertionTarget::instance();
    target.source = form.Text1;
    target.setDesignerActive(false);
    target.documentFolder = [&form] {
        const QString path = form.document().path();
        return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    };
    bindFormatCommands(commands);
    bindElementDialogs(commands, &form);
    connectFontList(form.Combo1);
    connectColourPicker(form.AsCol);

    // The window opens on the general-tag palette.
    commands.run(QStringLiteral("V1"));
}

} // namespace korvel
