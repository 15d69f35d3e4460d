#pragma once
// The Tools menu commands that belong to the main window itself: the default browser, colour
// tags, external programs, boilerplates, the date and time, and the settings dialog.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

class QWidget;

namespace korvel {

class CommandMap;
class Form1;

namespace Tools {

// The date and time as inserted: the locale's long date, one space, its long time, both taken
// from the one reading given.
QString dateTimeText(const QDateTime& when, const QLocale& locale = QLocale());

// Where the current time comes from; tests fix it. An empty function restores the system clock.
using Clock = std::function<QDateTime()>;
void setClock(Clock clock);

// T2: the saved document in the program associated with its type (normally the default web
// browser). An untitled document is refused with a message; a modified one is saved first if the
// user agrees, and nothing is opened unless that save succeeded.
void openInDefaultBrowser(Form1& form);
// T4: the document colour conversion, modally.
void applyColourTags(Form1& form);
// External programs 1 to 4 (n), for the main window's T9T1 to T9T4 and the designer's TT1 to
// TT4 alike; a message is shown over `parent`. Program 1's path is opened as the shell opens a
// file or address (a program file is started). The path of programs 2 to 4 is a command line,
// taken apart by Shell::splitCommandLine and started without a command interpreter; the
// document's path is the argument a file field code stands for, or is added as the last
// argument when the line has none (an untitled document adds nothing). A line that names an
// existing program file as a whole is that program, spaces and all. Empty paths do nothing; a
// program 2 to 4 that cannot be started is reported with its name and the reason.
void runExternalProgram(QWidget* parent, const QString& documentPath, int n);
// The same for the window's own document, for whoever shows the Tools menu's programs.
std::function<void(QWidget* parent, int n)> externalProgramRunner(Form1& form);
// T5T1 to T5T6, k = 1..6: the source window takes the focus and its selection becomes
// boilerplate text k.
void insertBoilerplate(Form1& form, int k);
// T7: the selection becomes the date and time; the caret ends after it.
void insertDateTime(Form1& form);
// T8: the settings dialog, modally.
void showSettings(Form1& form);

} // namespace Tools

// T2, T4, T5T1 to T5T6, T7, T8 and T9T1 to T9T4.
void bindToolCommands(CommandMap& commands, Form1& form);

} // namespace korvel
