// The files layer on real files: a replacement that ends old or new, reading from the start
// through a descriptor wherever its offset is, and a buffer written whole.
#include "file_bytes.h"
#include "file_replacement.h"
#include "named_rows.h"
#include "read_from_start.h"
#include "scratch_folder.h"
#include "write_whole.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Different in both length and bytes, so any mix of old and new shows in a comparison.
const std::vector<std::uint8_t> kOld{'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew{'n', 'e', 'w', '!'};

// Keeps the permission bits together with setuid, setgid and sticky, and drops the file-type bits.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A replacement in `folder` holding `bytes`.
void Fill(FileReplacement& replacement, const std::string& folder,
          const std::vector<std::uint8_t>& bytes, mode_t mode = 0644) {
    // Create, then write from offset 0, then Flush; each returns 0 on success and an errno value
    // otherwise, as the missing-folder test shows.
    ASSERT_EQ(replacement.Create(folder, mode), 0);
    ASSERT_EQ(WriteWholeAt(replacement.Descriptor(), 0, bytes), 0);
    ASSERT_EQ(replacement.Flush(), 0);
}

TEST(FileReplacement, TheTargetIsOldUntilPutInPlaceThenNew) {
    ScratchFolder folder;
    const std::string target = folder.Path("disk.trd");
    WriteFileBytes(target, kOld);
    FileReplacement replacement;
    Fill(replacement, FolderOf(target), kNew, 0640);
    EXPECT_EQ(ReadFileBytes(target), kOld);
    // Once filled, the replacement still has no entry in the folder.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk.trd"}); // made without a name
    // Once put in place, the target holds the new bytes and the folder still lists only the one
    // name.
    ASSERT_EQ(replacement.PutInPlaceOf(target), 0);
    EXPECT_EQ(ReadFileBytes(target), kNew);
    EXPECT_EQ(ModeOf(target), mode_t(0640)); // the mode asked for, whatever the umask
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk.trd"});
}

TEST(FileReplacement, ADroppedReplacementLeavesNothingBehind) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("disk.trd"), kOld);
    {
        FileReplacement replacement;
        Fill(replacement, FolderOf(folder.Path("disk.trd")), kNew);
    }
    // Dropped without being put in place: nothing is added and the target keeps its old bytes.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk.trd"});
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.trd")), kOld);
}

TEST(FileReplacement, ANewNameIsNeverPutOverAFileThatTookIt) {
    ScratchFolder folder;
    const std::string target = folder.Path("disk-002.trd");
    FileReplacement first;
    Fill(first, FolderOf(target), kNew);
    // PutAtNewName succeeds here because nothing has this name yet.
    ASSERT_EQ(first.PutAtNewName(target), 0);
    EXPECT_EQ(ReadFileBytes(target), kNew);

    FileReplacement second;
    Fill(second, FolderOf(target), kOld);
    // With the name now taken, the second gets EEXIST and the first file's bytes stay.
    EXPECT_EQ(second.PutAtNewName(target), EEXIST);
    EXPECT_EQ(ReadFileBytes(target), kNew);
}

TEST(FileReplacement, AFolderThatIsNotThereIsSaidByItsErrno) {
    ScratchFolder folder;
    FileReplacement replacement;
    // Create reports failure as the errno value itself, not as -1.
    EXPECT_EQ(replacement.Create(folder.Path("missing"), 0644), ENOENT);
}

TEST(FileReplacement, AReplacementReachesLibrariesThatOpenByName) {
    ScratchFolder folder;
    FileReplacement replacement;
    Fill(replacement, folder.Path(""), kNew);
    // Path() names the unnamed file well enough that ordinary opening by name reads what was
    // written.
    EXPECT_EQ(ReadFileBytes(replacement.Path()), kNew);
}

struct FolderCase {
    const char* name;
    const char* path;
    const char* folder;
};

class FolderOfPath : public testing::TestWithParam<Named<FolderCase>> {};

TEST_P(FolderOfPath, IsTheFolderItsLastNameIsIn) {
    EXPECT_EQ(FolderOf(GetParam().path), GetParam().folder);
}

// A bare name's folder is ".", and a name in the root keeps "/" rather than becoming empty.
INSTANTIATE_TEST_SUITE_P(Table, FolderOfPath,
                         testing::Values(FolderCase{"BareName", "disk.trd", "."},
                                         FolderCase{"InTheRoot", "/disk.trd", "/"},
                                         FolderCase{"Nested", "/a/b/disk.trd", "/a/b"},
                                         FolderCase{"Relative", "images/disk.trd", "images"}),
                         RowName());

TEST(ReadFromStart, ReadsFromTheStartWhereverTheDescriptorIsAndStopsAtTheEnd) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("f"), kNew);
    const int fd = open(folder.Path("f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The offset is moved to 2, yet all four bytes come back from offset 0; the ten-byte buffer
    // shows the read stopping at end of file with a count of 4.
    lseek(fd, 2, SEEK_SET);
    std::vector<std::uint8_t> into(10);
    EXPECT_EQ(ReadFromStart(fd, into), ssize_t(kNew.size()));
    into.resize(kNew.size());
    EXPECT_EQ(into, kNew);
    close(fd);
}

TEST(ReadFromStart, WhatCantBeReadFromItsStartFailsWithItsErrno) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::vector<std::uint8_t> into(4);
    // errno is cleared first so the check sees only what ReadFromStart set; a pipe cannot be read
    // at an offset, hence ESPIPE.
    errno = 0;
    EXPECT_EQ(ReadFromStart(pipeEnds[0], into), -1);
    EXPECT_EQ(errno, ESPIPE);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST(WriteWholeAt, WritesAtItsOffsetAndSaysWhyItCouldNot) {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("f"), kOld);
    const int fd = open(folder.Path("f").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Offset 3 is the end of "old", so the four new bytes extend the file to 7.
    EXPECT_EQ(WriteWholeAt(fd, 3, kNew), 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("f")),
              (std::vector<std::uint8_t>{'o', 'l', 'd', 'n', 'e', 'w', '!'}));
    close(fd);

    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    // Unlike ReadFromStart, WriteWholeAt returns the errno value itself: ENOSPC from /dev/full,
    // which fails every write, and EBADF from a descriptor opened read-only.
    EXPECT_EQ(WriteWholeAt(full, 0, kNew), ENOSPC);
    close(full);
    const int readOnly = open(folder.Path("f").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(WriteWholeAt(readOnly, 0, kNew), EBADF);
    close(readOnly);
}

} // namespace
