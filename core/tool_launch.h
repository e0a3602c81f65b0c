#pragma once

#include "tool_command_line.h"
#include "transfer_settings.h"

#include <string>
#include <vector>

// The four arguments a companion gets, in their order: drive, head, rate and image, each as
// the settings hold it.
std::vector<std::string> ToolArguments(const TransferSettings& settings);

// The command line for a kind: the program name and the four settings, separated by single
// blanks, unquoted. This is the text kept in ToolCommandLine.
std::string ComposeToolCommand(const TransferSettings& settings, ToolKind kind);
std::string ComposeToolCommand(ToolKind kind);

// Stores the composed line in ToolCommandLine and starts the companion with the four settings
// as four whole arguments. Returns at once; a companion that can't be found or started is
// silently not run.
void LaunchTool(TransferSettings& settings, ToolKind kind);
void LaunchTool(ToolKind kind);
