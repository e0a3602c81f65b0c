#pragma once

#include "exit_code.h"

#include <stdexcept>
#include <string>

// Where a failure asks for more than its message and exit code.
enum class FailureKind {
    Other,
    // Another program holds the drive: nothing was done, and the same copy works once that
    // program is done (the progress window then closes by itself).
    DriveBusy,
    // The disk a drive could not take has changed in place since and still can't be taken: a
    // stand-in's file still being written. A box of disks keeps one line for it.
    DiskChangingInPlace,
};

// A failure that ends a copy. The message is for the user: what happened and what to do.
// Every layer of the companions throws these, so each failure carries its exit code from
// where it happens to the program's one catch.
class CopyFailure : public std::runtime_error {
public:
    CopyFailure(ExitCode code, const std::string& message, FailureKind kind = FailureKind::Other)
        : std::runtime_error(message), code_(code), kind_(kind) {}
    ExitCode Code() const { return code_; }
    FailureKind Kind() const { return kind_; }

private:
    ExitCode code_;
    FailureKind kind_;
};

struct DriveFailure : CopyFailure {
    explicit DriveFailure(const std::string& message, FailureKind kind = FailureKind::Other)
        : CopyFailure(ExitCode::DriveProblem, message, kind) {}
};

struct ImageFailure : CopyFailure {
    explicit ImageFailure(const std::string& message)
        : CopyFailure(ExitCode::ImageProblem, message) {}
};
