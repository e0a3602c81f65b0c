// Linux's termios2 takes any speed (BOTHER), but its header clashes with glibc's <termios.h>,
// so it lives in a file of its own.
#include "line_speed.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

int SetLineSpeed(int fd, std::uint32_t baud) {
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return errno;
    settings.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    if (ioctl(fd, TCSETS2, &settings) != 0)
        return errno;
    return 0;
}
