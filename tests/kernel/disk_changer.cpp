/*
 * Opens the serial line in raw mode and runs one exchange per Ask: it writes the request and a
 * newline, then reads single bytes up to a newline.
 */
#include "disk_changer.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

DiskChanger::DiskChanger(const std::string& line) : fd_(open(line.c_str(), O_RDWR | O_NOCTTY)) {
    termios mode{};
    if (fd_ >= 0 && tcgetattr(fd_, &mode) == 0) {
        cfmakeraw(&mode); // no echo, no line editing: the bytes as they are
        tcsetattr(fd_, TCSANOW, &mode);
    }
}

DiskChanger::~DiskChanger() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool DiskChanger::Ask(const std::string& request) {
    const std::string line = request + "\n";
    if (fd_ < 0 || write(fd_, line.data(), line.size()) != ssize_t(line.size())) {
        return false;
    }
    std::string answer;
    char c = 0;
    // The read also ends at end of input or on an error; only an exact "done" counts as success.
    while (read(fd_, &c, 1) == 1 && c != '\n') {
        answer += c;
    }
    return answer == "done";
}
