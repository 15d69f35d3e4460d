#pragma once
// Opening files and addresses with their associated programs, and starting programs.
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::Shell {

enum class WindowStyle {
    Hidden = 0,
    Normal = 1,
    Minimized = 2,
    Maximized = 3,
    MinimizedNoFocus = 6
};

// A file path, an address (http:, https:, file:) or a mail address ("mailto:..." or "a@b").
bool open(const QString& target);

// A command line taken apart the way desktop entries' command lines are: arguments are
// separated by blanks; double quotes group (inside them a backslash takes the characters ", `, $
// and backslash literally), single quotes group literally, and a backslash outside quotes takes
// the next character literally. Field codes: %f, %F, %u and %U stand for `file` (an argument that
// is only the code is left out when there is no file), %% is a "%", the other codes are dropped. No
// shell is involved: nothing in the line is ever run or expanded but these.
struct CommandLine {
    QString program;
    QStringList arguments;
    bool usedFile = false; // a field code for the file was in the line
    QString error;         // why the line cannot be taken apart; empty when it can
};
CommandLine splitCommandLine(const QString& line, const QString& file = {});

// Starts a program with its arguments, detached. On failure `reason`, when given, receives why,
// in words for the user.
bool startProgram(const QString& program, const QStringList& args,
                  WindowStyle style = WindowStyle::Normal, QString* reason = nullptr);
// Starts a command line as split by splitCommandLine.
bool start(const QString& commandLine, WindowStyle style = WindowStyle::Normal,
           QString* reason = nullptr);

// Tests replace what actually runs; nullptr restores the real behaviour.
struct Hooks {
    std::function<bool(const QString& target)> open;
    std::function<bool(const QString& program, const QStringList& args, WindowStyle)> start;
};
void setHooks(const Hooks* hooks);

} // namespace korvel::Shell
