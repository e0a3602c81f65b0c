#pragma once

#include <optional>
#include <string_view>

// The front end's drive letters: A = /dev/fd0, B = /dev/fd1.
enum class DriveLetter { A, B };

std::optional<DriveLetter> DriveLetterFromText(std::string_view text);
char DriveLetterName(DriveLetter letter);
const char* FloppyDevicePath(DriveLetter letter);
// The environment variable naming a disk-image file that stands in for the drive.
const char* StandInVariable(DriveLetter letter);
