#pragma once

#include "box_host.h"
#include "end_report.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

class ProgressWindow;

// A box of disks in the progress window: the copy's thread asks, the window's buttons answer.
// OfferBox() shows the end of the first pull (`endOfFirst` makes its report, on the GUI thread)
// with the offer, and waits for the user's choice; the window's buttons then set the commands
// the box polls, and its Cancel stops the disk being read, through that disk's own stop.
class WindowBoxHost final : public BoxHost {
public:
    WindowBoxHost(ProgressWindow& window, std::function<EndReport(ExitCode)> endOfFirst);

    bool OfferBox(ExitCode code, const std::string& nextImage) override;
    BoxCommand Command() override { return command_.exchange(BoxCommand::None); }
    void ReadingDisk(std::stop_source stop) override;

private:
    void Answer(bool box);
    void StopDisk();

    ProgressWindow& window_;
    std::function<EndReport(ExitCode)> endOfFirst_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<bool> answer_;
    std::stop_source diskStop_{std::nostopstate}; // of the disk being read
    std::atomic<BoxCommand> command_ = BoxCommand::None;
};
