#pragma once
// Opening files and addresses with their associated programs, and starting programs.
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::Shell {

enum class WindowStyle { Hidden = 0, Normal = 1, Minimized = 2, Maximized = 3, MinimizedNoFocus = 6 };

// A file path, an address (http:, https:, file:) or a mail address ("mailto:..." or "a@b").
bool open(const QString& target);
// Starts a command line: a program path followed by arguments, split as a shell would
// (double quotes group). Returns false when the program cannot be started.
bool start(const QString& commandLine, WindowStyle style = WindowStyle::Normal);
bool startProgram(const QString& program, const QStringList& args,
                  WindowStyle style = WindowStyle::Normal);

// Tests replace what actually runs; nullptr restores the real behaviour.
struct Hooks {
    std::function<bool(const QString& target)> open;
    std::function<bool(const QString& program, const QStringList& args, WindowStyle)> start;
};
void setHooks(const Hooks* hooks);

} // namespace korvel::Shell
