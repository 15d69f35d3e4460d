#pragma once
// Our RTF dialect: a writer for what a rich-text box holds and a tolerant reader for RTF from
// other programs. Internal to the platform library.
#include <QFont>
#include <QList>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;
class QTextCursor;

namespace korvel::Rtf {

// Document positions [from, to) as RTF; text without an explicit font takes defaultFont.
QString write(const QTextDocument* doc, int from, int to, const QFont& defaultFont);

struct Run {
    QString text; // '\n' separates paragraphs
    QTextCharFormat format;
};
// Reads what it can; text without the RTF signature comes back as one plain run.
QList<Run> read(QStringView rtf);
// Inserts the runs at the cursor (the cursor ends after them).
void insert(QTextCursor& cursor, const QList<Run>& runs);

} // namespace korvel::Rtf
