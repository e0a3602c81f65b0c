/*
 * Two probes of the driver's retries: one prints its error limits, the other sets a 500 kbit/s
 * geometry and makes one read meant to fail. Each opens the drive like the backend.
 */
#include "error_limits_check.h"

#include "block_geometry.h"
#include "driver_call.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int PrintErrorLimits(const std::string& device) {
    const int fd = OpenForCheck(device);
    if (fd < 0) {
        return 1;
    }
    floppy_max_errors limits{};
    const int got = Ioctl(fd, FDGETMAXERRS, &limits);
    close(fd);
    if (got != 0) {
        std::printf("FDGETMAXERRS: %s\n", Answer(got).c_str());
        return 1;
    }
    std::printf("abort=%u read_track=%u reset=%u recal=%u reporting=%u\n", limits.abort,
                limits.read_track, limits.reset, limits.recal, limits.reporting);
    return 0;
}

int FailingRead(const std::string& device) {
    const int fd = OpenForCheck(device);
    if (fd < 0) {
        return 1;
    }
    floppy_drive_params drive{};
    floppy_drive_struct state{};
    floppy_struct geometry = BuildGeometry({.rate = DataRate::Kbps500, .driveTracks = 80});
    int result = Ioctl(fd, FDGETDRVPRM, &drive);
    // Each step runs only while every step before it answered 0, so result holds the first
    // failure's -errno.
    result = result != 0 ? result : Ioctl(fd, FDPOLLDRVSTAT, &state);
    result = result != 0 ? result : Ioctl(fd, FDSETPRM, &geometry);
    result = result != 0 ? result : Ioctl(fd, FDFLUSH);
    if (result != 0) {
        std::printf("setting up: %s\n", Answer(result).c_str());
        close(fd);
        return 1;
    }
    // O_DIRECT needs a block-aligned buffer, hence the 512-byte alignment.
    void* block = std::aligned_alloc(512, 512);
    const long read = pread(fd, block, 512, 0);
    std::printf("pread 512 at 500 kbit/s: %s\n", read < 0 ? "failed" : std::to_string(read).c_str());
    std::free(block);
    close(fd);
    // The exit status is inverted: a failed pread is the expected outcome and gives 0, a
    // successful one gives 1.
    return read < 0 ? 0 : 1;
}
