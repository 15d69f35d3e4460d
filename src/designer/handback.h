#pragma once
// The text that crosses between the source window and the designer, both ways.
#include "platform/textfile.h"

#include <QString>

namespace korvel::designer {

// The address the designer's page has: the document's path with "rori" appended, or "rori.htm"
// in the program folder for an untitled document. Relative links of the page resolve against its
// folder. Nothing is written there: the page is served from memory.
QString workingPagePath(const QString& documentPath, const QString& programDir);

// True when the text holds server code ("<%", or "<?" other than an XML declaration or
// processing instruction): the engine shows none of it, turns "<% %>" into text and cuts "<? ?>"
// at its first ">". ("<?...?>" without ">" inside comes back as it was.)
bool hasServerCode(const QString& source);

// The source text as the page gets it. Bytes that were not text in the document's encoding are
// held as reserved code points that cannot cross to the engine; they travel as private-use
// characters instead and come back in handBackText.
QString pageText(const QString& source);

// What the designer hands back after an edit: the engine's serialisation with CR LF line ends,
// every character the document's encoding cannot hold written as "&#N;", and the bytes that were
// not text restored.
QString handBackText(const QString& serialised, TextFormat::Encoding encoding);

} // namespace korvel::designer
