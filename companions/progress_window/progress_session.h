#pragma once

#include "companion_arguments.h"

// Runs the copy on a thread of its own while a progress window shows it, and returns the
// copy's exit code once the window is closed. Closing the window while the copy runs stops
// it first (pushimg asks, since the disk is then left partly written). SIGINT and SIGTERM stop
// it too and close the window. With TRDOS_CLOSE_WHEN_DONE=1 the window closes by itself as
// soon as the copy is over, for scripts and tests. When the display named in the environment
// can't be reached, it does nothing and returns kNoWindow, so the run goes to the console.
int RunInProgressWindow(CompanionProgram program, const ParsedArguments& arguments);

// The same, as the module's entry point that the companions look up.
extern "C" __attribute__((visibility("default"))) int
ks_run_in_progress_window(CompanionProgram program, const ParsedArguments& arguments);
