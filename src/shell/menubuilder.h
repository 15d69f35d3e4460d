#pragma once
// Builds menus and toolbars from their tables and keeps every item following the command that
// is bound to its name: enabled exactly when the command map says so, running it when chosen.
#include "menutables.h"

#include <QHash>
#include <QIcon>
#include <QMultiHash>
#include <QObject>
#include <QPixmap>
#include <functional>

class QAction;
class QMenu;
class QToolBar;

namespace korvel {

class CommandMap;

// One of the program's pictures: size 13 (menus) or 16 (toolbars, palettes).
QPixmap picture(const char* name, int size);
// The same as an icon that reads its picture only when it is first drawn.
QIcon pictureIcon(const char* name, int size);

class CommandActions : public QObject {
    Q_OBJECT
public:
    explicit CommandActions(CommandMap& commands, QObject* parent = nullptr);

    // The action runs the named command when triggered and is enabled as the command is.
    void follow(QAction* action, const QString& command);

    // Adds the rows to the menu. Every item and every submenu's action is recorded under its
    // name in items; every submenu under its name in submenus.
    void buildMenu(QMenu* menu, std::span<const menus::Row> rows, QHash<QString, QAction*>& items,
                   QHash<QString, QMenu*>& submenus);

    // Adds the buttons to the toolbar, each recorded under its key. A button that pops up a
    // submenu finds it through submenuNamed.
    void buildToolbar(QToolBar* bar, const menus::Toolbar& table,
                      const std::function<QMenu*(const QString&)>& submenuNamed,
                      QHash<QString, QAction*>& buttons);

private:
    void update(const QString& name);
    void showTick(QAction* action, const QString& name) const;

    CommandMap& m_commands;
    QMultiHash<QString, QAction*> m_followers;
};

} // namespace korvel
