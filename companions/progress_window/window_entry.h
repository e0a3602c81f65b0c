#pragma once

#include "window_module.h"

// The module's entry point: sets Qt up for the window (the platforms the program found, the
// classic look, Qt's own texts in Russian), shows the copy in a progress window
// (window_session.h) and returns its exit code once the window is closed. With
// TRDOS_CLOSE_WHEN_DONE=1 the window closes by itself as soon as the copy is over, for scripts
// and tests. When the display named in the environment can't be reached, or `run` comes from
// another build, it does nothing and returns kNoWindow, so the run goes to the console.
extern "C" __attribute__((visibility("default"))) int ks_show_progress_window(const WindowRun* run);
