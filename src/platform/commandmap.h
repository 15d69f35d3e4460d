#pragma once
// Named commands. Menu items and toolbar keys carry the program's names ("F6", "I9", "A4");
// each subsystem binds the names it implements to what they run, and the window that shows the
// menus only looks the names up. A name nobody has bound yet is shown disabled.
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace korvel {

class CommandMap : public QObject {
    Q_OBJECT
public:
    using Run = std::function<void()>;

    explicit CommandMap(QObject* parent = nullptr) : QObject(parent) {}

    // Binds a name; a later bind of the same name replaces the earlier one.
    void bind(const QString& name, Run run);
    bool isBound(const QString& name) const { return m_commands.contains(name); }
    // Runs the command bound to the name; false when none is bound.
    bool run(const QString& name) const;

    // Enabling that depends on the program's state (a selection, the clipboard). An unbound
    // name is never enabled, whatever was set here.
    void setEnabled(const QString& name, bool enabled);
    bool isEnabled(const QString& name) const;

    // Items that show a tick (the View menu's palette items). A name never given a tick state
    // is not checkable; once set it stays checkable.
    void setChecked(const QString& name, bool checked);
    bool isCheckable(const QString& name) const { return m_checked.contains(name); }
    bool isChecked(const QString& name) const { return m_checked.value(name, false); }

signals:
    // A name was bound, or its enabled or tick state changed.
    void changed(const QString& name);

private:
    QHash<QString, Run> m_commands;
    QHash<QString, bool> m_enabled; // names absent here are enabled once bound
    QHash<QString, bool> m_checked; // names absent here show no tick
};

} // namespace korvel
