#include "drive_letter.h"

// Only a single letter in either case matches, so "A:" or "ab" give none.
std::optional<DriveLetter> DriveLetterFromText(std::string_view text) {
    if (text == "A" || text == "a") {
        return DriveLetter::A;
    }
    if (text == "B" || text == "b") {
        return DriveLetter::B;
    }
    return std::nullopt;
}

char DriveLetterName(DriveLetter letter) { return letter == DriveLetter::A ? 'A' : 'B'; }

const char* FloppyDevicePath(DriveLetter letter) {
    return letter == DriveLetter::A ? "/dev/fd0" : "/dev/fd1";
}

const char* StandInVariable(DriveLetter letter) {
    return letter == DriveLetter::A ? "TRDOS_DRIVE_A" : "TRDOS_DRIVE_B";
}
