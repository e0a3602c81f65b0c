/*
 * Wraps the Linux floppy ioctls, stat, open, close, pread and pwrite on one descriptor, turning
 * each failure into the negated errno and passing other results through. Open stores the
 * descriptor that every later call uses, so it has to succeed first, and Close and the destructor
 * give it back. Inspect needs only the path.
 */
#include "system_floppy_device.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The errno is read straight after the call, before anything can change it: an ioctl failing with
// EIO gives -EIO, and a success gives 0 or the ioctl's own non-negative result.
int Result(int returned) { return returned < 0 ? -errno : returned; }

// The overload for pread and pwrite keeps byte counts in a long: reading a 4096-byte buffer whole
// gives 4096, a short read gives fewer.
long Result(ssize_t returned) { return returned < 0 ? -long(errno) : long(returned); }

} // namespace

SystemFloppyDevice::~SystemFloppyDevice() { Close(); }

int SystemFloppyDevice::Inspect(const std::string& path, Node& node) {
    struct stat info {};
    // stat follows symbolic links, so a link to a device node reports the node itself.
    if (stat(path.c_str(), &info) != 0) {
        return -errno;
    }
    node.blockDevice = S_ISBLK(info.st_mode);
    // st_rdev is the device the node stands for, not the filesystem it lives on.
    node.major = major(info.st_rdev);
    return 0;
}

int SystemFloppyDevice::Open(const std::string& path, int flags) {
    // A failed open leaves fd_ at -1, which Close then skips.
    fd_ = open(path.c_str(), flags);
    return fd_ < 0 ? -errno : 0;
}

void SystemFloppyDevice::Close() {
    // Setting fd_ back to -1 lets Close run any number of times, the destructor's call included.
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

int SystemFloppyDevice::GetDriveParameters(floppy_drive_params& parameters) {
    return Result(ioctl(fd_, FDGETDRVPRM, &parameters));
}

int SystemFloppyDevice::PollDriveState(floppy_drive_struct& state) {
    return Result(ioctl(fd_, FDPOLLDRVSTAT, &state));
}

int SystemFloppyDevice::SetGeometry(const floppy_struct& geometry) {
    return Result(ioctl(fd_, FDSETPRM, &geometry));
}

int SystemFloppyDevice::GetGeometry(floppy_struct& geometry) {
    return Result(ioctl(fd_, FDGETPRM, &geometry));
}

int SystemFloppyDevice::Flush() { return Result(ioctl(fd_, FDFLUSH)); }

// FDRESET takes the mode itself, not a pointer to it.
int SystemFloppyDevice::Reset() { return Result(ioctl(fd_, FDRESET, long(FD_RESET_ALWAYS))); }

int SystemFloppyDevice::BeginFormat() { return Result(ioctl(fd_, FDFMTBEG)); }

int SystemFloppyDevice::FormatTrack(const format_descr& track) {
    return Result(ioctl(fd_, FDFMTTRK, &track));
}

int SystemFloppyDevice::EndFormat() { return Result(ioctl(fd_, FDFMTEND)); }

int SystemFloppyDevice::GetErrorLimits(floppy_max_errors& limits) {
    return Result(ioctl(fd_, FDGETMAXERRS, &limits));
}

int SystemFloppyDevice::SetErrorLimits(const floppy_max_errors& limits) {
    return Result(ioctl(fd_, FDSETMAXERRS, &limits));
}

long SystemFloppyDevice::ReadAt(std::span<std::uint8_t> buffer, off_t offset) {
    return Result(pread(fd_, buffer.data(), buffer.size(), offset));
}

long SystemFloppyDevice::WriteAt(std::span<const std::uint8_t> buffer, off_t offset) {
    return Result(pwrite(fd_, buffer.data(), buffer.size(), offset));
}
