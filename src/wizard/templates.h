#pragma once
// The seven kinds of new document: their captions, the files they start from and where the
// caret goes in them.
#include <QString>

namespace korvel {

struct TemplateEntry {
    QString label; // under the picture
    QString toolTip;
    QString frameCaption; // of the preview frame once chosen
    QString file;         // relative to the program folder; empty for the empty text file
    int caretBack;        // characters back from the end; -1 keeps the caret at the start
};

inline constexpr int kTemplateCount = 7;
const TemplateEntry& templateEntry(int index);

// The template's full path, empty for the text file (and for an index out of range).
QString templatePath(const QString& programFolder, int index);
// The template's text with CR LF line ends, read as code page 949 (templates are program
// data); empty when the file is missing or unreadable.
QString readTemplate(const QString& programFolder, int index);
// Where the caret goes in a new document made from the template: for the first two, offset
// 10000 (the end of a shorter text) and then caretBack characters back, unless that would go
// below 0; the start of the text for the others.
int templateCaret(int index, const QString& text);

} // namespace korvel
