#pragma once
// The per-user settings store. Section and key are compared without regard to case.
#include <QString>

namespace korvel::UserSettings {
QString get(const QString& appName, const QString& section, const QString& key,
            const QString& defaultValue = {});
void set(const QString& appName, const QString& section, const QString& key, const QString& value);
void remove(const QString& appName, const QString& section, const QString& key);
} // namespace korvel::UserSettings
