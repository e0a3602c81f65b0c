/*
 * Runs a program under forkpty and works with it through the master side. Type writes keystrokes,
 * Collect moves whatever has arrived into output_, and WaitForOutput and Wait call Collect in
 * loops bounded by deadlines. Once Collect sees end of input or a read error, it closes the master
 * and sets terminal_ to -1, and every later Collect returns false. The destructor kills and reaps
 * the child only if Wait has not already reaped it.
 */
#include "terminal_program.h"

#include <csignal>
#include <cerrno>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

TerminalProgram::TerminalProgram(const std::string& program,
                                 const std::vector<std::string>& arguments,
                                 const std::map<std::string, std::string>& environment) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = ChildEnvironment(environment);
    // Everything the child needs is made before the fork: it only execs.
    std::vector<char*> argvPointers = ExecPointers(argv);
    std::vector<char*> envpPointers = ExecPointers(envp);
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (pid_ == 0) {
        execve(program.c_str(), argvPointers.data(), envpPointers.data());
        // _exit skips the atexit handlers and stdio buffers the child inherited through the fork.
        // The code 127 reaches Wait as the exit code when execve fails.
        _exit(127);
    }
}

TerminalProgram::~TerminalProgram() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Reaping the killed child leaves no zombie behind.
        waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) {
        close(terminal_);
    }
}

// The terminal's side reads EIO once the program and everything it started have closed it.
bool TerminalProgram::Collect(std::chrono::milliseconds timeout) {
    if (terminal_ < 0) {
        return false;
    }
    pollfd fd{terminal_, POLLIN, 0};
    // A timeout or a poll error both count as still running, so the caller keeps looping until its
    // own deadline.
    if (poll(&fd, 1, int(timeout.count())) <= 0) {
        return true;
    }
    char buffer[4096];
    const ssize_t got = read(terminal_, buffer, sizeof buffer);
    if (got > 0) {
        output_.append(buffer, std::size_t(got));
        return true;
    }
    // An interrupted read is simply tried again on the caller's next call.
    if (got < 0 && errno == EINTR) {
        return true;
    }
    // Any other result, 0 bytes or an error, ends collection for good.
    close(terminal_);
    terminal_ = -1;
    return false;
}

std::size_t TerminalProgram::Find(const std::string& text, std::size_t from) const {
    return from > output_.size() ? std::string::npos : output_.find(text, from);
}

bool TerminalProgram::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout,
                                    std::size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Find(text, from) == std::string::npos) {
        // Rounding up means a fraction of a millisecond still left polls once more instead of
        // counting as expired. Each poll waits at most 100 ms.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Collect(std::min(left, std::chrono::milliseconds(100)))) {
            return Find(text, from) != std::string::npos;
        }
    }
    return true;
}

void TerminalProgram::Type(const std::string& keys) {
    // A short write also counts as a failure; the rest is not retried.
    if (write(terminal_, keys.data(), keys.size()) != ssize_t(keys.size())) {
        throw std::runtime_error("cannot type at the terminal");
    }
}

ProgramResult TerminalProgram::Wait() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The loop body is empty because Collect does the work. It stops when the terminal closes or
    // after 60 s.
    while (std::chrono::steady_clock::now() < deadline && Collect(std::chrono::milliseconds(100))) {
    }
    int status = 0;
    // Blocks until the child exits, even past the 60 s, because no signal is sent to it.
    waitpid(pid_, &status, 0);
    pid_ = -1;
    ProgramResult result;
    // A death by signal becomes 128 + the signal number, as shells report it: SIGKILL (9) gives
    // 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = output_;
    return result;
}
