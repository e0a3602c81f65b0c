/*
 * Tests how FindCompanion picks a companion program: the executable's own folder first, then PATH
 * entries from left to right, skipping any file that can't run. Each test gets a fresh scratch
 * tree and stands in its cwd/ folder, so any lookup that treated an empty or relative PATH entry
 * as the current folder would find the file put there. TearDown steps back out before deleting the
 * tree.
 */
#include "companion_lookup.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folders exe/, path1/, path2/ and cwd/ under a scratch root; the test chooses which hold
// a runnable "pullimg.exe".
class CompanionLookup : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's own writable
        // buffer; it returns the folder it created.
        std::string pattern = (fs::temp_directory_path() / "lookup-XXXXXX").string();
        root = mkdtemp(pattern.data());
        for (const char* dir : {"exe", "path1", "path2", "cwd"})
            fs::create_directory(root / dir);
        oldCwd = fs::current_path();
        fs::current_path(root / "cwd");
    }
    void TearDown() override {
        fs::current_path(oldCwd);
        fs::remove_all(root);
    }
    // The default owner_all includes execute permission; a caller passes read and write only to
    // get a file that exists but can't run.
    std::string put(const char* dir, fs::perms perms = fs::perms::owner_all) {
        const auto file = root / dir / "pullimg.exe";
        std::ofstream(file) << "#!/bin/sh\n";
        fs::permissions(file, perms);
        return file.string();
    }
    std::string dir(const char* name) { return (root / name).string(); }

    fs::path root, oldCwd;
};

} // namespace

TEST_F(CompanionLookup, ExecutableFolderComesBeforePath) {
    const auto besideUs = put("exe");
    put("path1");
    EXPECT_EQ(FindCompanion("pullimg.exe", dir("exe"), dir("path1")), besideUs);
}

TEST_F(CompanionLookup, PathFoldersAreSearchedInOrder) {
    put("path2");
    const auto first = put("path1");
    EXPECT_EQ(FindCompanion("pullimg.exe", dir("exe"), dir("path1") + ":" + dir("path2")), first);
    // "/nonexistent" is passed over, and the trailing slash on path2 doesn't double the separator
    // in the result.
    EXPECT_EQ(FindCompanion("pullimg.exe", dir("exe"), "/nonexistent:" + dir("path2") + "/"),
              dir("path2") + "/pullimg.exe");
}

TEST_F(CompanionLookup, CurrentFolderIsNeverSearched) {
    put("cwd");
    // Empty entries, ".", "./" and the bare relative name "cwd" all lead to the current folder;
    // none may be searched.
    for (const std::string& path : std::vector<std::string>{"", ":", ".", "cwd", "./", "::" + dir("path1") + ":"})
        EXPECT_EQ(FindCompanion("pullimg.exe", "", path), std::nullopt) << "PATH=" << path;
}

TEST_F(CompanionLookup, SkipsFilesThatCannotRun) {
    put("exe", fs::perms::owner_read | fs::perms::owner_write);
    // A folder may carry execute permission, yet it must still be passed over for the runnable
    // file in path2.
    fs::create_directory(root / "path1" / "pullimg.exe"); // a folder of that name
    const auto runnable = put("path2");
    EXPECT_EQ(FindCompanion("pullimg.exe", dir("exe"), dir("path1") + ":" + dir("path2")), runnable);
}

TEST(RunningExecutable, FolderHoldsThisTestProgram) {
    EXPECT_TRUE(fs::exists(fs::path(RunningExecutableDir()) / "core_tests"));
}
