// termios2 clashes with glibc's <termios.h>, so it lives in a file of its own.
#include "pty_line_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

std::uint32_t SlaveLineSpeed(int master) {
    // A master's termios calls act on its slave's settings.
    termios2 settings{};
    if (ioctl(master, TCGETS2, &settings) != 0)
        return 0;
    return settings.c_ospeed;
}
