// The editor's entry: the splash window runs the start-up; the main window then lives until the
// exit sequence ends the program.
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
// file. Answered before the application object exists, so they need no display.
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
                    "이름이 --help 인 파일은 ./--help 로 엽니다.\n");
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
            "A file named --help is opened as ./--help.\n");
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (answerOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    QApplication::setApplicationName(QStringLiteral("korvelhtml"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
    // Ties the windows to the desktop entry (icon, name) where the desktop asks for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kr.co.korvelsoft.korvelhtml"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (files, fonts, colours, printing) speak the program's language too.
    QTranslator qtKorean;
    if (qtKorean.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtKorean);
    korvel::installSettingsAndConversion();

    // The whole argument text is one path, spaces included; relative to where we were started.
    const QString commandLine = korvel::commandLinePath(
        QApplication::arguments().mid(1).join(QLatin1Char(' ')), QDir::currentPath());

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
