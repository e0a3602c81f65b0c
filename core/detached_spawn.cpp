#include "detached_spawn.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void CloseDescriptorsAbove2() {
    if (close_range(3, ~0U, 0) == 0)
        return;
    // Kernels before 5.9 lack close_range: close one by one up to the descriptor limit.
    rlimit limit{};
    const long last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? static_cast<long>(limit.rlim_cur)
                          : 65536;
    for (long fd = 3; fd < last; ++fd)
        close(static_cast<int>(fd));
}

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecProgram(const char* program, char* const* argv) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    CloseDescriptorsAbove2();
    execve(program, argv, environ);
    _exit(127);
}

} // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& argv) {
    // Everything the children need is prepared before fork: they may not allocate.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // Double fork: the intermediate child exits at once and is reaped here, so the program
    // is adopted by init and reaped there.
    const pid_t intermediate = fork();
    if (intermediate < 0)
        return false;
    if (intermediate == 0) {
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0)
            ExecProgram(program.c_str(), args.data());
        _exit(grandchild < 0 ? 1 : 0);
    }

    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
