#pragma once
// Tests that run the real Qt dialogs: acting on each modal window while the call that opened it
// is still waiting in the window's own event loop.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `trigger`; each time a modal window is up during it, the next of `steps` is called with
// that window (one step per turn of the event loop). Once the steps are used up, or after
// `timeoutMs`, a modal window still up is rejected so that `trigger` can return. Returns the
// number of steps taken.
inline int actOnModals(const std::function<void()>& trigger,
                       const QList<std::function<void(QWidget*)>>& steps, int timeoutMs = 10000) {
    int taken = 0;
    const QDeadlineTimer deadline(timeoutMs);
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (taken < steps.size() && !deadline.hasExpired()) {
            steps[taken++](modal);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    poll.start();
    trigger();
    poll.stop();
    return taken;
}
