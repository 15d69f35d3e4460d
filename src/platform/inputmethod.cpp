#include "inputmethod.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace korvel::InputMethod {

void setLatin(QWidget* box) {
    if (!box) return;
    // Whatever is half composed is committed before the mode changes.
    if (box->hasFocus()) QGuiApplication::inputMethod()->commit();
    // A preference, not a lock: as with a mode switch, the user may still change back to Hangul.
    box->setInputMethodHints((box->inputMethodHints() & ~Qt::ImhPreferNumbers) |
                             Qt::ImhPreferLatin);
    if (box->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

bool isLatin(const QWidget* box) {
    return box && (box->inputMethodHints() & Qt::ImhPreferLatin);
}

} // namespace korvel::InputMethod
