#pragma once
// The designer's fixed texts and the small pieces of markup it pastes.
#include <QDateTime>
#include <QString>

namespace korvel::designer {

QString closeQuestion();      // asked on every close
QString cannotEditText();     // the page cannot be shown for editing
QString serverCodeQuestion(); // asked before a page with server code opens
QString noAnswerText();       // the component did not hand its document over

// The absolutely placed layer of "레이어 만들기".
QString layerMarkup();
// "yyyy년m월d일-h시m분s초 AM/PM": no leading zeros, a 12-hour clock.
QString dateText(const QDateTime& when);
// "#RRGGBB" as a colour value 0x00BBGGRR; a missing or non-hexadecimal pair counts as 0.
int colourValue(const QString& html);

} // namespace korvel::designer
