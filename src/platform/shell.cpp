#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace korvel::Shell {
namespace {

const Hooks* hooks = nullptr;

QUrl urlFor(const QString& target) {
    const QString t = target.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // A drive-less local path never looks like a scheme; "mailto:", "http:" and the like do.
    if (scheme.match(t).hasMatch() && !QFileInfo::exists(t)) return QUrl::fromUserInput(t);
    static const QRegularExpression mail(
        QStringLiteral("^[^@\\s/\\\\:]+@[^@\\s/\\\\]+\\.[^@\\s/\\\\]+$"));
    if (mail.match(t).hasMatch()) return QUrl(QStringLiteral("mailto:") + t);
    if (t.startsWith(QLatin1StringView("www."), Qt::CaseInsensitive) && !QFileInfo::exists(t))
        return QUrl(QStringLiteral("http://") + t);
    return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

} // namespace

bool open(const QString& target) {
    if (target.trimmed().isEmpty()) return false;
    if (hooks && hooks->open) return hooks->open(target);
    const QUrl url = urlFor(target);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
}

bool startProgram(const QString& program, const QStringList& args, WindowStyle style) {
    if (program.isEmpty()) return false;
    if (hooks && hooks->start) return hooks->start(program, args, style);
    // Window styles are a request to the window manager that programs here choose for
    // themselves; the program is started detached either way.
    return QProcess::startDetached(program, args);
}

bool start(const QString& commandLine, WindowStyle style) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) return false;
    const QString program = parts.takeFirst();
    return startProgram(program, parts, style);
}

void setHooks(const Hooks* h) {
    hooks = h;
}

} // namespace korvel::Shell
