/*
 * Loops pwrite from the given offset, advancing past each partial write and retrying on EINTR. The
 * descriptor's own file position stays where it was.
 */
#include "write_whole.h"

#include <cerrno>
#include <unistd.h>

int WriteWholeAt(int fd, off_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            pwrite(fd, bytes.data() + done, bytes.size() - done, offset + off_t(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        done += std::size_t(written);
    }
    return 0;
}
