#pragma once
// The one web profile of every view of a user's page (preview, browser, designer, wizard and
// finder previews). Nothing is kept on disk; local pages are shown through our own scheme (see
// kLocalScheme), so that they can show the files they refer to but read none of them, nor any
// remote address; local files are read in the encoding the editor reads them in.
#include "webmodule.h"

#include <QWebEngineScript>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineUrlRequestInfo;
class QWebEngineUrlRequestJob;

namespace korvel::web {

// Registers our scheme with the engine. Must run before the engine's first object is made: the
// module does it when it is loaded.
void registerSchemes();

// Created at the first call; lives as long as the application object.
QWebEngineProfile* safeProfile();

// The per-page part of PageOptions. The switch for page scripts leaves our own world alone.
void applyPageOptions(QWebEnginePage* page, const PageOptions& options);

// How a served file's type is told. By its name, as a server does: a page that starts like XHTML
// but is named .htm is still HTML, not an XML document that fails at its first loose attribute
// (or shows nothing).
enum class FileTyping {
    ByName,
    ByNameThenContent, // a name that says nothing leaves it to the content
};

// Answers the job with the local file at `path`, read-only and whole, or fails it when there is no
// such file. Text (pages, style sheets, scripts) is decoded as the editor decodes a document: a
// byte-order mark, a declared charset, UTF-8 only when the bytes cannot be code page 949; the
// engine would otherwise guess from the bytes, and guess wrong for short texts.
void replyWithFile(QWebEngineUrlRequestJob* job, const QString& path, FileTyping typing);

// Whether file lies in the folder of page, or below it, or in the folder the program gave for the
// page (setPageFolder).
bool isInFolderOf(const QUrl& file, const QUrl& page);
// The program names a second folder for a local page's files; empty folder: none.
void setPageFolder(const QUrl& page, const QString& folder);
// Whether the request is for a part a page shows (a picture, a style sheet, a script, a font, a
// frame of a page or picture), not for something a script reads or sends.
bool isShownPart(const QWebEngineUrlRequestInfo& info);

// The world our own scripts run in, apart from the page's scripts.
inline constexpr quint32 kOwnWorld = QWebEngineScript::ApplicationWorld;

} // namespace korvel::web
