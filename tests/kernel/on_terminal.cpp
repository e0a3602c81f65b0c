/*
 * Runs a program under forkpty, copying the terminal's output to a file until a read gives end of
 * file or an error, then reaps the child and passes on its status. The SIGINT handler only sets a
 * flag, which the copy loop turns into a Ctrl-C byte.
 */
#include "on_terminal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set from the signal handler and cleared by the copy loop with exchange, so each SIGINT is typed
// once.
std::atomic<bool> interrupted = false;

void OnInterrupt(int) { interrupted = true; }

void WriteAll(int fd, const char* bytes, ssize_t size) {
    while (size > 0) {
        // Partial writes advance the pointer; EINTR retries, and any other error abandons the
        // rest.
        const ssize_t written = write(fd, bytes, std::size_t(size));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return;
        }
        bytes += written;
        size -= written;
    }
}

} // namespace

int RunOnTerminal(const std::string& output, const std::vector<std::string>& program) {
    const int copy = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (copy < 0 || program.empty()) {
        return 127;
    }
    // A job in the background of a shell without job control starts with SIGINT ignored.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);

    std::vector<char*> argv;
    for (const std::string& word : program) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) {
        return 127;
    }
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // The terminal's side reads EIO once the program and all it started have closed it.
    while (true) {
        if (interrupted.exchange(false)) {
            WriteAll(terminal, "\x03", 1);
        }
        pollfd ready{terminal, POLLIN, 0};
        // A timeout and a poll cut short by SIGINT both land here; the 100 ms limit bounds how
        // long a pending Ctrl-C waits.
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        WriteAll(copy, buffer, got);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    close(terminal);
    close(copy);
    // A death by signal is reported as 128 plus the signal number, e.g. SIGINT (2) gives 130.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
