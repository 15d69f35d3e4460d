/*
 * Keeps commands, enabled flags and tick states in three hashes keyed by name. Every change that
 * is recorded emits changed(name) so shown menus can refresh.
 */
#include "commandmap.h"

namespace korvel {

void CommandMap::bind(const QString& name, Run run) {
    m_commands.insert(name, std::move(run));
    emit changed(name);
}

bool CommandMap::run(const QString& name) const {
    const auto it = m_commands.constFind(name);
    // A name bound to an empty function counts as not run.
    if (it == m_commands.cend() || !it.value()) return false;
    // A copy: the command may rebind its own name while it runs.
    const Run command = it.value();
    command();
    return true;
}

void CommandMap::setEnabled(const QString& name, bool enabled) {
    // Returns early only when an entry already holds this value; the first explicit
    // setEnabled(name, true) still emits.
    if (m_enabled.value(name, true) == enabled && m_enabled.contains(name)) return;
    m_enabled.insert(name, enabled);
    emit changed(name);
}

bool CommandMap::isEnabled(const QString& name) const {
    // An entry that was never set counts as enabled.
    return isBound(name) && m_enabled.value(name, true);
}

void CommandMap::setChecked(const QString& name, bool checked) {
    const auto it = m_checked.constFind(name);
    if (it != m_checked.cend() && it.value() == checked) return;
    m_checked.insert(name, checked);
    emit changed(name);
}

} // namespace korvel
