#include "inputmethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace korvel::InputMethod {

void setLatin(QWidget* box) {
    if (!box) return;
    // Whatever is half composed is committed before the mode changes.
    if (box->hasFocus()) QGuiApplication::inputMethod()->commit();
    box->setInputMethodHints((box->inputMethodHints() & ~Qt::ImhPreferNumbers) |
                             Qt::ImhPreferLatin | Qt::ImhLatinOnly);
    if (box->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

bool isLatin(const QWidget* box) {
    return box && (box->inputMethodHints() & Qt::ImhLatinOnly);
}

} // namespace korvel::InputMethod
