/*
 * Connects the settings store to start-up through a loader, and to colour conversion through a
 * hook. Each reads Settings::data() when it runs. It also adapts the main window to the host
 * interface the settings dialog expects.
 */
#include "settingswiring.h"

#include "colortag/realcolor.h"
#include "platform/richtextbox.h"
#include "settings/settingsdialog.h"
#include "settings/settingshost.h"
#include "settings/settingsstore.h"
#include "shell/colourconversion.h"
#include "shell/mainwindow.h"
#include "shell/settingsaccess.h"

#include <QAction>
#include <algorithm>

namespace korvel {

namespace {

class MainWindowHost : public SettingsHost {
public:
    explicit MainWindowHost(Form1& form) : form_(form) {}
    QWidget* mainWindow() override { return &form_; }
    RichTextBox* sourceWindow() override { return form_.Text1; }
    // Captions go in order to the window's external-program items, stop at whichever list is
    // shorter, and skip any null item.
    void setExternalProgramCaptions(const QStringList& names) override {
        for (int i = 0; i < int(form_.T9T.size()) && i < names.size(); ++i)
            if (form_.T9T[i]) form_.T9T[i]->setText(names[i]);
    }

private:
    Form1& form_;
};

} // namespace

void installSettingsAndConversion() {
    setSettingsLoader([] {
        const SettingsData& d = Settings::data();
        StartupSettings s;
        s.fontName = d.fontName;
        s.fontSize = d.fontSize;
        s.fontBold = d.fontBold;
        s.fontItalic = d.fontItalic;
        // A colour limit the store cannot supply becomes 0, and any limit is capped at
        // Settings::maxColourLimit.
        s.colourLimit = std::min(Settings::colourLimit(d).value_or(0), Settings::maxColourLimit);
        s.programNames = d.programName;
        s.programPaths = d.programPath;
        return s;
    });
    // The hook reads the store on every call, so settings changed after start-up apply to the next
    // conversion.
    setColourConversion([](RichTextBox& source) {
        const SettingsData& d = Settings::data();
        RealColor::show(source, {d.colourLimit, d.fontName, d.fontSize, d.fontBold, d.fontItalic},
                        source.window());
    });
}

int showSettingsDialog(Form1& form) {
    // The host is a local that refers to form, so it exists only until showFor returns.
    MainWindowHost host(form);
    return UserSeting::showFor(host);
}

} // namespace korvel
