#pragma once

#include "companion_arguments.h"

// Shows a run's progress in a window instead of the console; returns the exit code, or
// kNoWindow when no display could be reached and nothing was done.
using WindowRunner = int (*)(CompanionProgram program, const ParsedArguments& arguments);
inline constexpr int kNoWindow = -1;

// The progress window lives in a module of its own, loaded only when a window is wanted, so a
// copy on the console never loads Qt. It sits where it is installed, relative to the running
// program. Null, with the reason on stderr, when it can't be loaded: the run then uses the
// console.
WindowRunner LoadProgressWindow();

// The module's one entry point, by this name.
inline constexpr const char* kProgressWindowEntry = "ks_run_in_progress_window";
