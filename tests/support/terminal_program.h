#pragma once

#include "child_program.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// A companion program run on a pseudo-terminal of its own, as from a terminal window: its
// standard input, output and error are the terminal, which is its controlling one, so Ctrl-C
// typed there interrupts it. Environment as for ChildProgram.
class TerminalProgram {
public:
    TerminalProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment = {});
    ~TerminalProgram();
    TerminalProgram(const TerminalProgram&) = delete;
    TerminalProgram& operator=(const TerminalProgram&) = delete;

    // Collects output until it holds the text at or after `from`; false when the program
    // ended or the time ran out first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout,
                       std::size_t from = 0);
    // Where the text first appears at or after `from`; npos when it has not yet.
    std::size_t Find(const std::string& text, std::size_t from = 0) const;
    // Keys typed at the terminal: "\n" Enter, "\x04" Ctrl-D, "\x03" Ctrl-C.
    void Type(const std::string& keys);
    // Collects the rest of the output and the exit code.
    ProgramResult Wait();
    const std::string& Output() const { return output_; }

private:
    bool Collect(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int terminal_ = -1;
    std::string output_;
};
