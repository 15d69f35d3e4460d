#include "toolcommands.h"

#include "colourconversion.h"
#include "document.h"
#include "insertion/routing.h"
#include "mainwindow.h"
#include "platform/commandmap.h"
#include "platform/dialogs.h"
#include "platform/richtextbox.h"
#include "platform/shell.h"
#include "settings/settingsstore.h"
#include "settingswiring.h"

#include <QFileInfo>

namespace korvel::Tools {

namespace {

const QString kMessageTitle = QStringLiteral("Z - UVAR Ovizev");

Clock& installedClock() {
    static Clock clock;
    return clock;
}

QDateTime now() {
    const Clock& clock = installedClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// A local file that can be run as a program.
bool isProgramFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The program and arguments of an external program's command line, with the document in it.
Shell::CommandLine commandLineOf(const QString& path, const QString& documentPath) {
    Shell::CommandLine line;
    // A path written without quotes that names a program file is that program: spaces, quotes
    // or ";" in it are part of its name.
    if (isProgramFile(path))
        line.program = path;
    else
        line = Shell::splitCommandLine(path, documentPath);
    if (!line.usedFile && !documentPath.isEmpty()) line.arguments << documentPath;
    return line;
}

} // namespace

QString dateTimeText(const QDateTime& when, const QLocale& locale) {
    // Both halves are formatted from the same reading, so a command run on the stroke of
    // midnight cannot pair one day's date with the next day's time.
    return locale.toString(when, locale.dateFormat(QLocale::LongFormat)) + u' ' +
           locale.toString(when, locale.timeFormat(QLocale::LongFormat));
}

void setClock(Clock clock) {
    installedClock() = std::move(clock);
}

void openInDefaultBrowser(Form1& form) {
    Document& document = form.document();
    if (document.path().isEmpty()) {
        Dialogs::message(&form,
                         QStringLiteral("파일이 저장되지 않았습니다.\r\n"
                                        "기본 웹 브라우저로 보는 기능은 파일이 저장되어 있어야 "
                                        "합니다.\r\n"
                                        "파일을 저장해주세요."),
                         kMessageTitle, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        return;
    }
    if (document.isModified()) {
        const Dialogs::Answer answer =
            Dialogs::message(&form, QStringLiteral("내용이 바뀌었습니다. 저장할까요?"),
                             kMessageTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
        if (answer != Dialogs::Answer::Yes) return;
        // The save reports its own failure; the browser must not show a stale or missing file.
        if (!document.save()) return;
    }
    Shell::open(document.path());
}

void applyColourTags(Form1& form) {
    showColourConversion(*form.Text1);
}

void runExternalProgram(QWidget* parent, const QString& documentPath, int n) {
    if (n < 1 || n > 4) return;
    const QString path = Settings::data().programPath[size_t(n - 1)].trimmed();
    if (path.isEmpty()) return;
    if (n == 1) {
        // The shell's "open": a program file is started as it is, anything else (a document, an
        // address) goes to the program associated with it.
        if (isProgramFile(path))
            Shell::startProgram(path, {}, Shell::WindowStyle::Normal);
        else
            Shell::open(path);
        return;
    }
    const Shell::CommandLine line = commandLineOf(path, documentPath);
    QString reason = line.error;
    if (reason.isEmpty() &&
        Shell::startProgram(line.program, line.arguments, Shell::WindowStyle::Normal, &reason))
        return;
    Dialogs::message(parent,
                     QStringLiteral("외부 프로그램을 실행할 수 없습니다.\r\n%1\r\n%2")
                         .arg(line.program.isEmpty() ? path : line.program, reason),
                     kMessageTitle, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
}

std::function<void(QWidget* parent, int n)> externalProgramRunner(Form1& form) {
    return
        [&form](QWidget* parent, int n) { runExternalProgram(parent, form.document().path(), n); };
}

void insertBoilerplate(Form1& form, int k) {
    if (k < 1 || k > 6) return;
    const QString text = Settings::data().boilerplate[size_t(k - 1)];
    form.Text1->SetFocus();
    InsertIntoSource(form.Text1, text);
}

void insertDateTime(Form1& form) {
    InsertIntoSource(form.Text1, dateTimeText(now(), QLocale()));
}

void showSettings(Form1& form) {
    showSettingsDialog(form);
}

} // namespace korvel::Tools

namespace korvel {

void bindToolCommands(CommandMap& commands, Form1& form) {
    commands.bind(QStringLiteral("T2"), [&form] { Tools::openInDefaultBrowser(form); });
    commands.bind(QStringLiteral("T4"), [&form] { Tools::applyColourTags(form); });
    for (int k = 1; k <= 6; ++k)
        commands.bind(QStringLiteral("T5T%1").arg(k),
                      [&form, k] { Tools::insertBoilerplate(form, k); });
    commands.bind(QStringLiteral("T7"), [&form] { Tools::insertDateTime(form); });
    commands.bind(QStringLiteral("T8"), [&form] { Tools::showSettings(form); });
    for (int n = 1; n <= 4; ++n)
        commands.bind(QStringLiteral("T9T%1").arg(n),
                      [&form, n] { Tools::runExternalProgram(&form, form.document().path(), n); });
}

} // namespace korvel
