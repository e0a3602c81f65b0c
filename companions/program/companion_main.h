#pragma once

#include "tool_command_line.h"

// Everything a companion program does between main() and its exit code: arguments, help,
// signals, the copy itself, and the one message each failure gets. With no terminal on the
// standard output and a display at hand, the progress window shows the run instead.
int RunCompanion(ToolKind tool, int argc, char** argv);

// True when the standard output is no terminal and a display is available: started from the
// desktop, where console output would go unseen.
bool ProgressWindowWanted();
