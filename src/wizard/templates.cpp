/*
 * Looks up the seven new-document templates by index and turns an entry into a full path, the
 * file's text with uniform line ends, and the caret offset for a new document. templatePath and
 * templateCaret both read through templateEntry, so an index outside 0..6 gets one shared empty
 * entry instead of failing. readTemplate builds on templatePath and returns empty text when there
 * is no file or it cannot be read.
 */
#include "templates.h"

#include "platform/codepage.h"
#include "platform/textfile.h"

#include <QDir>

namespace korvel {

const TemplateEntry& templateEntry(int index) {
    // Built once, on first use; the array position is the template index.
    static const TemplateEntry entries[kTemplateCount] = {
        {QStringLiteral("기본 HTML"), QStringLiteral("기본 HTML 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - 기본 HTML "), QStringLiteral("set/default.aaa"), 19},
        {QStringLiteral("JAVA"), QStringLiteral("자바 스크립트 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - JAVA "), QStringLiteral("set/java.aaa"), 20},
        {QStringLiteral("프레임 1"), QStringLiteral("프레임이 있는 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - 프레임 1 "), QStringLiteral("set/frame1.aaa"), -1},
        {QStringLiteral("프레임 2"), QStringLiteral("프레임이 있는 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - 프레임 2 "), QStringLiteral("set/frame2.aaa"), -1},
        {QStringLiteral("프레임 3"), QStringLiteral("프레임이 있는 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - 프레임 3 "), QStringLiteral("set/frame3.aaa"), -1},
        {QStringLiteral("프레임 4"), QStringLiteral("프레임이 있는 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - 프레임 4 "), QStringLiteral("set/frame4.aaa"), -1},
        {QStringLiteral("텍스트 파일"), QStringLiteral("텍스트 파일을 만듭니다."),
         QStringLiteral(" 미리보기 - 텍스트 파일 "), QString(), -1},
    };
    // Value-initialised: empty strings and caretBack 0.
    static const TemplateEntry none{};
    return index >= 0 && index < kTemplateCount ? entries[index] : none;
}

QString templatePath(const QString& programFolder, int index) {
    const QString file = templateEntry(index).file;
    return file.isEmpty() ? QString() : QDir(programFolder).filePath(file);
}

QString readTemplate(const QString& programFolder, int index) {
    const QString path = templatePath(programFolder, index);
    if (path.isEmpty()) return {};
    const auto bytes = TextFile::read(path);
    if (!bytes) return {};
    // Every line end becomes CR LF, as the source window holds text.
    QString text = CodePage::decode949(*bytes);
    // Order matters: collapsing CR LF first stops the lone-CR step from doubling it, so
    // "a\r\nb\rc\n" ends as "a\r\nb\r\nc\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

int templateCaret(int index, const QString& text) {
    const int back = templateEntry(index).caretBack;
    if (back < 0) return 0;
    // Example: a 15-character text with caretBack 20 gives landed 15; 15 - 20 is below 0, so the
    // caret stays at 15.
    const int landed = int(std::min<qsizetype>(10000, text.size()));
    return landed - back >= 0 ? landed - back : landed;
}

} // namespace korvel
