/*
 * An event filter that reacts only to the first paint of the object it is installed on. It prints
 * CLOCK_MONOTONIC in nanoseconds and queues the application's quit, so that quit runs after the
 * current event is handled. Later paints pass through.
 */
#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <cstdio>
#include <ctime>

// Prints the monotonic clock (ns) when the watched window is first painted, then quits.
class FirstPaintProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            // stdout is a pipe when startup_bench reads it, so without the flush the number would
            // stay buffered.
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool reported_ = false;
};
