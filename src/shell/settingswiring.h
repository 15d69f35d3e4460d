#pragma once
// Connects the settings store and the colour conversion form to start-up and the document.
namespace korvel {

class Form1;

// Start-up then reads the settings files, and every new document is colour-coded.
void installSettingsAndConversion();
// The settings dialog over the main window (Tools > 환경 설정).
int showSettingsDialog(Form1& form);

} // namespace korvel
