#pragma once

#include "drive.h"

#include <string>
#include <vector>

// Runs the floppy backend's own operations on drive A, one after another in one run, and
// prints what each returned: the kernel tests read what the driver then told the controller
// in QEMU's trace. Each operation is a word:
//   read:PC,SIDE,IDC,IDH,RATE    ReadTrack (RATE as on the command line: 0, 1, 2 = 250, 300, 500)
//   write:PC,SIDE,IDC,IDH,RATE   WriteTrack of a recognisable pattern
//   format:PC,SIDE,IDC,IDH,RATE,INTERLEAVE   FormatTrack with the 2:1 (2) or 1:1 (1) headers
//   header:PC,SIDE,RATE          FindSectorHeader
//   other:PC,SIDE                FindOtherFormat
//   recalibrate                  Recalibrate
// Finish() ends the run. Exits 0 when every word was understood and no call threw.
int RunBackendCalls(const std::vector<std::string>& operations);

// The same on a drive given: the driver model's (model_commands), for the same scenarios.
int RunBackendOperations(Drive& drive, const std::vector<std::string>& operations);
