#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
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

// Clicks `button` and runs `act` on the modal window the click opens, if it opens one; returns
// that window, or nullptr when the click opened none. Nothing keeps watching after it returns.
inline QWidget* ClickAndAnswer(QAbstractButton* button, const std::function<void(QWidget*)>& act) {
    QWidget* shown = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            poll.stop();
            shown = modal;
            act(modal);
        }
    });
    poll.start(10);
    QTest::mouseClick(button, Qt::LeftButton);
    return shown;
}
