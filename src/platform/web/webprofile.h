#pragma once
// The one web profile of every view of a user's page (preview, browser, designer, wizard and
// finder previews). Nothing is kept on disk, local documents cannot read other files or remote
// addresses, and local files that declare no character set are read as EUC-KR (code page 949).
#include "webmodule.h"

#include <QWebEngineScript>

class QWebEnginePage;
class QWebEngineProfile;

namespace korvel::web {

// Created at the first call; lives as long as the application object.
QWebEngineProfile* safeProfile();

// The per-page part of PageOptions. The switch for page scripts leaves our own world alone.
void applyPageOptions(QWebEnginePage* page, const PageOptions& options);

// The world our own scripts run in, apart from the page's scripts.
inline constexpr quint32 kOwnWorld = QWebEngineScript::ApplicationWorld;

} // namespace korvel::web
