/*
 * Opens the drive exclusively, tries a second exclusive open, then runs a child program while the
 * first is held.
 */
#include "exclusive_hold.h"

#include "driver_call.h"

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

int RunWhileHeld(const std::string& device, const std::vector<std::string>& program) {
    const int held = OpenLikeTheBackend(device);
    std::printf("open %s O_EXCL: %s\n", device.c_str(), Answer(held < 0 ? held : 0).c_str());
    if (held < 0 || program.empty()) {
        return 1;
    }
    const int second = OpenLikeTheBackend(device);
    std::printf("second open O_EXCL: %s\n", Answer(second < 0 ? second : 0).c_str());
    // Flushed before fork so these lines come out ahead of anything the child prints.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& word : program) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // 127 marks an exec that failed, as shells do.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(held);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
