#pragma once

#include <string>

// Asks the host to take the disk out of the guest's drive or to put one in, over a serial
// line (run-guest answers "done" once QEMU has done it).
class DiskChanger {
public:
    explicit DiskChanger(const std::string& line);
    ~DiskChanger();
    DiskChanger(const DiskChanger&) = delete;
    DiskChanger& operator=(const DiskChanger&) = delete;

    // "remove" or "insert"; false when the host did not answer "done".
    bool Ask(const std::string& request);

private:
    int fd_ = -1;
};
