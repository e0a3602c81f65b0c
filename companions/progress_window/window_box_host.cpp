#include "window_box_host.h"

#include "progress_window.h"

#include <QMetaObject>

WindowBoxHost::WindowBoxHost(ProgressWindow& window, std::function<void(ExitCode)> showResult,
                             std::atomic<bool>& windowCancelled, void (*forgetCancel)())
    : window_(window), showResult_(std::move(showResult)), windowCancelled_(windowCancelled),
      forgetCancel_(forgetCancel) {}

bool WindowBoxHost::OfferBox(ExitCode code, const std::string& nextImage) {
    const QString next = QString::fromStdString(nextImage);
    QMetaObject::invokeMethod(
        &window_,
        [this, code, next] {
            showResult_(code);
            window_.OfferBox(
                next, [this](bool box) { Answer(box); },
                {[this] { command_ = BoxCommand::ReadSameDisk; },
                 [this] {
                     ending_ = true;
                     command_ = BoxCommand::End;
                 }});
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [this] { return answer_.has_value(); });
    return *answer_;
}

void WindowBoxHost::Answer(bool box) {
    {
        const std::lock_guard lock(mutex_);
        answer_ = box;
    }
    answered_.notify_one();
}

void WindowBoxHost::ForgetCancel() {
    if (windowCancelled_.exchange(false) && forgetCancel_ != nullptr)
        forgetCancel_();
}
