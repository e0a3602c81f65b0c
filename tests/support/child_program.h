#pragma once

#include <chrono>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramResult {
    int exitCode = -1; // 128 + signal number when a signal ended it
    std::string out;
    std::string err;
};

// The environment the tests run a companion in: this one without TRDOS_* and the display
// variables (so it reports on the console), with `extra` put in.
std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra);

// `texts` as execve() takes them, ending in a null pointer; valid while `texts` lives.
std::vector<char*> ExecPointers(std::vector<std::string>& texts);

// A companion program run as a child process, with TRDOS_DRIVE_A/B and the display variables
// taken out of the environment (so it reports on the console) and the given variables put in.
// Its output is collected while it runs; its standard input is /dev/null. Descriptors listed
// in `closed` (0, 1, 2) are closed in the program from its start, as a launcher or `>&-`
// leaves them.
class ChildProgram {
public:
    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {},
                 const std::vector<int>& closed = {});
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Collects output until stdout holds the text; false when the program ended or the time
    // ran out first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    void Signal(int signal);
    // Stops reading the program's standard output, as a console that goes away does: its next
    // writes there fail with EPIPE (and SIGPIPE).
    void CloseOutput();
    // What the program's open descriptors lead to, as /proc names them: an unnamed file
    // shows as "FOLDER/#INODE (deleted)".
    std::vector<std::string> OpenFiles() const;
    ProgramResult Wait();

private:
    bool Collect(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    ProgramResult result_;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         const std::vector<int>& closed = {});
