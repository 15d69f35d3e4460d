#pragma once
// The editor's settings: small files in a "set" folder. The program folder's set/ holds the
// shipped defaults and is never written; what the user saves goes to the user's own set/ in the
// data folder, which is read first, file by file.
//
// The values live in memory from the first read until the settings dialog closes; the next
// read then loads the files again, so readers always see what was last saved.
#include <QFont>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace korvel {

struct SettingsData {
    QString colourLimit;                // RColor.aaa: decimal integer, at most 7000
    QString fontName;                   // fn.dat
    QString fontSize;                   // fs.dat: "9", "9.75"
    QString fontBold;                   // fb.dat: "True" / "False"
    QString fontItalic;                 // fi.dat: "True" / "False"
    std::array<QString, 4> programName; // pn1.aaa .. pn4.aaa: menu captions
    std::array<QString, 4> programPath; // pu1.aaa .. pu4.aaa
    std::array<QString, 6> boilerplate; // 0s.san .. 5s.san, CR LF line ends
};

namespace Settings {

constexpr int maxColourLimit = 7000;

// Where saves go and what is read first: <user data folder>/set.
QString userFolder();
// The shipped defaults, read where the user has no copy: <program folder>/set.
QString shippedFolder();
// Other folders (tests); an empty path goes back to the usual one.
void setFolders(const QString& user, const QString& shipped);
void setFolder(const QString& path); // both to the same folder

// One setting file by its name: the user's copy, else the shipped one; nullopt when neither
// can be read.
std::optional<QString> readSetting(const QString& name);
// Saves one setting file into the user's folder (created when missing); false when it could
// not be written, with the reason in words when asked for.
bool writeSetting(const QString& name, const QString& text, QString* reason = nullptr);

// The values, loaded from the files on the first read. A copy: it stays valid whatever happens
// to the store afterwards (discard() included).
SettingsData data();
// Changes the values held in memory (loading them first if needed); the settings dialog edits
// them this way while it is open.
void edit(const std::function<void(SettingsData&)>& change);
bool isLoaded();
// Reads every file over the values held now (loading first if nothing is held yet).
void reload();
// Forgets the values; the next read loads the files again.
void discard();

// File names inside the folder, in the order the dialog saves them.
QString programNameFile(int n); // n = 1..4
QString programPathFile(int n);
QString boilerplateFile(int k); // k = 0..5
inline constexpr const char* colourLimitFile = "RColor.aaa";
inline constexpr const char* fontNameFile = "fn.dat";
inline constexpr const char* fontSizeFile = "fs.dat";
inline constexpr const char* fontBoldFile = "fb.dat";
inline constexpr const char* fontItalicFile = "fi.dat";

// One value file: rich text gives its plain text, anything else is code page 949 text (never
// guessed: the same bytes may also read as UTF-8).
// nullopt when the file is missing or unreadable.
std::optional<QString> readValue(const QString& path);
// Writes the text in code page 949 with no line end added; false when it could not be written,
// with the reason in words when asked for.
bool writeValue(const QString& path, const QString& text, QString* reason = nullptr);

// Conversions of the texts as the program writes them.
std::optional<double> toNumber(const QString& text); // a whole decimal number, else nullopt
std::optional<bool> toBoolean(const QString& text);  // "True" / "False", any case
QString fromNumber(double value);                    // "9", "9.75"
QString fromBoolean(bool value);                     // "True" / "False"

// The limit as a character count: nullopt when the text is not a number.
std::optional<int> colourLimit(const SettingsData& d);
// `base` with each font setting that can be applied applied.
QFont sourceFont(const SettingsData& d, QFont base = QFont());

} // namespace Settings
} // namespace korvel
