#pragma once

#include "drive.h"
#include "drive_letter.h"
#include "exclusive_lock.h"
#include "file_replacement.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// A file that stands in for the disk in a drive (TRDOS_DRIVE_A), as every stand-in backend
// needs it, whatever the file's format: read whole through one descriptor, held for this
// program alone (exclusive_lock.h) through every disk a box swaps in, a write-protected disk
// when nobody may write it, and its path watched for another disk.
//
// Another disk is another file put at the path (or the file removed and one put there, or the
// file changed in place, as `cp -p` does even to its times): the path is watched for a file of
// another inode, size, modification or status change time, which is taken once it has stayed
// the same for a second, so a file still being copied there is not read half-written. A file
// that could not be taken (read while a writer paused, say) and changes in place afterwards was
// still being written: that is DiskChange::Rewritten. While a push writes, another file at the
// path (or the file changed) stops it, as a disk swapped in a real drive does, and the file put
// in is left alone.
class StandInFile {
public:
    // The file as it was read, and the descriptor it was read through.
    struct Contents {
        Contents() = default;
        Contents(const Contents&) = delete;
        Contents& operator=(const Contents&) = delete;
        Contents(Contents&& other) noexcept;
        ~Contents();
        int fd = -1;
        std::vector<std::uint8_t> bytes;
    };

    // `largest`: a larger file is no disk of this format, refused before it is read.
    StandInFile(DriveLetter letter, std::string path, std::size_t largest);

    // Reads the file now at the path and holds it (a file put in is held before the one taken
    // out is let go, so the drive stays held). Throws DriveFailure: no file (no disk in the
    // drive), no regular file, too large, unreadable, held by another program.
    Contents Take();
    // The backend made its disk of what Take() read.
    void Taken() { taken_ = true; }

    DriveLetter Letter() const { return letter_; }
    const std::string& GivenPath() const { return givenPath_; } // as named
    const std::string& Path() const { return path_; }           // through any links

    bool IsWriteProtected() const;
    // Throws DriveFailure when another disk was put in since Take().
    void CheckStillInDrive() const;

    // A copy of the disk's bytes beside the file, which the changes go onto and which takes
    // the file's place at the end (PutInPlace); none, with the errno value, where it can't be
    // made.
    std::unique_ptr<FileReplacement> CopyBeside(std::span<const std::uint8_t> bytes,
                                                int& error) const;
    // The copy in the file's place: 0 or an errno value; throws DiskSwappedDuringCopy where
    // another disk was put in meanwhile.
    int PutInPlace(FileReplacement& copy) const;

    // Drive::CheckDiskChange, with `take` taking the file now at the path as the disk
    // (Take(), the backend's reading of it, Taken()).
    DiskChange CheckDiskChange(const std::function<void()>& take);
    // A look costs one stat(): often enough that a swap is noticed at once.
    static constexpr std::chrono::milliseconds kLookInterval{200};

private:
    // What tells one file at the path from another, or from itself before a change.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modifiedNs = 0;
        long long statusChangedNs = 0; // no one can set it back, unlike the modification time
        bool operator==(const FileIdentity&) const = default;
        bool SameFile(const FileIdentity& other) const {
            return device == other.device && inode == other.inode;
        }
    };
    // A file seen at the path, not taken yet.
    struct Newcomer {
        FileIdentity identity;
        std::chrono::steady_clock::time_point since;
    };
    static std::optional<FileIdentity> IdentityAt(const std::string& path);
    std::string Resolved() const;

    DriveLetter letter_;
    std::string givenPath_;
    std::string path_;
    std::size_t largest_;
    std::unique_ptr<ExclusiveLock> lock_;
    std::optional<FileIdentity> identity_; // of the disk in the drive, or the file that failed
    bool taken_ = false;                   // the file at identity_ was taken as the disk
    std::optional<Newcomer> newcomer_;
};
