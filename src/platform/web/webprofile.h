#pragma once
// The one web profile of every view of a user's page (preview, browser, designer, wizard and
// finder previews). Nothing is kept on disk; local pages are shown through our own scheme (see
// kLocalScheme), so that they can show the files they refer to but read none of them, nor any
// remote address; local files that declare no character set are read as EUC-KR (code page 949).
#include "webmodule.h"

#include <QWebEngineScript>

class QWebEnginePage;
class QWebEngineProfile;

namespace korvel::web {

// Registers our scheme with the engine. Must run before the engine's first object is made: the
// module does it when it is loaded.
void registerSchemes();

// Created at the first call; lives as long as the application object.
QWebEngineProfile* safeProfile();

// The per-page part of PageOptions. The switch for page scripts leaves our own world alone.
void applyPageOptions(QWebEnginePage* page, const PageOptions& options);

// The world our own scripts run in, apart from the page's scripts.
inline constexpr quint32 kOwnWorld = QWebEngineScript::ApplicationWorld;

} // namespace korvel::web
