/*
 * Holds one replaceable settings loader in a function-local static: setSettingsLoader replaces it,
 * and loadSettings calls it or gives default StartupSettings while it is empty.
 */
#include "settingsaccess.h"

namespace korvel {

namespace {
SettingsLoader& installedLoader() {
    static SettingsLoader loader;
    return loader;
}
} // namespace

QFont sourceFont(const StartupSettings& settings, QFont font) {
    if (!settings.fontName.trimmed().isEmpty()) font.setFamily(settings.fontName);
    bool ok = false;
    const double size = settings.fontSize.trimmed().toDouble(&ok);
    // The size must parse and lie strictly between 0 and 2000: "12.5" gives 12.5 points, while "0"
    // or "abc" keeps base's size.
    if (ok && size > 0 && size < 2000) font.setPointSizeF(size);
    // Accepts True or False in any case, or a number where nonzero means true; other text returns
    // false, so the attribute keeps base's value.
    auto flag = [](const QString& value, bool& result) {
        const QString v = value.trimmed();
        if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return result = true, true;
        if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return result = false, true;
        bool numeric = false;
        const double n = v.toDouble(&numeric);
        if (numeric) result = n != 0;
        return numeric;
    };
    bool on = false;
    if (flag(settings.fontBold, on)) font.setBold(on);
    if (flag(settings.fontItalic, on)) font.setItalic(on);
    return font;
}

StartupSettings loadSettings() {
    const SettingsLoader& loader = installedLoader();
    return loader ? loader() : StartupSettings{};
}

void setSettingsLoader(SettingsLoader loader) {
    installedLoader() = std::move(loader);
}

} // namespace korvel
