#pragma once

#include "child_program.h"

#include <string>

// The push tests' drive: B, on a stand-in at whatever path the test gives, so that one test
// can pull one disk and push onto another.
ProgramResult Push(const std::string& disk, const std::string& head, const std::string& rate,
                   const std::string& image);
ProgramResult Pull(const std::string& disk, const std::string& head, const std::string& rate,
                   const std::string& image);

// A blank TR-DOS disk as libdsk's own dskform makes it.
void FormatBlankTrDosDisk(const std::string& path);

// libdsk's converter: a second opinion on what a push wrote.
inline const char* const kDsktrans = "/usr/bin/dsktrans";
