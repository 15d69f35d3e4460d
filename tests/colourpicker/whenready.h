#pragma once
// Acting on windows that a modal loop opens: poll from inside whatever loop is running.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Closes every popup, modal window and tool window (the palette), so that whatever loop waits
// for one of them ends.
inline void closeWaitingWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() &&
            (w->isModal() || w->windowType() == Qt::Popup || w->windowType() == Qt::Tool))
            w->close();
}

// Runs `act` once `ready` returns a widget. A window that is not ready within `timeoutMs` fails
// the running test and is closed, so that a missing window cannot hang the run.
inline void whenReady(std::function<QWidget*()> ready, std::function<void(QWidget*)> act,
                      int timeoutMs = 10000) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act, clock, timeoutMs] {
        if (QWidget* w = ready()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (clock.hasExpired(timeoutMs)) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("the window to act on never became ready", __FILE__, __LINE__);
            closeWaitingWindows();
        }
    });
    timer->start();
}
