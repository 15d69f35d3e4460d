/*
 * Builds a new page's markup as a list of lines joined with CR LF: a head with the title, a
 * generator meta tag, an optional refresh meta tag and an optional style block, then a body tag
 * that carries the five colours and any background image. It records the caret at the empty line
 * between the body tag and the closing tags.
 */
#include "pagegenerator.h"

#include "insertion/markup.h"

#include <QStringList>

namespace korvel {

GeneratedPage generatePage(const PageProperties& page) {
    QStringList lines;
    lines << QStringLiteral("<html>") << QStringLiteral("<head>");
    lines << QStringLiteral(" <title>") + elementText(page.title) + QStringLiteral("</title>");
    lines << QStringLiteral(" <meta name=\"GENERATOR\" content=\"Korvel HTML Editor\">");
    // The delay and the address go in as a single content value, e.g. delay "5" gives "5; url="
    // followed by the address.
    if (page.redirect)
        lines << QStringLiteral(" <meta http-equiv=\"refresh\" content=\"") +
                     attributeValue(page.redirectDelay + QStringLiteral("; url=") +
                                    page.redirectAddress) +
                     QStringLiteral("\">");
    // Links lose their underline in every state but hover, which brings it back.
    if (!page.underlinedLinks)
        lines << QStringLiteral("     <style type=\"text/css\">") << QStringLiteral("     <!--")
              << QStringLiteral("         A:link {text-decoration: none;}")
              << QStringLiteral("         A:visited {text-decoration: none;}")
              << QStringLiteral("         A:hover {text-decoration: underline;}")
              << QStringLiteral("     -->") << QStringLiteral("     </style>");
    lines << QStringLiteral("</head>");

    // The order matches PageProperties::colours: background, text, link, active link, visited
    // link.
    static const char* const names[5] = {"bgcolor", "text", "link", "alink", "vlink"};
    QString body = QStringLiteral("<body");
    for (int i = 0; i < 5; ++i)
        body += attribute(QLatin1Char(' ') + QLatin1String(names[i]) + QLatin1Char('='),
                          page.colours[i]);
    if (!page.backgroundImage.isEmpty())
        body += attribute(QStringLiteral(" background="), page.backgroundImage);
    body += QLatin1Char('>');
    lines << body;

    GeneratedPage out;
    const QString crlf = QStringLiteral("\r\n");
    // The body tag line ends with CR LF, so the caret taken next falls at the start of the line
    // after it; the CR LF added below leaves that line empty before "</body>", and "</html>" gets
    // no line end.
    out.text = lines.join(crlf) + crlf;
    out.caret = int(out.text.size());
    out.text += crlf + QStringLiteral("</body>") + crlf + QStringLiteral("</html>");
    return out;
}

} // namespace korvel
