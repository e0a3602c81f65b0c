#include "tool_launch.h"

#include "companion_lookup.h"
#include "detached_spawn.h"

const char* ToolProgramName(ToolKind kind) {
    return kind == ToolKind::Read ? "pullimg.exe" : "pushimg.exe";
}

std::string ComposeToolCommand(const TransferSettings& settings, ToolKind kind) {
    std::string line = ToolProgramName(kind);
    line += ' ';
    line += settings.DriveLetter;
    line += ' ';
    line += settings.HeadNumber;
    line += ' ';
    line += settings.RateCode;
    line += ' ';
    line += settings.ImagePath;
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
    SpawnDetached(*program, {ToolProgramName(kind), settings.DriveLetter, settings.HeadNumber,
                             settings.RateCode, settings.ImagePath});
}

void LaunchTool(ToolKind kind) {
    LaunchTool(transferSettings, kind);
}
