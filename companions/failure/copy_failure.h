#pragma once

#include "exit_code.h"

#include <stdexcept>
#include <string>

// A failure that ends a copy. The message is for the user: what happened and what to do.
// Every layer of the companions throws these, so each failure carries its exit code from
// where it happens to the program's one catch.
class CopyFailure : public std::runtime_error {
public:
    CopyFailure(ExitCode code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    ExitCode Code() const { return code_; }

private:
    ExitCode code_;
};

struct DriveFailure : CopyFailure {
    explicit DriveFailure(const std::string& message)
        : CopyFailure(ExitCode::DriveProblem, message) {}
};

struct ImageFailure : CopyFailure {
    explicit ImageFailure(const std::string& message)
        : CopyFailure(ExitCode::ImageProblem, message) {}
};
