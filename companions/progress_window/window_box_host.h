#pragma once

#include "box_host.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class ProgressWindow;

// A box of disks in the progress window: the copy's thread asks, the window's buttons answer.
// OfferBox() shows the end of the first pull (through `showResult`, on the GUI thread) with
// the offer, and waits for the user's choice; the window's buttons then set the commands the
// box polls.
class WindowBoxHost final : public BoxHost {
public:
    // `windowCancelled` is set when the window's Cancel set the cancel flag: only such a
    // cancel is forgotten, never one a signal asked for.
    WindowBoxHost(ProgressWindow& window, std::function<void(ExitCode)> showResult,
                  std::atomic<bool>& windowCancelled, void (*forgetCancel)());

    bool OfferBox(ExitCode code, const std::string& nextImage) override;
    BoxCommand Command() override { return command_.exchange(BoxCommand::None); }
    // The window's Cancel stops one disk; ending the box (Закончить, closing the window) or a
    // signal ends it.
    bool CancelEndsBox() const override { return ending_ || !windowCancelled_; }
    void ForgetCancel() override;

private:
    void Answer(bool box);

    ProgressWindow& window_;
    std::function<void(ExitCode)> showResult_;
    std::atomic<bool>& windowCancelled_;
    void (*forgetCancel_)();
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<bool> answer_;
    std::atomic<BoxCommand> command_ = BoxCommand::None;
    std::atomic<bool> ending_ = false;
};
