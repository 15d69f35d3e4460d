/*
 * Opens the help pages and the maker's and sponsor's web and mail addresses, and binds them to the
 * Help menu, tools-band and banner command names. Help pages are files in the program folder
 * turned into file addresses. Every page and web address goes through browse, which uses the
 * program's own browser window once it has connected itself and the system shell until then. The
 * mail address goes to the shell directly. The bound closures hold the form by reference, so the
 * form must outlive the command map's use of them.
 */
#include "helpcommands.h"

#include "aboutbox.h"
#include "mainwindow.h"
#include "platform/commandmap.h"
#include "platform/shell.h"

#include <QDir>
#include <QUrl>

namespace korvel {

void browse(const QString& url) {
    // Set only after the browser window connects itself; while it is empty the shell opens the
    // address instead.
    if (openInBrowser) {
        openInBrowser(url);
        return;
    }
    Shell::open(url); // failures are not reported, as with any shell action
}

namespace Help {

namespace {
QString pageInProgramFolder(const Form1& form, const QString& name) {
    return QUrl::fromLocalFile(QDir(form.programDir()).filePath(name)).toString();
}
} // namespace

QString helpPage(const Form1& form) {
    return pageInProgramFolder(form, QStringLiteral("help.htm"));
}

QString storyPage(const Form1& form) {
    return pageInProgramFolder(form, QStringLiteral("bornstory.htm"));
}

void showHelp(Form1& form) {
    browse(helpPage(form));
}

void showStory(Form1& form) {
    browse(storyPage(form));
}

void showMakerHomePage() {
    browse(Endpoints::maker());
}

void showSponsorHomePage() {
    browse(Endpoints::sponsor());
}

void writeMail() {
    // The mailto address skips browse, so the program's browser window never receives it, even
    // once connected.
    Shell::open(Endpoints::mailto());
}

void showAbout(Form1& form) {
    KHEInfo::showFor(&form);
}

} // namespace Help

void bindHelpCommands(CommandMap& commands, Form1& form) {
    // Only the form is captured, by reference; each call rebuilds the page address from its
    // current program folder.
    commands.bind(QStringLiteral("H1"), [&form] { Help::showHelp(form); });
    commands.bind(QStringLiteral("H2"), [&form] { Help::showStory(form); });
    commands.bind(QStringLiteral("H3"), [] { Help::showMakerHomePage(); });
    commands.bind(QStringLiteral("H4"), [] { Help::writeMail(); });
    commands.bind(QStringLiteral("H5"), [&form] { Help::showAbout(form); });
    // The tools band's help button has no command of its own; the help page is what a user
    // pressing it expects.
    commands.bind(QStringLiteral("D4"), [&form] { Help::showHelp(form); });
    commands.bind(QStringLiteral("KorvelSoftBanner"), [] { Help::showMakerHomePage(); });
    commands.bind(QStringLiteral("ZentaBanner"), [] { Help::showSponsorHomePage(); });
}

} // namespace korvel
