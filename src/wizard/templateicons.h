#pragma once
// Pictures of the seven kinds of new document, drawn rather than shipped: a page with what
// makes the kind, the frame layouts as their templates lay them out.
#include <QIcon>

namespace korvel {
QIcon templateIcon(int index);
}
