#pragma once

#include <string>

// One call on the real driver, as the guest program prints it: the name and the answer
// ("0", or the errno's name).
std::string Answer(int result);

// The backend's own open: read-write, no format probing, exclusive, uncached.
int OpenLikeTheBackend(const std::string& device);
// The same, printing why it failed: the descriptor, or -1.
int OpenForCheck(const std::string& device);

// ioctl, answering 0 or -errno.
int Ioctl(int fd, unsigned long request, void* argument = nullptr);
