#pragma once

#include "tool_command_line.h"

#include <cstddef>
#include <string>
#include <string_view>

// The command line's texts for the user: --help, and what is wrong with the arguments, as a
// reason to go into a sentence.

// What the program does, its arguments and its exit codes.
std::string UsageText(ToolKind tool);

std::string ArgumentCountWrong(std::size_t given);
std::string DriveArgumentWrong(std::string_view drive);
std::string HeadArgumentWrong(std::string_view head);
std::string RateArgumentWrong(std::string_view rate);
std::string ImagePathEmpty();
// A usage error as the console shows it: the reason, then where to read more.
std::string UsageErrorText(const std::string& reason, ToolKind tool);
