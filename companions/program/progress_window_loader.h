#pragma once

#include "window_module.h"

// The progress window lives in a module of its own, loaded only when a window is wanted, so a
// copy on the console never loads Qt. It sits where it is installed, relative to the running
// program. Null, with the reason on stderr, when it can't be loaded or is not this build's:
// the run then uses the console.
WindowEntry* LoadProgressWindow();
