#pragma once
// Acting on windows that a modal loop opens: poll from inside whatever loop is running.
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `act` once `ready` returns a widget.
inline void whenReady(std::function<QWidget*()> ready, std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        if (QWidget* w = ready()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}
