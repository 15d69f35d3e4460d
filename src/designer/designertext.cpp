/*
 * Supplies the designer's fixed message texts, the markup it pastes for a new layer, a date stamp
 * in its own Korean layout, and the conversion of an HTML "#RRGGBB" string into a packed colour
 * number. Each is a free function with no shared state, so they can be called in any order.
 */
#include "designertext.h"

namespace korvel::designer {

QString closeQuestion() {
    return QStringLiteral("작업한 내용을 편집창으로 보낼까요?");
}

QString cannotEditText() {
    return QStringLiteral("Dynamic HTML Designer로는 정상적인 편집 작업을 할수 없는 파일입니다.");
}

QString serverCodeQuestion() {
    return QStringLiteral(
        "이 문서에는 서버에서 실행되는 코드(<% %> 또는 <? ?>)가 들어 있습니다.\n"
        "Dynamic HTML Designer에서는 이 코드가 보이지 않으며, 편집한 내용을 보내면 일부 코드가 "
        "글자나 주석으로 바뀔 수 있습니다.\n\n그래도 Dynamic HTML Designer로 편집할까요?");
}

QString noAnswerText() {
    return QStringLiteral("Dynamic HTML Designer에서 작업한 내용을 가져오지 못했습니다.\n"
                          "잠시 후에 다시 닫아 보십시오.");
}

QString layerMarkup() {
    return QStringLiteral("<div style=") + QLatin1Char('"') +
           QStringLiteral("position:absolute; width:100px; height:100px; z-index:1;") +
           QLatin1Char('"') + QStringLiteral("><p>&nbsp;</p></div>");
}

QString dateText(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    // A 12-hour clock where 0 and 12 both show as 12: hour 0 gives 12 with AM, 13 gives 1 with PM,
    // and 12 gives 12 with PM.
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1년%2월%3일-%4시%5분%6초 %7")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(hour)
        .arg(t.minute())
        .arg(t.second())
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// The character at index 0 is never checked, so any first character is accepted. Each pair is read
// from fixed offsets 1, 3 and 5.
int colourValue(const QString& html) {
    const auto digit = [](QChar c) {
        if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
        if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
        return -1;
    };
    const auto pair = [&](int at) {
        // A string too short for a pair gives 0 for that channel: "#FF" gives red 255, green 0,
        // blue 0.
        if (at + 1 >= html.size()) return 0;
        const int high = digit(html.at(at)), low = digit(html.at(at + 1));
        return high < 0 || low < 0 ? 0 : high * 16 + low;
    };
    // Red goes in the low byte. "#FF8000" gives 255 | (128 << 8) | (0 << 16) = 0x0080FF.
    const int red = pair(1), green = pair(3), blue = pair(5);
    return red | (green << 8) | (blue << 16);
}

} // namespace korvel::designer
