#pragma once

#include "window_module.h"

// Shows a copy in a progress window: runs it on a thread of its own through `run`, and
// returns its exit code once the window is closed. Closing the window while the copy runs
// stops it first (pushimg asks, since the disk is then left partly written). A cancel the
// program's signal handlers asked for stops it too and closes the window. The end of a pull
// that made an image offers a box of disks (progress_window.h). With
// TRDOS_CLOSE_WHEN_DONE=1 the window closes by itself as soon as the copy is over, for scripts
// and tests. When the display named in the environment can't be reached, or `run` comes from
// another build, it does nothing and returns kNoWindow, so the run goes to the console.
int RunInProgressWindow(const WindowRun& run);

// The same, as the module's entry point that the companions look up.
extern "C" __attribute__((visibility("default"))) int ks_show_progress_window(const WindowRun* run);
