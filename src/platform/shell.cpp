/*
 * Turns open targets into addresses for the desktop services, splits command lines into a program
 * and its arguments, and starts programs detached. start splits with no file, so %f and the like
 * vanish, then hands over to startProgram. startProgram checks the program through whyNotStartable
 * before QProcess tries it. While a Hooks object is installed, open and startProgram call it
 * instead of doing real work.
 */
#include "shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace korvel::Shell {
namespace {

// Only the pointer is kept, so the Hooks object must outlive its installation.
const Hooks* hooks = nullptr;

QUrl urlFor(const QString& target) {
    const QString t = target.trimmed();
    // The "+" demands two characters before the colon, so a one-letter prefix such as "c:" is
    // never taken as a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // A drive-less local path never looks like a scheme; "mailto:", "http:" and the like do.
    if (scheme.match(t).hasMatch() && !QFileInfo::exists(t)) return QUrl::fromUserInput(t);
    // The local part has no @, blanks, slashes, backslashes or colons. The domain needs a dot.
    static const QRegularExpression mail(
        QStringLiteral("^[^@\\s/\\\\:]+@[^@\\s/\\\\]+\\.[^@\\s/\\\\]+$"));
    if (mail.match(t).hasMatch()) return QUrl(QStringLiteral("mailto:") + t);
    if (t.startsWith(QLatin1StringView("www."), Qt::CaseInsensitive) && !QFileInfo::exists(t))
        return QUrl(QStringLiteral("http://") + t);
    // A relative path is resolved against the current directory.
    return QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Collects the words of a command line.
class Splitter {
public:
    explicit Splitter(const QString& file) : m_file(file) {}

    // With file "/tmp/a.txt", "%f" adds "/tmp/a.txt" and "%%" adds "%". An unknown code such as
    // "%z" is kept as "%z".
    void fieldCode(QChar code, CommandLine& out) {
        m_inWord = true;
        if (code == u'%') {
            m_word += u'%';
        } else if (QStringView(u"fFuU").contains(code)) {
            out.usedFile = true;
            m_word += m_file;
            m_coded = true;
        } else if (QStringView(u"ickdDnNvm").contains(code)) {
            m_coded = true; // codes for things a command line here has no use for
        } else {
            m_word += u'%';
            m_word += code;
        }
    }
    void add(QChar c) {
        m_inWord = true;
        m_word += c;
    }
    void quote() {
        m_inWord = true;
        m_quoted = true;
    }
    void endWord() {
        // A word that was only a field code with nothing to stand for is left out; "" is kept.
        if (m_inWord && (m_quoted || !m_word.isEmpty() || !m_coded)) m_words.append(m_word);
        m_word.clear();
        m_inWord = m_quoted = m_coded = false;
    }
    QStringList words() const { return m_words; }

private:
    QString m_file;
    QStringList m_words;
    QString m_word;
    bool m_inWord = false, m_quoted = false, m_coded = false;
};

// Why a program cannot be started, found before trying where it can be told in plain words.
QString whyNotStartable(const QString& program) {
    // A name without a slash is looked up on the search path. A path is checked as a file.
    if (!program.contains(u'/')) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QStringLiteral("프로그램을 찾을 수 없습니다.");
        return {};
    }
    const QFileInfo info(program);
    if (!info.exists()) return QStringLiteral("프로그램을 찾을 수 없습니다.");
    if (info.isDir()) return QStringLiteral("폴더는 실행할 수 없습니다.");
    if (!info.isExecutable()) return QStringLiteral("실행할 수 있는 파일이 아닙니다.");
    return {};
}

} // namespace

CommandLine splitCommandLine(const QString& line, const QString& file) {
    CommandLine out;
    Splitter words(file);
    enum class Mode { Plain, Double, Single } mode = Mode::Plain;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        const bool hasNext = i + 1 < n;
        if (mode == Mode::Single) {
            if (c == u'\'')
                mode = Mode::Plain;
            else
                words.add(c);
        } else if (mode == Mode::Double) {
            if (c == u'"')
                mode = Mode::Plain;
            else if (c == u'\\' && hasNext && QStringView(u"\"`$\\").contains(line[i + 1]))
                words.add(line[++i]);
            else
                words.add(c);
        } else if (isBlank(c)) {
            words.endWord();
        } else if (c == u'"' || c == u'\'') {
            words.quote();
            mode = c == u'"' ? Mode::Double : Mode::Single;
        } else if (c == u'\\' && hasNext) {
            // A backslash or "%" at the very end has no next character and falls through to be
            // kept literally.
            words.add(line[++i]);
        } else if (c == u'%' && hasNext) {
            words.fieldCode(line[++i], out);
        } else {
            words.add(c);
        }
    }
    // An unclosed quote yields only the error, with no program or arguments.
    if (mode != Mode::Plain) {
        out.error = QStringLiteral("명령줄의 따옴표가 닫히지 않았습니다.");
        return out;
    }
    words.endWord();
    QStringList all = words.words();
    // A blank line leaves the program empty, and startProgram then refuses it.
    if (!all.isEmpty()) out.program = all.takeFirst();
    out.arguments = all;
    return out;
}

bool open(const QString& target) {
    if (target.trimmed().isEmpty()) return false;
    // The hook gets the target untrimmed and decides alone; no address is formed.
    if (hooks && hooks->open) return hooks->open(target);
    const QUrl url = urlFor(target);
    // A missing local file fails here without asking the desktop services.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
    return QDesktopServices::openUrl(url);
}

bool startProgram(const QString& program, const QStringList& args, WindowStyle style,
                  QString* reason) {
    // Returns false, so "x || fail(...)" yields false and sets the reason.
    const auto fail = [reason](const QString& why) {
        if (reason) *reason = why;
        return false;
    };
    if (program.isEmpty()) return fail(QStringLiteral("실행할 프로그램이 없습니다."));
    if (hooks && hooks->start)
        return hooks->start(program, args, style) || fail(QStringLiteral("시작하지 못했습니다."));
    if (const QString why = whyNotStartable(program); !why.isEmpty()) return fail(why);
    // Window styles are a request to the window manager that programs here choose for
    // themselves; the program is started detached either way.
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    // On failure, QProcess's own error text is the reason.
    return process.startDetached() || fail(process.errorString());
}

bool start(const QString& commandLine, WindowStyle style, QString* reason) {
    const CommandLine line = splitCommandLine(commandLine);
    if (!line.error.isEmpty()) {
        if (reason) *reason = line.error;
        return false;
    }
    return startProgram(line.program, line.arguments, style, reason);
}

void setHooks(const Hooks* h) {
    hooks = h;
}

} // namespace korvel::Shell
