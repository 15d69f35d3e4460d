#pragma once
// Tests of windows: which controls a screen reader could not name.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

// The controls of a window that have no name a screen reader could say: the ones on show, and
// the hidden ones named in `comesUp` that the window shows on demand.
inline QStringList unnamedControls(QWidget* window, const QStringList& comesUp = {}) {
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QAbstractSlider*>(w) ||
                             qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QToolBar*>(w) ||
                             comesUp.contains(w->objectName());
        if (!control || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue; // their own parts
        // The scroll bars a list or text box keeps for itself.
        if (qobject_cast<QScrollBar*>(w) &&
            w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (!w->isVisibleTo(window) && !comesUp.contains(w->objectName())) continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (w->metaObject()->className() + QStringLiteral(" ") + w->objectName());
    }
    return unnamed;
}
