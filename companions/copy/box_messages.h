#pragma once

#include "copy_events.h"

#include <string>
#include <vector>

// The Russian texts of a box of disks, the same in the console and in the window.

// Waiting for the next disk, which goes to `image`; `driveEmpty`: the drive has none now.
std::string BoxWaitingLine(const std::string& image, bool driveEmpty);
// How the console user answers while the box waits.
std::string BoxConsoleKeysLine();
std::string SameDiskLine(const std::string& image);
// The window's variant: a button reads it anyway.
std::string SameDiskWindowLine(const std::string& image);
std::string BoxDiskStartedLine(int number, const std::string& image);
// A disk's result in a few words: "цел", "нечитаемых секторов 1", "не прочитан: …".
std::string BoxVerdict(const BoxDisk& disk);
// "Диск 2: disk-002.trd, «GAMES 1», 6 файлов — цел"; "Диск 3: disk-003.trd, на диске нет
// каталога TR-DOS — цел" for a blank formatted disk.
std::string BoxDiskLine(const BoxDisk& disk);
// The box's record at its end: a heading, one line per disk, the result.
std::vector<std::string> BoxRecordLines(const std::vector<BoxDisk>& disks, ExitCode code);
