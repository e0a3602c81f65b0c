/*
 * Runs a child program with its standard output and error sent to /dev/null and a filtered
 * environment. It times the child on the steady clock from just before the spawn until it has been
 * reaped, and takes its peak resident size from wait4's rusage. A child that cannot start or that
 * ends any other way than with the expected exit code ends the whole benchmark. Series keeps every
 * time and the largest peak, and Median sorts the times in place.
 */
#include "child_measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// A prefix match that includes the "=", so only these exact variable names are dropped.
bool IsDisplayVariable(const std::string& entry) {
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="})
        if (entry.rfind(name, 0) == 0)
            return true;
    return false;
}

} // namespace

Measure RunQuietly(std::vector<std::string> argv, const std::vector<std::string>& extraEnv,
                   int expectedExit) {
    // The extra entries go first, ahead of every inherited entry.
    std::vector<std::string> envTexts(extraEnv);
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!IsDisplayVariable(*entry))
            envTexts.emplace_back(*entry);
    // The char pointers point into argv's and envTexts' own buffers, so those vectors must outlive
    // the spawn; both arrays end with a null, as posix_spawn requires.
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<char*> env;
    for (std::string& e : envTexts)
        env.push_back(e.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before posix_spawn, so the cost of starting the child counts in its time.
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    posix_spawn_file_actions_destroy(&actions);
    // A death by signal also fails here, since WIFEXITED is false for it.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
        std::fprintf(stderr, "%s failed (status %d)\n", args[0], status);
        std::exit(1);
    }
    return {std::chrono::duration<double>(elapsed).count(), usage.ru_maxrss};
}

void Series::Add(const Measure& m) {
    seconds.push_back(m.seconds);
    peakKilobytes = std::max(peakKilobytes, m.peakKilobytes);
}

// Needs at least one Add. It takes the upper middle of the sorted times: of 4 times it takes the
// third, index 2.
double Series::Median() {
    std::ranges::sort(seconds);
    return seconds[seconds.size() / 2];
}
