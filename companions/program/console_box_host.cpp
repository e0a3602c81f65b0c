#include "console_box_host.h"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// A box waits for a person at the terminal: its input must be the program's own terminal,
// where Ctrl-C and Ctrl-D reach it (the front end starts a companion in a session of its own,
// which may still have inherited a terminal that now belongs to someone else), in the
// foreground there (a job in the background would stop at its first read), and its output must
// show there too. A script run from a terminal with its output redirected gets none, and a
// pull in it ends as it always did.
bool ConsoleBoxHost::Available() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0 &&
           tcgetsid(STDIN_FILENO) == getsid(0) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool ConsoleBoxHost::OfferBox(ExitCode, const std::string&) { return true; }

// The terminal hands over a line at Enter, and a read of nothing at Ctrl-D on an empty line.
BoxCommand ConsoleBoxHost::Command() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) {
        return BoxCommand::None;
    }
    char line[256];
    const ssize_t got = read(STDIN_FILENO, line, sizeof line);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return BoxCommand::None;
    }
    return got > 0 ? BoxCommand::ReadSameDisk : BoxCommand::End;
}
