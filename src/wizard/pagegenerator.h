#pragma once
// The page skeleton the wizard's page properties make: a pure function of the fields.
#include <QString>

namespace korvel {

struct PageProperties {
    QString title = QStringLiteral("제목없음");
    // Background, text, link, active link and visited link colour, as the colour boxes hold
    // them: a colour name or "#RRGGBB".
    QString colours[5] = {QStringLiteral("white"), QStringLiteral("black"), QStringLiteral("blue"),
                          QStringLiteral("red"), QStringLiteral("purple")};
    QString backgroundImage; // empty: no background attribute
    bool underlinedLinks = true;
    bool redirect = false;
    QString redirectDelay = QStringLiteral("5");
    QString redirectAddress;
};

struct GeneratedPage {
    QString text;  // CR LF after every line but the last
    int caret = 0; // the start of the empty line inside the body
};

// The fields go in as typed, except what would break the markup: a double quote inside an
// attribute value becomes &quot;, and "<" or a stray "&" in the title become references.
GeneratedPage generatePage(const PageProperties& page);

} // namespace korvel
