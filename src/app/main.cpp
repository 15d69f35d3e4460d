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
#include <memory>

int main(int argc, char* argv[]) {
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
