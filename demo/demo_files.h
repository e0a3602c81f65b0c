#pragma once

#include "scl_format.h"

#include <string_view>

// The files of the demo disk, as TR-DOS would have saved them: two BASIC programs (one saved
// with LINE 10, one without an autostart line), a loading screen and a short routine in code,
// a number array and a text stream. A few sectors each, so the whole disk stays small.
SclImage DemoFiles();

// The demo file whose data has an unreadable sector on the demo disk.
inline constexpr std::string_view kDamagedDemoFile = "screen";
inline constexpr int kDamagedDemoSector = 5; // of the file's sectors, from 1
