/*
 * Counts down on the window's button once a second and then closes the window; the timer is
 * parented to the window, so it goes with it.
 */
#include "closing_countdown.h"

#include "progress_window.h"

#include <QPushButton>
#include <QTimer>

void CloseAfterCountdown(ProgressWindow& window, int seconds) {
    QPushButton* button = window.Button();
    const QString close = button->text();
    auto* tick = new QTimer(&window);
    // The button's text is captured once at the start, so each tick shows, for example, "Закрыть
    // (4)" instead of adding one number after another.
    auto show = [button, close](int left) {
        button->setText(QString("%1 (%2)").arg(close).arg(left));
    };
    show(seconds);
    QObject::connect(tick, &QTimer::timeout, &window,
                     [&window, tick, show, left = seconds]() mutable {
                         // With 3 seconds, 3 shows at once, the first two ticks show 2 and 1, and
                         // the third tick closes; with 1 or fewer, the first tick closes.
                         if (--left > 0) {
                             show(left);
                             return;
                         }
                         tick->stop();
                         window.close();
                     });
    tick->start(1000);
}
