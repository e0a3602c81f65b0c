#pragma once

#include "progress_window.h"
#include "window_box_host.h"
#include "window_module.h"
#include "window_observer.h"

#include <QTimer>
#include <thread>

// A copy shown in a progress window: runs it on a thread of its own and hands its events to
// the window, lets the window's buttons drive a box of disks (a pull only), stops it and closes
// the window when a signal asked it to stop, and shows its end. Closing the window while the
// copy runs stops it first (pushimg asks, since the disk is then left partly written). A copy
// refused because another program holds the drive has done nothing: its window then closes
// by itself after a few seconds.
class WindowSession {
public:
    WindowSession(WindowedCopy& copy, ToolKind tool, const QString& title, bool closeWhenDone);
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    ProgressWindow& Window() { return window_; }

    // Shows the window and starts the copy.
    void Start();
    // Shows arguments that were wrong instead of running a copy.
    void ShowUsageError(const QString& error);
    // Waits for the copy's thread; its exit code.
    int Wait();

private:
    void ShowEnd(ExitCode code, const CopyEnd& end);

    WindowedCopy& copy_;
    ToolKind tool_;
    ProgressWindow window_;
    WindowObserver observer_;
    WindowBoxHost box_;
    QTimer signalWatch_;
    std::thread thread_;
    int code_ = int(ExitCode::Done);
};
