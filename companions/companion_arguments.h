#pragma once

#include "data_rate.h"
#include "drive_letter.h"
#include "head_convention.h"

#include <span>
#include <string>
#include <string_view>

enum class CompanionProgram { Pull, Push };

// DRIVE HEAD RATE IMAGE, as the front end passes them.
struct CopyArguments {
    DriveLetter drive = DriveLetter::A;
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
    std::string image;
};

struct ParsedArguments {
    enum class Action { Copy, Help, UsageError };
    Action action = Action::UsageError;
    CopyArguments copy;
    std::string error; // what was wrong, for a usage error
};

// The arguments after the program name.
ParsedArguments ParseArguments(std::span<const std::string_view> arguments);

const char* ProgramName(CompanionProgram program);
std::string UsageText(CompanionProgram program);
