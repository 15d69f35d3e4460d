/*
 * Keeps the editor's settings as one lazily loaded SettingsData held in a file-scope pointer, and
 * reads and writes the individual setting files behind it. held() creates and fills that object on
 * first use. data() hands out copies, edit() changes the object in place, reload() rereads the
 * files over it, and discard() drops it so the next use loads again. Each file is looked up in the
 * user folder first and the shipped folder second, and writeSetting writes only into the user
 * folder. The to/from helpers turn the stored texts into numbers, booleans and a font, and back.
 */
#include "settingsstore.h"

#include "codepage.h"
#include "richtextbox.h"
#include "textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <climits>
#include <cmath>
#include <memory>

namespace korvel::Settings {

namespace {

QString g_userOverride;
QString g_shippedOverride;
std::unique_ptr<SettingsData> g_data;

// When neither folder has the file, the field is left as it was: empty on a first load, the
// previous value on a reload.
void readInto(QString& field, const QString& name) {
    if (auto value = readSetting(name)) field = *value;
}

// reload() also runs this over an existing object, so a field whose file has disappeared keeps its
// older value.
void loadFiles(SettingsData& d) {
    for (int n = 1; n <= 4; ++n) {
        readInto(d.programName[n - 1], programNameFile(n));
        readInto(d.programPath[n - 1], programPathFile(n));
    }
    // Kept as written: the conversion shows it as it stands and bounds the count itself.
    readInto(d.colourLimit, colourLimitFile);
    for (int k = 0; k < 6; ++k)
        readInto(d.boilerplate[k], boilerplateFile(k));
    readInto(d.fontName, fontNameFile);
    readInto(d.fontSize, fontSizeFile);
    readInto(d.fontBold, fontBoldFile);
    readInto(d.fontItalic, fontItalicFile);
}

} // namespace

QString userFolder() {
    // A non-empty override set through setFolders wins; an empty one means the platform's data
    // location.
    if (!g_userOverride.isEmpty()) return g_userOverride;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Empty when the platform reports no writable data location; readSetting then skips the user
    // folder and writeSetting refuses to write.
    return data.isEmpty() ? QString() : data + QStringLiteral("/set");
}

QString shippedFolder() {
    if (!g_shippedOverride.isEmpty()) return g_shippedOverride;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/set");
}

void setFolders(const QString& user, const QString& shipped) {
    g_userOverride = user;
    g_shippedOverride = shipped;
    // The held values came from the old folders, so they are dropped and the next read loads from
    // the new ones.
    g_data.reset();
}

void setFolder(const QString& path) {
    setFolders(path, path);
}

std::optional<QString> readSetting(const QString& name) {
    const QString user = userFolder();
    if (!user.isEmpty()) {
        // A user copy that cannot be read falls through to the shipped copy rather than ending the
        // lookup.
        if (auto value = readValue(QDir(user).filePath(name))) return value;
    }
    return readValue(QDir(shippedFolder()).filePath(name));
}

bool writeSetting(const QString& name, const QString& text, QString* reason) {
    const QString user = userFolder();
    // Without a user folder nothing is written; a save never falls back to the shipped folder.
    if (user.isEmpty()) {
        if (reason) *reason = QStringLiteral("사용자 데이터 폴더를 알 수 없습니다.");
        return false;
    }
    return writeValue(QDir(user).filePath(name), text, reason);
}

namespace {
// Every accessor below goes through here, so the files are loaded at most once until discard() or
// setFolders drops the object.
SettingsData& held() {
    if (!g_data) {
        g_data = std::make_unique<SettingsData>();
        loadFiles(*g_data);
    }
    return *g_data;
}
} // namespace

SettingsData data() {
    // Returns by value, so the caller's snapshot is not touched by later edit() or discard()
    // calls.
    return held();
}

void edit(const std::function<void(SettingsData&)>& change) {
    change(held());
}

bool isLoaded() {
    return g_data != nullptr;
}

void reload() {
    // With nothing held, a fresh load is the whole reload.
    if (!g_data) {
        held();
        return;
    }
    loadFiles(*g_data);
}

void discard() {
    g_data.reset();
}

QString programNameFile(int n) {
    return QStringLiteral("pn%1.aaa").arg(n);
}
QString programPathFile(int n) {
    return QStringLiteral("pu%1.aaa").arg(n);
}
QString boilerplateFile(int k) {
    return QStringLiteral("%1s.san").arg(k);
}

std::optional<QString> readValue(const QString& path) {
    auto bytes = TextFile::read(path);
    if (!bytes) return std::nullopt;
    // RTF content is parsed by a RichTextBox so that only its plain text comes back; a failed load
    // counts as unreadable.
    if (TextFile::looksLikeRtf(*bytes)) {
        // Rich text is read the way the source window reads it, for its plain text.
        RichTextBox box;
        if (!box.LoadFile(path, RichTextBox::FileRtf)) return std::nullopt;
        return box.Text();
    }
    return TextFile::decodeData(*bytes).text;
}

bool writeValue(const QString& path, const QString& text, QString* reason) {
    // Creates the parent folders first so that an empty user folder can take its first file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TextFile::write(path, CodePage::encode949(text), reason);
}

std::optional<double> toNumber(const QString& text) {
    bool ok = false;
    // The C locale makes "9.75" parse the same whatever the user's locale; surrounding spaces are
    // trimmed, and infinities and NaN are refused.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> toBoolean(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

QString fromNumber(double value) {
    // Up to 15 significant digits: 9.75 gives "9.75" and 9.0 gives "9".
    return QString::number(value, 'g', 15);
}

QString fromBoolean(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<int> colourLimit(const SettingsData& d) {
    auto v = toNumber(d.colourLimit);
    // Out-of-range values are refused before rounding so that the int conversion cannot overflow;
    // for example, "12.5" gives 12 and "13.5" gives 14.
    if (!v || *v < INT_MIN || *v > INT_MAX) return std::nullopt;
    return int(std::nearbyint(*v)); // halves go to the even neighbour
}

QFont sourceFont(const SettingsData& d, QFont base) {
    // Each part is applied only when its text parses; an empty name, a size that is zero, negative
    // or unparsable, or a boolean text other than True/False leaves that part of base as it was.
    if (!d.fontName.isEmpty()) base.setFamily(d.fontName);
    if (auto size = toNumber(d.fontSize); size && *size > 0) base.setPointSizeF(*size);
    if (auto bold = toBoolean(d.fontBold)) base.setBold(*bold);
    if (auto italic = toBoolean(d.fontItalic)) base.setItalic(*italic);
    return base;
}

} // namespace korvel::Settings
