/*
 * Thin wrappers that turn the driver's failures into negative errno values, so every check tests
 * one int and Answer prints it as a number or an errno name.
 */
#include "driver_call.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>

std::string Answer(int result) {
    if (result >= 0) {
        return std::to_string(result);
    }
    // A negative result is -errno, so strerrorname_np gets the errno itself; an errno it has no
    // name for prints as the plain number.
    const char* name = strerrorname_np(-result);
    return name != nullptr ? name : std::to_string(result);
}

int OpenLikeTheBackend(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NONBLOCK | O_EXCL | O_DIRECT | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
}

int OpenForCheck(const std::string& device) {
    const int fd = OpenLikeTheBackend(device);
    if (fd < 0) {
        std::printf("open %s: %s\n", device.c_str(), Answer(fd).c_str());
        return -1;
    }
    return fd;
}

int Ioctl(int fd, unsigned long request, void* argument) {
    return ioctl(fd, request, argument) < 0 ? -errno : 0;
}
