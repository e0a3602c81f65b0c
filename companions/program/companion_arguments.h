#pragma once

#include "arguments_messages.h" // UsageText, for --help
#include "copy_request.h"
#include "tool_command_line.h"

#include <span>
#include <string>
#include <string_view>

// DRIVE HEAD RATE IMAGE, as the front end passes them (tool_command_line.h), read into the
// copy they ask for.
struct ParsedArguments {
    enum class Action { Copy, Help, UsageError };
    Action action = Action::UsageError;
    CopyRequest request;
    std::string error; // what was wrong, for a usage error
};

// The arguments after the program name.
ParsedArguments ParseArguments(std::span<const std::string_view> arguments);
