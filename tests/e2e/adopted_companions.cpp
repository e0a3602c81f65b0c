/*
 * Lets the end-to-end tests follow companions that the front end starts detached: this process
 * adopts them as a subreaper, collects their exit codes one by one, and kills any still running at
 * the end of a test.
 */
#include "adopted_companions.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Orphaned descendants are handed to this process instead of a more distant reaper, so waitpid
// here can see them.
void AdoptDetachedCompanions() { prctl(PR_SET_CHILD_SUBREAPER, 1); }

std::optional<int> WaitForCompanion(int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    do {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (pid < 0)
            return std::nullopt; // no child at all
        // Polls every 10 ms. The do-while checks once even when limitMs is 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

void KillCompanions() {
    const std::string parent = std::to_string(getpid());
    // Entries that aren't processes have no stat file, so the read fails and they are skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state, ppid;
        // The name is in parentheses and holds no blank for our companions.
        if (stat >> pid >> name >> state >> ppid && ppid == parent)
            kill(std::stoi(pid), SIGKILL);
    }
    // Reaps the killed children so none is left as a zombie.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}
