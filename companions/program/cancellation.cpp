#include "cancellation.h"

#include <atomic>
#include <csignal>

namespace {

// Set from signal handlers and the window's thread, read on the copy's: a lock-free atomic is
// safe in all three.
std::atomic<bool> cancelRequested = false;
static_assert(std::atomic<bool>::is_always_lock_free);

void OnSignal(int) { cancelRequested = true; }

} // namespace

void InstallCancelHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress ends early, so the stop comes soon.
    action.sa_flags = 0;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Under a file-size limit (ulimit -f) a write past it fails with EFBIG, said as the failure
    // of the file it is, instead of killing the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool CancelRequested() { return cancelRequested; }

void RequestCancel() { cancelRequested = true; }
