#include "tool_launch.h"

#include "companion_lookup.h"
#include "detached_spawn.h"

std::vector<std::string> ToolArguments(const TransferSettings& settings) {
    std::vector<std::string> arguments(tool_command::kArgumentCount);
    arguments[tool_command::kDrive] = settings.DriveLetter;
    arguments[tool_command::kHead] = settings.HeadNumber;
    arguments[tool_command::kRate] = settings.RateCode;
    arguments[tool_command::kImage] = settings.ImagePath;
    return arguments;
}

std::string ComposeToolCommand(const TransferSettings& settings, ToolKind kind) {
    std::string line(ToolProgramName(kind));
    for (const std::string& argument : ToolArguments(settings)) {
        line += ' ';
        line += argument;
    }
    return line;
}

std::string ComposeToolCommand(ToolKind kind) {
    return ComposeToolCommand(transferSettings, kind);
}

void LaunchTool(TransferSettings& settings, ToolKind kind) {
    settings.ToolCommandLine = ComposeToolCommand(settings, kind);

    // The line above is what the user sees; the program gets its arguments as a list so that
    // a path with blanks or shell characters reaches it as one argument.
    const auto program = FindCompanion(ToolProgramName(kind));
    if (!program)
        return;
    std::vector<std::string> argv{std::string(ToolProgramName(kind))};
    for (std::string& argument : ToolArguments(settings))
        argv.push_back(std::move(argument));
    SpawnDetached(*program, argv);
}

void LaunchTool(ToolKind kind) {
    LaunchTool(transferSettings, kind);
}
