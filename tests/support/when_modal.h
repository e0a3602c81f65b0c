#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `act` on the next modal window that opens other than `previous`; a click that opens a
// modal dialog blocks in its exec(), so the action has to be scheduled before the click.
// Gives up after `limitMs`, so a dialog that never opens can't hang the test.
inline void WhenModal(std::function<void(QWidget*)> act, QWidget* previous = nullptr,
                      int limitMs = 10000) {
    auto* poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        *waited += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != previous && modal->isVisible()) {
            poll->stop();
            poll->deleteLater();
            act(modal);
        } else if (*waited > limitMs) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}
