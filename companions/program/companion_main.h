#pragma once

#include "tool_command_line.h"

#include <string>
#include <vector>

// Everything a companion program does between main() and its exit code: arguments, help,
// signals, the copy itself, and the one message each failure gets. With no terminal on the
// standard output and a display at hand, the progress window shows the run instead.
int RunCompanion(ToolKind tool, int argc, char** argv);

// The Qt platforms the progress window may try (WindowPlatforms()) when the standard output is
// no terminal: started from the desktop, where console output would go unseen. Empty: the
// console it is.
std::vector<std::string> ProgressWindowPlatforms();
