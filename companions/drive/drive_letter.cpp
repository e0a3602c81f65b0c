#include "drive_letter.h"

char DriveLetterName(DriveLetter letter) { return letter == DriveLetter::A ? 'A' : 'B'; }

const char* FloppyDevicePath(DriveLetter letter) {
    return letter == DriveLetter::A ? "/dev/fd0" : "/dev/fd1";
}

const char* StandInVariable(DriveLetter letter) {
    return letter == DriveLetter::A ? "TRDOS_DRIVE_A" : "TRDOS_DRIVE_B";
}
