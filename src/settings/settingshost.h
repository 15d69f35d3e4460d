#pragma once
// What the settings dialog needs of the main window, without knowing the main window.
#include <QStringList>

class QWidget;

namespace korvel {

class RichTextBox;

class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    virtual QWidget* mainWindow() = 0;       // minimised while saving, then shown normal
    virtual RichTextBox* sourceWindow() = 0; // takes the chosen font
    // The four external-program menu captions, programs 1 to 4.
    virtual void setExternalProgramCaptions(const QStringList& names) = 0;
};

} // namespace korvel
