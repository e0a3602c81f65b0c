#pragma once

#include "transfer_settings.h"

#include <string>

enum class ToolKind {
    Read,  // pullimg.exe: reads the disk into the image file
    Write, // pushimg.exe: writes the image file onto the disk
};

// The companion's program name for a kind, e.g. "pullimg.exe".
const char* ToolProgramName(ToolKind kind);

// The command line for a kind: the program name and the four settings, separated by single
// blanks, unquoted. This is the text kept in ToolCommandLine.
std::string ComposeToolCommand(const TransferSettings& settings, ToolKind kind);
std::string ComposeToolCommand(ToolKind kind);

// Stores the composed line in ToolCommandLine and starts the companion with the four settings
// as four whole arguments. Returns at once; a companion that can't be found or started is
// silently not run.
void LaunchTool(TransferSettings& settings, ToolKind kind);
void LaunchTool(ToolKind kind);
