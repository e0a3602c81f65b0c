#pragma once

// What the companion programs return; the front end and scripts act on these numbers.
enum class ExitCode {
    Done = 0,
    Usage = 1,
    DriveProblem = 2, // no device, no permission, no disk, write-protected, in use, unreadable
    ImageProblem = 3, // the .trd file can't be read, is not valid, or can't be written
    Incomplete = 4,   // pull: unreadable sectors (zero-filled); push: a track would not verify
    Cancelled = 5,    // SIGINT, SIGTERM, SIGHUP, SIGQUIT, or Cancel in the window
    // The program itself could not go on: out of memory, or a fault of its own. Neither the
    // drive nor the image is to blame, so neither code 2 nor 3 would tell the user what to do.
    ProgramProblem = 6,
};
