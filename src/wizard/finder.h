#pragma once
// What the file finder lists: the places a user keeps files, the folders and the files of a
// folder that match a name pattern.
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace korvel {

// Name patterns separated by ";" ("*.htm;*.html"), matched in any letter case. "*.*" matches
// every name, also names without a dot, as the file lists have always read it.
class NamePattern {
public:
    explicit NamePattern(const QString& patterns = {});
    bool matches(const QString& fileName) const;
    QString text() const { return m_text; }

private:
    QString m_text;
    bool m_all = false;
    QRegularExpression m_expression; // the patterns as one alternation
};

// The files of a folder whose names match, sorted by name in any letter case; hidden files
// (names starting with a dot) and folders are left out. ok is set false when the folder could
// not be read.
QStringList listFiles(const QString& folder, const NamePattern& pattern, bool* ok = nullptr);
// The visible subfolders of a folder, sorted the same way.
QStringList listFolders(const QString& folder, bool* ok = nullptr);
// Whether the folder can be listed and entered.
bool canOpenFolder(const QString& folder);
// The folder itself when it can be opened, else the nearest ancestor that can; empty when none.
QString nearestOpenFolder(const QString& folder);

// A place in the drive list: the root, the home folder, mounted removable media.
struct Drive {
    QString root;  // absolute path without a trailing separator (except "/")
    QString label; // as listed
};
// "/", the home folder, and the file systems mounted under /media and /run/media.
QList<Drive> userDrives();
// The entry whose root holds the path, the longest one; -1 when none does.
int driveOf(const QList<Drive>& drives, const QString& path);

// The size shown for a file's text: leading and trailing spaces removed, in code page 949 bytes.
qsizetype previewByteCount(const QString& text);

} // namespace korvel
