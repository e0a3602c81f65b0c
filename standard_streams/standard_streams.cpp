#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

void ReplaceWithDevNull(int fd) {
    // The lower standard descriptors are already open, so a closed `fd` is the lowest free
    // number and open() gives exactly it; an occupied one is replaced through a copy.
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || null == fd)
        return;
    dup2(null, fd);
    close(null);
}

void ReplaceMissing(bool closeOnExecIsMissing) {
    for (int fd = 0; fd <= 2; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags == -1 || (closeOnExecIsMissing && (flags & FD_CLOEXEC) != 0))
            ReplaceWithDevNull(fd);
    }
}

} // namespace

void OpenClosedStandardStreams() {
    ReplaceMissing(false);
}

void PrepareStandardStreamsForExec() {
    ReplaceMissing(true);
}
