#pragma once

#include "box_host.h"
#include "copy_events.h"
#include "tool_command_line.h"

#include <cstdint>
#include <string>

// What a companion program and its progress window module agree on. The module is only a
// window: the program owns the copy and hands the module what to show and the copy to run.
//
// Both sides are built from one source tree and installed together. The version guards against
// a module left over from another build; it changes whenever these types or the copy events
// (copy_events.h) change.
inline constexpr std::uint32_t kWindowModuleVersion = 6;

// How a copy ended, beside its exit code.
struct CopyEnd {
    std::string failure; // the failure's message, empty when there is none
    // Refused because another program holds the drive: nothing was done, so the window
    // closes by itself after a few seconds.
    bool driveBusy = false;
};

// The copy the program hands its window.
class WindowedCopy {
public:
    // Runs the whole copy on the calling thread (the window's copy thread), reporting to
    // `observer`, and returns its exit code, with how it ended in `end`. A pull given a `box`
    // may go on as a box of disks (disk_box.h).
    virtual int Run(CopyObserver& observer, BoxHost* box, CopyEnd& end) = 0;
    // Stops the copy between two tracks (the window's Cancel, closing the window).
    virtual void Stop() = 0;
    // Whether the copy was asked to stop, by the window or by a signal.
    virtual bool StopRequested() const = 0;

protected:
    ~WindowedCopy() = default;
};

struct WindowRun {
    std::uint32_t version = kWindowModuleVersion;
    ToolKind tool = ToolKind::Read;
    // The Qt platforms to try, as QT_QPA_PLATFORM lists them; the program has checked that
    // each can show a window here (or needs no display: offscreen, minimal).
    const char* platforms = "";
    const char* title = "";
    // Set when the arguments were wrong: the window shows it instead of running a copy.
    const char* usageError = nullptr;
    WindowedCopy* copy = nullptr;
};

// The module's entry point, looked up by this name. It returns the copy's exit code once the
// window is closed, or kNoWindow when no display could be reached and nothing was done.
using WindowEntry = int(const WindowRun* run);
inline constexpr const char* kWindowModuleEntry = "ks_show_progress_window";
inline constexpr int kNoWindow = -1;
