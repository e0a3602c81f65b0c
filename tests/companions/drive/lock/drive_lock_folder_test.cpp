// The folder of the drive locks: made for this user alone, not used where someone else could
// put or take away lock files, and said for what it is when it can't be used; a runtime folder
// that can't hold it is passed over as if it were not set.
#include "copy_failure.h"
#include "drive_lock_folder.h"
#include "drive_messages.h"
#include "exclusive_lock.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "runtime_folders.h"
#include "scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// XDG_RUNTIME_DIR as a test sets it, put back as it was afterwards.
class RuntimeFolderVariable {
public:
    explicit RuntimeFolderVariable(const std::optional<std::string>& value) {
        if (const char* now = std::getenv("XDG_RUNTIME_DIR"))
            saved_ = now;
        if (value)
            setenv("XDG_RUNTIME_DIR", value->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeFolderVariable() {
        if (saved_)
            setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolderVariable(const RuntimeFolderVariable&) = delete;
    RuntimeFolderVariable& operator=(const RuntimeFolderVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

const std::string kTmpFolder = "/tmp/korvid-sablemint-" + std::to_string(getuid());

TEST(DriveLockFolder, IsMadeForThisUserAlone) {
    ScratchFolder folder;
    const std::string locks = folder.Path("locks");
    ASSERT_EQ(MakeDriveLockFolder(locks).fault, FolderCheck::Fault::None);
    struct stat info {};
    ASSERT_EQ(stat(locks.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(MakeDriveLockFolder(locks).fault, FolderCheck::Fault::None)
        << "the second program finds it made";
}

TEST(DriveLockFolder, IsNotUsedWhereOthersMayWriteOrThroughALink) {
    ScratchFolder folder;
    fs::create_directory(folder.Path("open"));
    fs::permissions(folder.Path("open"), fs::perms::all);
    EXPECT_EQ(MakeDriveLockFolder(folder.Path("open")).fault, FolderCheck::Fault::OpenToOthers);
    fs::create_directory(folder.Path("mine"));
    fs::create_directory_symlink(folder.Path("mine"), folder.Path("link"));
    EXPECT_EQ(MakeDriveLockFolder(folder.Path("link")).fault, FolderCheck::Fault::Link);
}

TEST(DriveLockFolder, IsInTheRuntimeFolderOrElseInTmpPerUser) {
    ScratchFolder scratch;
    {
        const RuntimeFolderVariable set(OwnRuntimeFolder(scratch));
        EXPECT_EQ(DriveLockFolder().folder, scratch.Path("run/korvid-sablemint"));
        EXPECT_FALSE(DriveLockFolder().RuntimeFolderPassedOver());
    }
    const RuntimeFolderVariable unset(std::nullopt);
    EXPECT_EQ(DriveLockFolder().folder, kTmpFolder);
    EXPECT_FALSE(DriveLockFolder().RuntimeFolderPassedOver()) << "nothing to say of it";
}

struct RuntimeCase {
    const char* name;
    // The value of XDG_RUNTIME_DIR, made in the scratch folder.
    std::function<std::string(const ScratchFolder&)> make;
    FolderCheck::Fault fault;
    const char* said;
};

class UnfitRuntimeFolder : public testing::TestWithParam<Named<RuntimeCase>> {};

// Missing, or another user's as after `su`: the locks go where they go without the variable,
// and the notice says why.
TEST_P(UnfitRuntimeFolder, IsPassedOverAsIfUnsetAndSaidSo) {
    const RuntimeCase& c = GetParam();
    ScratchFolder scratch;
    const std::string runtime = c.make(scratch);
    const RuntimeFolderVariable set(runtime);
    const DriveLockPlace place = DriveLockFolder();
    EXPECT_EQ(place.folder, kTmpFolder);
    EXPECT_EQ(place.runtimeFolderUnfit.fault, c.fault);
    const std::string notice = RuntimeFolderPassedOver(place);
    EXPECT_NE(notice.find("XDG_RUNTIME_DIR («" + runtime + "») не годится"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find(c.said), std::string::npos) << notice;
    EXPECT_NE(notice.find("Блокировки — в «" + kTmpFolder + "»"), std::string::npos) << notice;
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnfitRuntimeFolder,
    testing::Values(
        RuntimeCase{"Missing", [](const ScratchFolder& s) { return s.Path("gone"); },
                    FolderCheck::Fault::Unreachable, "такой папки нет"},
        RuntimeCase{"AnotherUsers", OthersRuntimeFolder, FolderCheck::Fault::OthersFolder,
                    "это папка другого пользователя (uid "},
        RuntimeCase{"OpenToOthers",
                    [](const ScratchFolder& s) {
                        fs::create_directory(s.Path("open"));
                        chmod(s.Path("open").c_str(), 0777);
                        return s.Path("open");
                    },
                    FolderCheck::Fault::OpenToOthers, "могут писать и другие (права 0777)"},
        RuntimeCase{"AFile",
                    [](const ScratchFolder& s) {
                        WriteFileBytes(s.Path("file"), {});
                        return s.Path("file");
                    },
                    FolderCheck::Fault::NotAFolder, "это обычный файл, а не папка"},
        RuntimeCase{"Relative", [](const ScratchFolder&) { return std::string("run/user"); },
                    FolderCheck::Fault::NotAbsolute, "это не абсолютный путь"}),
    RowName());

struct LockFolderCase {
    const char* name;
    // What lies at the lock folder's path, made there.
    std::function<void(const std::string&)> make;
    const char* said;
};

class UnfitLockFolder : public testing::TestWithParam<Named<LockFolderCase>> {};

// The drive is refused, with what lies there and what to do.
TEST_P(UnfitLockFolder, RefusesTheDriveSayingWhatLiesThere) {
    const LockFolderCase& c = GetParam();
    ScratchFolder folder;
    const std::string disk = folder.Path("disk.dsk");
    WriteFileBytes(disk, {0});
    const RuntimeFolderVariable set(OwnRuntimeFolder(folder));
    c.make(folder.Path("run/korvid-sablemint"));
    try {
        ExclusiveLock lock(disk, DriveLetter::A);
        ADD_FAILURE() << "locked through " << c.name;
    } catch (const CopyFailure& failure) {
        const std::string message = failure.what();
        EXPECT_EQ(failure.Code(), ExitCode::DriveProblem);
        EXPECT_NE(message.find("папка блокировок дисководов «" +
                               folder.Path("run/korvid-sablemint") + "» не годится: " + c.said),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("XDG_RUNTIME_DIR"), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnfitLockFolder,
    testing::Values(LockFolderCase{"OpenToOthers",
                                   [](const std::string& path) {
                                       fs::create_directory(path);
                                       fs::permissions(path, fs::perms::all);
                                   },
                                   "в эту папку могут писать и другие (права 0777)"},
                    LockFolderCase{"AFile",
                                   [](const std::string& path) { WriteFileBytes(path, {}); },
                                   "это обычный файл, а не папка"},
                    LockFolderCase{"ALink",
                                   [](const std::string& path) {
                                       fs::create_directory(path + "-real");
                                       fs::create_directory_symlink(path + "-real", path);
                                   },
                                   "это символическая ссылка"},
                    LockFolderCase{"ALinkLeadingNowhere",
                                   [](const std::string& path) {
                                       fs::create_symlink(path + "-gone", path);
                                   },
                                   "это символическая ссылка"}),
    RowName());

} // namespace
