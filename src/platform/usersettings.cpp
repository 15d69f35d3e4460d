/*
 * Stores per-user strings in one INI file, opening a QSettings for each call and addressing every
 * value as app/section/key built from folded names, so "Main", " main " and "MAIN" reach one
 * entry.
 */
#include "usersettings.h"

#include <QSettings>

namespace korvel::UserSettings {
namespace {

// One INI file per user; every name is stored folded so that case never matters.
QString fold(const QString& name) {
    QString s = name.trimmed().toLower();
    // Slashes would start a nested group, so they become "_": "A/B " folds to "a_b"; an empty name
    // becomes "_" so the key keeps three parts.
    s.replace(u'/', u'_');
    s.replace(u'\\', u'_');
    return s.isEmpty() ? QStringLiteral("_") : s;
}

QString keyPath(const QString& appName, const QString& section, const QString& key) {
    return fold(appName) + u'/' + fold(section) + u'/' + fold(key);
}

} // namespace

QString get(const QString& appName, const QString& section, const QString& key,
            const QString& defaultValue) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "usersettings");
    return s.value(keyPath(appName, section, key), defaultValue).toString();
}

void set(const QString& appName, const QString& section, const QString& key, const QString& value) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "usersettings");
    s.setValue(keyPath(appName, section, key), value);
}

void remove(const QString& appName, const QString& section, const QString& key) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "KorvelHTML", "usersettings");
    s.remove(keyPath(appName, section, key));
}

} // namespace korvel::UserSettings
