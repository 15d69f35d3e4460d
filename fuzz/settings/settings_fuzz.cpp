// A settings or list file with any bytes in it, as the editor reads it: never a crash; a value
// the editor saves reads back as the same text; the conversions stay in range; list lines come
// back as the file holds them.
#include "codepage.h"
#include "settingsstore.h"
#include "textfile.h"
#include "widgetfixture.h"

#include <QDir>
#include <climits>
#include <cstdint>
#include <cstdlib>

using namespace korvel;

namespace {

QString saveAndRead(const QString& folder, const QString& value) {
    const QString again = QDir(folder).filePath(QStringLiteral("again.aaa"));
    if (!Settings::writeValue(again, value)) std::abort();
    const std::optional<QString> reread = Settings::readValue(again);
    if (!reread) std::abort();
    return *reread;
}

void checkValue(const QString& folder, const QString& value, bool rich) {
    // What the settings dialog saves, the next start reads back unchanged. A rich-text file's
    // stray 8-bit bytes are held as bytes that may pair with the text beside them once saved as
    // plain text; from then on the value stays as it is.
    const QString saved = saveAndRead(folder, value);
    if (!rich && saved != value) std::abort();
    if (rich && saveAndRead(folder, saved) != saved) std::abort();

    SettingsData d;
    d.colourLimit = d.fontSize = d.fontBold = d.fontItalic = d.fontName = value;
    if (auto limit = Settings::colourLimit(d); limit && (*limit < INT_MIN || *limit > INT_MAX))
        std::abort();
    if (auto number = Settings::toNumber(value); number && !std::isfinite(*number)) std::abort();
    Settings::sourceFont(d);
}

void checkLines(const QString& path, QByteArrayView bytes) {
    const std::optional<QStringList> lines = TextFile::readDataLines(path);
    if (!lines) std::abort();
    // One entry a line, whatever the break form; joined again, the entries give the file's bytes
    // back, those that are not code page 949 text included.
    for (const QString& line : *lines)
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) std::abort();
    QByteArray breaks = bytes.toByteArray();
    breaks.replace("\r\n", "\n");
    breaks.replace('\r', '\n');
    QByteArray joined = CodePage::encode949(lines->join(QLatin1Char('\n')));
    if (breaks.endsWith('\n')) joined += '\n';
    if (joined != breaks) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const WidgetFixture fixture("fuzz_settings");
    static const bool settingsHere = (Settings::setFolder(fixture.folder()), true);
    (void)settingsHere;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = fixture.write(QStringLiteral("fs.dat"), bytes);
    const std::optional<QString> value = Settings::readValue(path);
    if (!value) std::abort();
    checkValue(fixture.folder(), *value, TextFile::looksLikeRtf(bytes));
    checkLines(path, bytes);
    Settings::discard();
    Settings::data();
    return 0;
}
