#pragma once
// Tests of windows: which controls a screen reader could not name.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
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

// The frames of a window that a screen reader would read out under another name than their
// caption (a frame inside another frame is otherwise read with the outer frame's caption).
inline QStringList misnamedFrames(QWidget* window) {
    QStringList misnamed;
    for (QGroupBox* frame : window->findChildren<QGroupBox*>()) {
        if (frame->title().isEmpty()) continue;
        const QString caption = QString(frame->title()).remove(QLatin1Char('&')).trimmed();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(frame);
        const QString name = face ? face->text(QAccessible::Name).trimmed() : QString();
        if (name != caption) misnamed << (caption + QStringLiteral(" read as ") + name);
    }
    return misnamed;
}
