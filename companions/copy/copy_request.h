#pragma once

#include "data_rate.h"
#include "drive_letter.h"
#include "head_convention.h"

#include <string>

// One copy as the user asked for it: which drive, the second side's head byte, the rate to
// try first, and the image file to write (pull) or read (push).
struct CopyRequest {
    DriveLetter drive = DriveLetter::A;
    HeadConvention head = HeadConvention::TrDos;
    DataRate rate = DataRate::Kbps250;
    std::string image;
    // Whether a pull keeps the flux a flux board read in a file beside the image
    // (TRDOS_KEEP_FLUX=0 says no).
    bool keepFlux = true;
};
