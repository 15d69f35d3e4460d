/*
 * Turns the menu and toolbar tables into Qt actions and ties each action that runs a command to
 * the CommandMap by that command's name. follow records the action in a multi-hash keyed by
 * command name. The map's changed signal drives update, which re-applies the enabled state and
 * tick to every action under that name. buildMenu and buildToolbar walk the tables and call follow
 * for each item that runs a command, while submenu and pop-up entries only open menus.
 */
#include "menubuilder.h"

#include "platform/commandmap.h"

#include <QAction>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

namespace korvel {

namespace {
// The size picks the folder, so ("open", 16) gives ":/korvel/pictures/16/open.png".
QString picturePath(const char* name, int size) {
    return QStringLiteral(":/korvel/pictures/%1/%2.png").arg(size).arg(QLatin1String(name));
}
} // namespace

// A null name gives a null pixmap instead of a path with an empty file name.
QPixmap picture(const char* name, int size) {
    return name ? QPixmap(picturePath(name, size)) : QPixmap();
}

QIcon pictureIcon(const char* name, int size) {
    return name ? QIcon(picturePath(name, size)) : QIcon();
}

CommandActions::CommandActions(CommandMap& commands, QObject* parent)
    : QObject(parent), m_commands(commands) {
    // Every change the map reports for a name reaches update, which refreshes all actions
    // following that name.
    connect(&m_commands, &CommandMap::changed, this, &CommandActions::update);
}

void CommandActions::follow(QAction* action, const QString& command) {
    m_followers.insert(command, action);
    // The state is applied at once, so an action that follows a command after the command changed
    // still starts out right.
    action->setEnabled(m_commands.isEnabled(command));
    showTick(action, command);
    connect(action, &QAction::triggered, this, [this, action, command] {
        m_commands.run(command);
        // Qt has already toggled a checkable action by the time triggered fires; reading the
        // command's state again after it runs sets the tick to what the command says.
        showTick(action, command);
    });
    // Dropping the entry on destruction keeps update from touching a deleted action.
    connect(action, &QObject::destroyed, this,
            [this, action, command] { m_followers.remove(command, action); });
}

void CommandActions::update(const QString& name) {
    const bool enabled = m_commands.isEnabled(name);
    // A multi-hash keeps the values of one key together, so the walk from the first match ends at
    // the first other key.
    for (auto it = m_followers.constFind(name); it != m_followers.cend() && it.key() == name;
         ++it) {
        it.value()->setEnabled(enabled);
        showTick(it.value(), name);
    }
}

void CommandActions::showTick(QAction* action, const QString& name) const {
    // A triggered checkable action would tick itself; the command decides instead.
    const bool checkable = m_commands.isCheckable(name);
    // A command that is not checkable also clears checkability, so an action can lose its tick box
    // when its command changes kind.
    action->setCheckable(checkable);
    if (checkable) action->setChecked(m_commands.isChecked(name));
}

void CommandActions::buildMenu(QMenu* menu, std::span<const menus::Row> rows,
                               QHash<QString, QAction*>& items, QHash<QString, QMenu*>& submenus) {
    for (const menus::Row& row : rows) {
        // A null name marks a separator, which is what the all-default Row gives.
        if (!row.name) {
            menu->addSeparator();
            continue;
        }
        const QString name = QLatin1String(row.name);
        const QString caption = QString::fromUtf16(row.caption);
        QAction* action = nullptr;
        // A row with a submenu is never followed: no command enables or disables its action, and
        // its shortcut is not applied.
        if (!row.submenu.empty()) {
            QMenu* sub = menu->addMenu(caption);
            sub->setObjectName(name);
            // Nested rows fill the same hashes, so names must differ across the whole tree;
            // QHash::insert lets a later duplicate replace an earlier one.
            buildMenu(sub, row.submenu, items, submenus);
            submenus.insert(name, sub);
            action = sub->menuAction();
        } else {
            action = menu->addAction(caption);
            if (row.shortcut) action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
            follow(action, name);
        }
        action->setObjectName(name);
        // The same picture whether or not the item is ticked.
        if (row.picture) action->setIcon(pictureIcon(row.picture, 13));
        items.insert(name, action);
    }
}

void CommandActions::buildToolbar(QToolBar* bar, const menus::Toolbar& table,
                                  const std::function<QMenu*(const QString&)>& submenuNamed,
                                  QHash<QString, QAction*>& buttons) {
    for (const menus::Button& b : table.buttons) {
        if (!b.key) {
            bar->addSeparator();
            continue;
        }
        const QString tooltip = QString::fromUtf16(b.tooltip);
        QAction* action = bar->addAction(pictureIcon(b.picture, 16), tooltip);
        action->setObjectName(QLatin1String(b.key));
        action->setToolTip(tooltip);
        // A pop-up button is not followed, so no command enables it. Its submenu is looked up on
        // each press, and a null lookup makes the press do nothing.
        if (b.popup) {
            const QString submenu = QLatin1String(b.popup);
            // bar is the connection's context, so the handler goes away with the toolbar; the
            // handler holds its own copy of the callback.
            connect(action, &QAction::triggered, bar, [submenuNamed, submenu] {
                if (QMenu* menu = submenuNamed(submenu)) menu->popup(QCursor::pos());
            });
        } else {
            follow(action, QLatin1String(b.command));
        }
        // The key is the hash key, the same text set as the object name.
        buttons.insert(action->objectName(), action);
    }
}

} // namespace korvel
