#include "settingsaccess.h"

namespace korvel {

namespace {
SettingsLoader& installedLoader() {
    static SettingsLoader loader;
    return loader;
}
} // namespace

StartupSettings loadSettings() {
    const SettingsLoader& loader = installedLoader();
    return loader ? loader() : StartupSettings{};
}

void setSettingsLoader(SettingsLoader loader) {
    installedLoader() = std::move(loader);
}

} // namespace korvel
