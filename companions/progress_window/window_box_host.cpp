/*
 * Connects the copy's thread to the window. OfferBox() queues the offer onto the GUI thread and
 * blocks until a button calls Answer(). The other buttons set an atomic command or stop the
 * current disk.
 */
#include "window_box_host.h"

#include "progress_window.h"

#include <QMetaObject>

WindowBoxHost::WindowBoxHost(ProgressWindow& window,
                             std::function<EndReport(ExitCode)> endOfFirst)
    : window_(window), endOfFirst_(std::move(endOfFirst)) {}

bool WindowBoxHost::OfferBox(ExitCode code, const std::string& nextImage) {
    const QString next = QString::fromStdString(nextImage);
    // Queued, so the report and the offer are built on the GUI thread while this thread goes on to
    // wait.
    QMetaObject::invokeMethod(
        &window_,
        [this, code, next] {
            window_.OfferBox(endOfFirst_(code), next,
                             {[this](bool box) { Answer(box); },
                              [this] { command_ = BoxCommand::ReadSameDisk; },
                              [this] { StopDisk(); }, [this] { command_ = BoxCommand::End; }});
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // The predicate also returns at once if the answer came before the wait began.
    answered_.wait(lock, [this] { return answer_.has_value(); });
    return *answer_;
}

void WindowBoxHost::ReadingDisk(std::stop_source stop) {
    const std::lock_guard lock(mutex_);
    diskStop_ = std::move(stop);
}

void WindowBoxHost::Answer(bool box) {
    {
        const std::lock_guard lock(mutex_);
        answer_ = box;
    }
    answered_.notify_one();
}

void WindowBoxHost::StopDisk() {
    const std::lock_guard lock(mutex_);
    // Stops only the source that ReadingDisk() registered for the disk now being read.
    diskStop_.request_stop();
}
