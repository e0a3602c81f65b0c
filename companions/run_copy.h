#pragma once

#include "companion_arguments.h"
#include "copy_events.h"
#include "exit_codes.h"

#include <functional>
#include <string>

struct CopyResult {
    ExitCode code = ExitCode::Done;
    std::string failure; // the message for the user when the copy failed
};

// The whole copy of one program run: opens the drive and the image, copies, and turns every
// failure into its exit code and message. Reports to `observer`; stops between tracks once
// `cancelRequested()` is true.
CopyResult RunCopy(CompanionProgram program, const CopyArguments& arguments,
                   CopyObserver& observer, const std::function<bool()>& cancelRequested);
