#pragma once
// The Tools menu commands that belong to the main window itself: the default browser, colour
// tags, external programs, boilerplates, the date and time, and the settings dialog.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <functional>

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
// T9T1 to T9T4, n = 1..4. Program 1's path is opened as the shell opens a file or address (a
// program file is started). Programs 2 to 4 are started directly, never through a command
// interpreter: the configured path is the program and the document's path its one argument.
// Empty paths and programs that cannot be started do nothing.
void runExternalProgram(Form1& form, int n);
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
