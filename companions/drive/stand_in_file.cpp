#include "stand_in_file.h"

#include "drive_messages.h"
#include "read_from_start.h"
#include "stand_in_file_messages.h"
#include "write_whole.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// A file put at the path is taken once it has stayed the same this long.
constexpr std::chrono::seconds kSettleTime{1};

} // namespace

StandInFile::Contents::Contents(Contents&& other) noexcept
    : fd(std::exchange(other.fd, -1)), bytes(std::move(other.bytes)) {}

StandInFile::Contents::~Contents() {
    if (fd >= 0) {
        close(fd);
    }
}

StandInFile::StandInFile(DriveLetter letter, std::string path, std::size_t largest)
    : letter_(letter), givenPath_(std::move(path)), largest_(largest) {}

// A missing file is a drive without a disk. The file itself, through any symbolic links, so
// that a changed disk replaces the file and keeps the links.
std::string StandInFile::Resolved() const {
    struct stat info {};
    if (stat(givenPath_.c_str(), &info) != 0) {
        throw errno == ENOENT ? StandInMissing(letter_, givenPath_)
                              : StandInInaccessible(letter_, givenPath_, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        throw StandInNotAFile(letter_, givenPath_);
    }
    if (std::size_t(info.st_size) > largest_) {
        throw StandInTooLarge(letter_, givenPath_, std::size_t(info.st_size));
    }
    std::vector<char> resolved(PATH_MAX);
    if (realpath(givenPath_.c_str(), resolved.data()) == nullptr) {
        throw StandInInaccessible(letter_, givenPath_, errno);
    }
    return resolved.data();
}

StandInFile::Contents StandInFile::Take() {
    taken_ = false;
    identity_ = IdentityAt(givenPath_);
    const std::string resolved = Resolved();
    // The drive stays held from one disk of a box to the next, the file put in as well: a new
    // lock is taken before the earlier one goes.
    if (!lock_ || resolved != path_) {
        lock_ = std::make_unique<ExclusiveLock>(resolved, letter_);
    } else {
        lock_->HoldFileNow();
    }
    path_ = resolved;

    Contents file;
    file.fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0) {
        throw StandInInaccessible(letter_, path_, errno);
    }
    // Checked by name before; this is the file it names now.
    if (!S_ISREG(info.st_mode)) {
        throw StandInNotAFile(letter_, path_);
    }
    if (std::size_t(info.st_size) > largest_) {
        throw StandInTooLarge(letter_, path_, std::size_t(info.st_size));
    }
    file.bytes.resize(std::size_t(info.st_size));
    const ssize_t got = ReadFromStart(file.fd, file.bytes);
    if (got < 0) {
        throw StandInInaccessible(letter_, path_, errno);
    }
    file.bytes.resize(std::size_t(got)); // cut short meanwhile: the check sees what there is
    return file;
}

bool StandInFile::IsWriteProtected() const {
    struct stat info {};
    return stat(path_.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

// Another file at the path is another disk put in: what is written belongs to the one taken
// out, and must not end up on the new one.
void StandInFile::CheckStillInDrive() const {
    if (IdentityAt(givenPath_) != identity_) {
        throw DiskSwappedDuringCopy(DriveName(letter_));
    }
}

std::unique_ptr<FileReplacement> StandInFile::CopyBeside(std::span<const std::uint8_t> bytes,
                                                         int& error) const {
    struct stat info {};
    if (stat(path_.c_str(), &info) != 0) {
        error = errno; // the copy takes the file's permissions, or is not made
        return nullptr;
    }
    auto copy = std::make_unique<FileReplacement>();
    error = copy->Create(FolderOf(path_), info.st_mode & 07777);
    if (error == 0) {
        error = WriteWholeAt(copy->Descriptor(), 0, bytes);
    }
    return error == 0 ? std::move(copy) : nullptr;
}

int StandInFile::PutInPlace(FileReplacement& copy) const {
    CheckStillInDrive();
    return copy.PutInPlaceOf(path_);
}

std::optional<StandInFile::FileIdentity> StandInFile::IdentityAt(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                        info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                        info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
}

DiskChange StandInFile::CheckDiskChange(const std::function<void()>& take) {
    const auto now = IdentityAt(givenPath_);
    if (!now) {
        identity_.reset();
        newcomer_.reset();
        return DiskChange::NoDisk;
    }
    if (now == identity_) {
        newcomer_.reset();
        return DiskChange::Unchanged;
    }
    // Another file, or the file changed: taken once it has stayed the same for a while, as one
    // still being written does not.
    const auto seen = std::chrono::steady_clock::now();
    if (!newcomer_ || newcomer_->identity != *now) {
        newcomer_ = Newcomer{*now, seen};
    }
    if (seen - newcomer_->since < kSettleTime) {
        return identity_ ? DiskChange::Unchanged : DiskChange::NoDisk;
    }
    newcomer_.reset();
    // The file that could not be taken, changed in place since: it was still being written.
    const bool rewritten = !taken_ && identity_ && identity_->SameFile(*now);
    try {
        take();
    } catch (const DriveFailure& failure) {
        if (!rewritten) {
            throw;
        }
        throw DriveFailure(failure.what(), FailureKind::DiskChangingInPlace);
    }
    return rewritten ? DiskChange::Rewritten : DiskChange::Changed;
}
