/*
 * Opens the path, checks with fstat that it is a regular file within the size limit, then reads it
 * whole into a vector sized from that stat.
 */
#include "read_regular_file.h"

#include "read_from_start.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::size_t largest) {
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO, which the S_ISREG check then
    // turns away.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        // errno says why
    } else if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
    } else if (std::size_t(info.st_size) > largest) {
        errno = EFBIG;
    } else {
        std::vector<std::uint8_t> read(std::size_t(info.st_size));
        const ssize_t got = ReadFromStart(fd, read);
        if (got >= 0) {
            // A file that shrank after fstat yields fewer bytes, so the vector is cut to what was
            // actually read.
            read.resize(std::size_t(got));
            bytes = std::move(read);
        }
    }
    // close may overwrite errno, so the value explaining the outcome is saved around it.
    const int error = errno;
    close(fd);
    errno = error;
    return bytes;
}
