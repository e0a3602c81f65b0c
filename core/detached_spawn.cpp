#include "detached_spawn.h"

#include "standard_streams.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/syscall.h>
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

// Runs in the program's own process, between its creation and exec: raw system calls only.
[[noreturn]] void ExecProgram(const char* program, char* const* argv, const sigset_t& mask) {
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    // The front end's main has opened any closed ones; this keeps the promise for any process
    // that launches, and replaces its close-on-exec files there, which only the child may do:
    // in the launching process they are still in use.
    PrepareStandardStreamsForExec();
    CloseDescriptorsAbove2();
    execve(program, argv, environ);
    _exit(127);
}

} // namespace

bool SpawnDetached(const std::string& program, const std::vector<std::string>& argv) {
    // Everything the children need is prepared before they exist: they may not allocate.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // No signal handler may run in the intermediate, which borrows this process's memory;
    // the program gets the mask this thread had.
    sigset_t all, callerMask;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &callerMask);

    // Double fork: the intermediate exits at once and is reaped here, so the program is
    // adopted by init (or the nearest subreaper) and reaped there. The intermediate is a
    // vfork child, sharing this process's memory instead of copying it, so it makes raw system
    // calls only: it clones the program's process (a copy, as fork makes one) and exits.
    const pid_t intermediate = vfork();
    if (intermediate == 0) {
        setsid();
        const long child = syscall(SYS_clone, SIGCHLD, nullptr, nullptr, nullptr, nullptr);
        if (child == 0)
            ExecProgram(program.c_str(), args.data(), callerMask);
        _exit(child < 0 ? 1 : 0);
    }
    pthread_sigmask(SIG_SETMASK, &callerMask, nullptr);
    if (intermediate < 0)
        return false;

    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
