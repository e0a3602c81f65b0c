// The folder of the drive locks: made for this user alone, and not used where someone else
// could put or take away lock files.
#include "copy_failure.h"
#include "drive_lock_folder.h"
#include "exclusive_lock.h"
#include "file_bytes.h"
#include "scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(DriveLockFolder, IsMadeForThisUserAlone) {
    ScratchFolder folder;
    const std::string locks = folder.Path("locks");
    ASSERT_EQ(MakeDriveLockFolder(locks), 0);
    struct stat info {};
    ASSERT_EQ(stat(locks.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(MakeDriveLockFolder(locks), 0) << "the second program finds it made";
}

TEST(DriveLockFolder, IsNotUsedWhereOthersMayWriteOrThroughALink) {
    ScratchFolder folder;
    fs::create_directory(folder.Path("open"));
    fs::permissions(folder.Path("open"), fs::perms::all);
    EXPECT_EQ(MakeDriveLockFolder(folder.Path("open")), EPERM);
    fs::create_directory(folder.Path("mine"));
    fs::create_directory_symlink(folder.Path("mine"), folder.Path("link"));
    EXPECT_EQ(MakeDriveLockFolder(folder.Path("link")), EPERM);
}

TEST(DriveLockFolder, IsInTheRuntimeFolderOrElseInTmpPerUser) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime != nullptr ? runtime : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(DriveLockFolder(), "/run/user/1234/korvid-sablemint");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(DriveLockFolder(), "/tmp/korvid-sablemint-" + std::to_string(getuid()));
    if (runtime != nullptr)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(DriveLockFolder, ThatIsOpenToOthersRefusesTheDriveSayingWhatToDo) {
    ScratchFolder folder;
    const std::string disk = folder.Path("disk.dsk");
    WriteFileBytes(disk, {0});
    fs::create_directory(folder.Path("korvid-sablemint"));
    fs::permissions(folder.Path("korvid-sablemint"), fs::perms::all);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime != nullptr ? runtime : "";
    setenv("XDG_RUNTIME_DIR", folder.Path("").c_str(), 1);
    try {
        ExclusiveLock lock(disk, DriveLetter::A);
        ADD_FAILURE() << "locked through a folder others may write to";
    } catch (const CopyFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(std::string(failure.what()).find("XDG_RUNTIME_DIR"), std::string::npos)
            << failure.what();
    }
    if (runtime != nullptr)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
