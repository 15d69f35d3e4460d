#pragma once
// Small pieces every generated element is made of: colours as "#RRGGBB" and values made safe
// for the place they go into.
#include <QString>
#include <cstdint>
#include <optional>

namespace korvel {

// A colour value laid out 0x00BBGGRR (as the colour picker reports it) as "#RRGGBB" in upper
// case; nothing for values outside 0..0xFFFFFF (the caller keeps its previous colour text).
std::optional<QString> ColorToHtml(std::int64_t colour);

// The piece ` name="value"`; the value goes through attributeValue().
QString attribute(const QString& piece, const QString& value);
// A value between double quotes: a typed `"` would end the attribute early, so it becomes
// &quot;. Everything else stays exactly as typed.
QString attributeValue(const QString& value);
// Text that becomes element content: `<` becomes &lt; and `&` becomes &amp; unless it already
// starts a character reference (&amp; &#65; &#x41;), which is kept as the user wrote it.
QString elementText(const QString& text);
// Text inside a single-quoted script string in an attribute (window.status='...'): backslash
// and single quote are escaped for the script, then the whole for the attribute.
QString scriptString(const QString& text);

} // namespace korvel
