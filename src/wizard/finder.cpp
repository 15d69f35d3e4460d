/*
 * Implements the file finder's side of the file system. Name patterns compile into one
 * case-insensitive anchored regular expression. Folders are listed only after an open() probe
 * shows they can be read. Mounted volumes become Drive entries, which driveOf matches paths
 * against by the longest root. Listings sort case-insensitively with a case-sensitive tie-break,
 * so the order never depends on the order the directory returns. previewByteCount trims spaces and
 * counts code page 949 bytes.
 */
#include "finder.h"

#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace korvel {

NamePattern::NamePattern(const QString& patterns) : m_text(patterns) {
    QStringList parts;
    for (QString p : patterns.split(QLatin1Char(';'))) {
        p = p.trimmed();
        if (p.isEmpty()) continue;
        // A catch-all anywhere wins over every other part: "*.htm;*" matches every name and leaves
        // the expression empty.
        if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
            m_all = true;
            return;
        }
        // The unanchored conversion leaves anchoring to the \A and \z wrapped round the
        // alternation below, so "*.htm" accepts "a.htm" but not "a.html".
        parts << QRegularExpression::wildcardToRegularExpression(
            p, QRegularExpression::UnanchoredWildcardConversion);
    }
    // Separators and spaces alone, such as ";  ;", or an empty string leave no expression, and
    // matches then refuses every name.
    if (parts.isEmpty()) return;
    m_expression = QRegularExpression(QStringLiteral("\\A(?:") + parts.join(QLatin1Char('|')) +
                                          QStringLiteral(")\\z"),
                                      QRegularExpression::CaseInsensitiveOption);
    m_expression.optimize();
}

bool NamePattern::matches(const QString& fileName) const {
    if (m_all) return true;
    if (!m_expression.isValid() || m_expression.pattern().isEmpty()) return false;
    return m_expression.match(fileName).hasMatch();
}

namespace {
QStringList sortedNames(QStringList names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal apart from case fall back to code-unit order, so "Index.htm" sorts before
        // "index.htm" whatever order they arrived in.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

// Tried rather than judged from the permission bits: access control lists, mounts and the
// identity file access runs under all have their say.
bool readable(const QString& folder) {
    if (folder.isEmpty()) return false;
    const QByteArray path = QFile::encodeName(folder) + "/.";
    // O_DIRECTORY makes a path to a plain file fail. The descriptor is closed at once, because
    // only the success of the open matters.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
} // namespace

QStringList listFiles(const QString& folder, const NamePattern& pattern, bool* ok) {
    QDir dir(folder);
    if (ok) *ok = readable(folder);
    if (!readable(folder)) return {};
    const QStringList all = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    names.reserve(all.size());
    for (const QString& name : all)
        if (pattern.matches(name)) names << name;
    return sortedNames(std::move(names));
}

QStringList listFolders(const QString& folder, bool* ok) {
    if (ok) *ok = readable(folder);
    if (!readable(folder)) return {};
    return sortedNames(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
}

bool canOpenFolder(const QString& folder) {
    return !folder.isEmpty() && readable(folder);
}

QString nearestOpenFolder(const QString& folder) {
    if (folder.isEmpty()) return {};
    // The walk starts from an absolute, cleaned path, so a relative folder is taken against the
    // current directory.
    QString at = QDir::cleanPath(QDir(folder).absolutePath());
    while (true) {
        if (canOpenFolder(at)) return at;
        const QString up = QFileInfo(at).path();
        // At "/" the parent is "/" itself, so when even the root cannot be opened the answer is
        // empty instead of an endless loop.
        if (up == at) return {};
        at = up;
    }
}

namespace {
QString cleanRoot(const QString& path) {
    return QDir::cleanPath(path);
}

bool holds(const QString& root, const QString& path) {
    // Every absolute path lies under "/". Other roots need an exact match or a following
    // separator, so "/media/usb" does not hold "/media/usb2".
    if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
} // namespace

QList<Drive> userDrives() {
    QList<Drive> drives;
    drives.append({QStringLiteral("/"), QStringLiteral("/")});
    const QString home = cleanRoot(QDir::homePath());
    if (home != QLatin1String("/")) drives.append({home, home});
    QList<Drive> media;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = cleanRoot(volume.rootPath());
        if (!root.startsWith(QLatin1String("/media/")) &&
            !root.startsWith(QLatin1String("/run/media/")))
            continue;
        QString label = root;
        const QString name = volume.name();
        // The volume name is added only when it says something new: root "/media/x/DISK" named
        // "DISK" stays as the bare path.
        if (!name.isEmpty() && name != QFileInfo(root).fileName())
            label += QStringLiteral(" [") + name + QLatin1Char(']');
        media.append({root, label});
    }
    std::sort(media.begin(), media.end(),
              [](const Drive& a, const Drive& b) { return a.root < b.root; });
    drives += media;
    return drives;
}

int driveOf(const QList<Drive>& drives, const QString& path) {
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    // The longest holding root wins. For "/home/u/docs", both "/" and "/home/u" hold it, and the
    // longer home entry is returned; on equal length the earlier entry stays.
    for (int i = 0; i < drives.size(); ++i)
        if (holds(drives[i].root, clean) &&
            (best < 0 || drives[i].root.size() > drives[best].root.size()))
            best = i;
    return best;
}

qsizetype previewByteCount(const QString& text) {
    qsizetype from = 0, to = text.size();
    // Only the space character is trimmed, not tabs or newlines, so "\tab " keeps its tab.
    while (from < to && text[from] == QLatin1Char(' '))
        ++from;
    while (to > from && text[to - 1] == QLatin1Char(' '))
        --to;
    return CodePage::byteCount949(QStringView(text).mid(from, to - from));
}

} // namespace korvel
