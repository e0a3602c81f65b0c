#pragma once

#include <array>
#include <string_view>

// The command line the front end starts a companion program with, and the one place that says
// what it holds. The front end composes it (core/tool_launch) and the companions parse it
// (companions/program/companion_arguments); both include this header.
//
//     PROGRAM DRIVE HEAD RATE IMAGE
//
// The four arguments arrive as four whole arguments, never split by a shell.

// Which companion a transfer runs.
enum class ToolKind {
    Read,  // pullimg.exe: reads the disk into the image file
    Write, // pushimg.exe: writes the image file onto the disk
};

constexpr std::string_view ToolProgramName(ToolKind kind) {
    return kind == ToolKind::Read ? "pullimg.exe" : "pushimg.exe";
}

namespace tool_command {

// Where each argument stands after the program name.
enum Argument { kDrive, kHead, kRate, kImage, kArgumentCount };

// DRIVE: the first or the second drive of the PC's floppy controller (/dev/fd0, /dev/fd1). The
// front end writes the capital letter; the companions take either case.
inline constexpr std::array<std::string_view, 2> kDriveLetters{"A", "B"};

// HEAD: the head byte in the sector headers of the disk's second side, in decimal: 0 as
// TR-DOS formats disks, 1 as PC (MS-DOS) tools do.
inline constexpr std::array<std::string_view, 2> kHeadCodes{"0", "1"};

// RATE: the data rate by its code in decimal, 0, 1 or 2: the code is the index here. This is
// not the order of the PC floppy controller's own rate register.
inline constexpr std::array<int, 3> kRateKbitPerSecond{250, 300, 500};

} // namespace tool_command
