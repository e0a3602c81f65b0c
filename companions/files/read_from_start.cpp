/*
 * Fills the span with pread calls from offset 0, each resuming where the last stopped. The
 * descriptor's own file position is left unmoved. A read returning 0 ends the loop early.
 */
#include "read_from_start.h"

#include <cerrno>
#include <unistd.h>

ssize_t ReadFromStart(int fd, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = pread(fd, into.data() + done, into.size() - done, off_t(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += std::size_t(got);
    }
    return ssize_t(done);
}
