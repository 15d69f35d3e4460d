#pragma once
// What start-up reads from the settings store. The store itself lives elsewhere; it hands its
// values over through one replaceable loader so that start-up does not depend on how it is kept.
#include <QFont>
#include <QString>
#include <array>
#include <functional>

namespace korvel {

struct StartupSettings {
    // The source font as the store keeps it: name, size as a decimal number, "True"/"False".
    QString fontName;
    QString fontSize;
    QString fontBold;
    QString fontItalic;
    // Colour-coding limit in characters (the conversion never colours more than 7000).
    int colourLimit = 7000;
    // External programs 1 to 4: menu caption and program path.
    std::array<QString, 4> programNames;
    std::array<QString, 4> programPaths;
};

// The source font the settings describe, over base: an attribute whose setting cannot be read
// keeps base's value.
QFont sourceFont(const StartupSettings& settings, QFont base);

using SettingsLoader = std::function<StartupSettings()>;

// Reads the settings through the installed loader; without one, every value is empty.
StartupSettings loadSettings();
// Installs the loader the settings store provides; an empty function restores the empty store.
void setSettingsLoader(SettingsLoader loader);

} // namespace korvel
