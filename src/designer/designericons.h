#pragma once
// The designer's small pictures for menus and toolbar buttons, drawn rather than shipped.
#include <QIcon>
#include <QString>

namespace korvel::designer {

// A picture by its key ("bold", "table", "cut", ...); an unknown key gives an empty icon.
QIcon icon(const QString& key);

} // namespace korvel::designer
