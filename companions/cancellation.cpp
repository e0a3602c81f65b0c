#include "cancellation.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t cancelRequested = 0;

void RequestCancel(int) { cancelRequested = 1; }

} // namespace

void InstallCancelHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestCancel;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait in progress ends early, so the stop comes soon.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool CancelRequested() { return cancelRequested != 0; }
