// The editor's entry: the splash window runs the start-up; the main window then lives until the
// exit sequence ends the program.
#include "platform/dialogs.h"
#include "shell/mainwindow.h"
#include "shell/settingswiring.h"
#include "shell/startup.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// "--help" and "--version" are options only as the whole command line; any other text names a
// file, and "--" first ends the options. Answered before the application object exists, so they
// need no display.
bool answerOption(int argc, char* argv[]) {
    if (argc != 2) return false;
    const bool help = std::strcmp(argv[1], "--help") == 0;
    if (!help && std::strcmp(argv[1], "--version") != 0) return false;
    if (!help) {
        std::printf("KorvelHTML %s\n", KORVEL_VERSION);
        return true;
    }
    std::setlocale(LC_ALL, "");
    const char* lang = std::setlocale(LC_MESSAGES, nullptr);
    if (lang && std::strncmp(lang, "ko", 2) == 0) {
        std::printf("사용법: korvelhtml [파일]\n"
                    "\n"
                    "코르벨 HTML 에디터로 HTML 문서를 엽니다. 파일이 없으면 새 문서로 시작합니다.\n"
                    "명령줄 전체가 하나의 파일 경로입니다(공백 포함). 경로 대신 file:// 주소를\n"
                    "줄 수도 있습니다.\n"
                    "\n"
                    "  --help     이 도움말을 보이고 끝냅니다\n"
                    "  --version  버전을 보이고 끝냅니다\n"
                    "\n"
                    "맨 앞의 -- 는 옵션의 끝입니다. 그 뒤의 글은 늘 파일 이름입니다\n"
                    "(이름이 --help 인 파일은 -- --help 로 엽니다).\n");
    } else {
        std::printf(
            "Usage: korvelhtml [FILE]\n"
            "\n"
            "Opens an HTML document in the KorvelHTML editor; without FILE it starts with a\n"
            "new document. The whole command line is one path, spaces included; a file://\n"
            "address may be given instead of a path.\n"
            "\n"
            "  --help     show this help and exit\n"
            "  --version  show the version and exit\n"
            "\n"
            "A first word -- ends the options: what follows is always the file name\n"
            "(a file named --help is opened with -- --help).\n");
    }
    return true;
}

// A name whose bytes are not text in the locale's encoding cannot be kept: the file it names is
// not opened (an empty document under a changed name would look like that file, emptied).
void refuseUnreadableName(const QList<QByteArray>& words) {
    QByteArray shown = words.join(' ');
    if (shown.startsWith("-- ")) shown.remove(0, 3);
    korvel::Dialogs::message(
        nullptr,
        QStringLiteral("파일을 열지 못했습니다.\r\n") + QString::fromLocal8Bit(shown) +
            QStringLiteral("\r\n파일 이름을 이 시스템의 문자 인코딩으로 읽을 수 없습니다."),
        QStringLiteral("Korvel HTML Editor"), korvel::Dialogs::Icon::Critical,
        korvel::Dialogs::Buttons::Ok);
}

} // namespace

int main(int argc, char* argv[]) {
    if (answerOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    QApplication::setApplicationName(QStringLiteral("korvelhtml"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    // Ties the windows to the desktop entry (icon, name) where the desktop asks for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kr.co.korvelsoft.korvelhtml"));
    // Qt sees no argument: every word names the document, so a file called "-reverse" or
    // "-style" is opened, never taken for one of Qt's options (its environment variables remain).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (files, fonts, colours, printing) speak the program's language too.
    QTranslator qtKorean;
    if (qtKorean.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtKorean);
    korvel::installSettingsAndConversion();

    // The whole argument text is one path, spaces included; relative to where we were started.
    QList<QByteArray> words;
    for (int i = 1; i < argc; ++i)
        words.append(QByteArray(argv[i]));
    const std::optional<QString> text = korvel::commandLineText(words);
    if (!text) refuseUnreadableName(words);
    const QString commandLine =
        korvel::commandLinePath(text.value_or(QString()), QDir::currentPath());

    std::unique_ptr<korvel::Form1> form;
    auto* splash = new korvel::Start(commandLine, QApplication::applicationDirPath());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(splash, &korvel::Start::started,
                     [&form](korvel::Form1* started) { form.reset(started); });
    splash->show();
    const int result = QApplication::exec();
    // Ending the program closes every other window without its own closing steps.
    form.reset();
    return result;
}
