#pragma once

#include "box_host.h"
#include "copy_events.h"
#include "copy_failure.h"
#include "copy_request.h"
#include "exit_code.h"
#include "tool_command_line.h"

#include <functional>
#include <string>

struct CopyResult {
    ExitCode code = ExitCode::Done;
    std::string failure; // the message for the user when the copy failed
    FailureKind failureKind = FailureKind::Other;
};

// The whole copy of one program run: opens the drive and the image, copies, and turns every
// failure into its exit code and message; nothing escapes it. Reports to `observer`; stops
// between tracks once `cancelRequested()` is true. With a `box`, a pull that made an image
// offers to go on as a box of disks (disk_box.h), on the drive it holds; the result is then
// the box's.
CopyResult RunCopy(ToolKind tool, const CopyRequest& request, CopyObserver& observer,
                   const std::function<bool()>& cancelRequested, BoxHost* box = nullptr);
