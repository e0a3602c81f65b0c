/*
 * Starts a program with posix_spawn and gathers its stdout and stderr through two pipes.
 * ChildEnvironment and ExecPointers build the argument and environment arrays. The constructor
 * wires stdin to /dev/null and the pipes to descriptors 1 and 2. Collect does one poll-and-read
 * round, WaitForOutput repeats it until a text appears or time runs out, and Wait drains both
 * pipes to end of file before reaping the process and setting exitCode. The destructor kills and
 * reaps any child that Wait has not reaped.
 */
#include "child_program.h"

#include <csignal>
#include <filesystem>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// rfind starting at position 0 can match only at the start of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Without a display the programs report on the console, whatever desktop runs the tests.
bool Inherited(const std::string& variable) {
    // "TRDOS_" has no '=', so it drops every variable with that prefix; the display names include
    // '=', so a longer name such as DISPLAY_X stays.
    return !StartsWith(variable, "TRDOS_") && !StartsWith(variable, "DISPLAY=") &&
           !StartsWith(variable, "WAYLAND_DISPLAY=") && !StartsWith(variable, "QT_QPA_PLATFORM=");
}

} // namespace

std::vector<std::string> ChildEnvironment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (Inherited(*entry)) {
            environment.push_back(*entry);
        }
    }
    // Extras are appended after the inherited entries, one NAME=VALUE each.
    for (const auto& [name, value] : extra) {
        environment.push_back(name + "=" + value);
    }
    return environment;
}

std::vector<char*> ExecPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        // data() of a non-const string gives the writable char* that execve's arrays take; the
        // pointers go stale once texts changes or is destroyed.
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           const std::vector<int>& closed) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Not the test's own input, which may be a terminal: that would make a pull offer a box
    // of disks and wait for the next one.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child closes its copies of the read ends, so after CloseOutput nothing reads stdout and
    // the child's writes fail with EPIPE.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // These actions run after the dup2 actions, so listing 1 or 2 starts the child with that
    // descriptor closed rather than on the pipe.
    for (int fd : closed) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = ChildEnvironment(environment);
    // The ExecPointers temporaries live until the end of this full expression, which covers the
    // whole posix_spawn call.
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr,
                                   ExecPointers(argv).data(), ExecPointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends, so end of file reaches Collect once the child, and
    // anything it started, close theirs.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    if (failed != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
    }
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) {
        close(outFd_);
    }
    if (errFd_ >= 0) {
        close(errFd_);
    }
}

bool ChildProgram::Collect(std::chrono::milliseconds timeout) {
    // poll ignores an entry whose descriptor is -1, so a pipe that is already closed is skipped.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    // Zero from poll means the time ran out and a negative value means an error; either way
    // nothing is read, and the result only says whether a pipe is still open.
    if (poll(fds, 2, int(timeout.count())) <= 0) {
        return outFd_ >= 0 || errFd_ >= 0;
    }
    int* descriptors[2] = {&outFd_, &errFd_};
    std::string* texts[2] = {&result_.out, &result_.err};
    for (int i = 0; i < 2; ++i) {
        // revents also reports POLLHUP and POLLERR, so a hung-up pipe is read as well, and that
        // read returns 0.
        if (fds[i].revents == 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(*descriptors[i], buffer, sizeof buffer);
        if (got > 0) {
            texts[i]->append(buffer, std::size_t(got));
        } else {
            close(*descriptors[i]);
            *descriptors[i] = -1;
            fds[i].fd = -1;
        }
    }
    return outFd_ >= 0 || errFd_ >= 0;
}

bool ChildProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (result_.out.find(text) == std::string::npos) {
        // Rounded up, so the wait lasts its whole timeout and not up to a millisecond less.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A false Collect means both pipes are closed, so no more output can come; the final check
        // still catches text from that last read.
        if (left.count() <= 0 || !Collect(left)) {
            return result_.out.find(text) != std::string::npos;
        }
    }
    return true;
}

void ChildProgram::Signal(int signal) { kill(pid_, signal); }

void ChildProgram::CloseOutput() {
    close(outFd_);
    // Setting -1 makes poll skip this pipe and keeps the destructor from closing it a second time.
    outFd_ = -1;
}

std::vector<std::string> ChildProgram::OpenFiles() const {
    std::vector<std::string> files;
    std::error_code ec;
    const std::filesystem::path fds = "/proc/" + std::to_string(pid_) + "/fd";
    // Errors go into ec instead of throwing, so an unreadable fd folder gives an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
        files.push_back(std::filesystem::read_symlink(entry.path(), ec).string());
    }
    return files;
}

ProgramResult ChildProgram::Wait() {
    // Loops until both pipes reach end of file; a one-second poll timeout only starts another
    // round, so a silent child is waited for with no limit.
    while (Collect(std::chrono::milliseconds(1000))) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Example: a child killed by SIGKILL (9) gives 137.
    result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result_;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment,
                         const std::vector<int>& closed) {
    ChildProgram child(program, arguments, environment, closed);
    return child.Wait();
}
