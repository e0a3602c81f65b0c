// A program that runs out of file descriptors says so, whichever file it was opening then: never
// that a good stand-in is no disk image. Nothing is replaced by a run that fails so.
#include "child_program.h"
#include "companion_paths.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace {

struct LimitCase {
    const char* name;
    const char* program;
};

class DescriptorLimit : public testing::TestWithParam<Named<LimitCase>> {};

TEST_P(DescriptorLimit, IsSaidAsSuchAndLeavesEverythingAsItWas) {
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers check memory through a pipe of their own: without descriptors to spare
    // they report faults that are not there.
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
#endif
    const bool pull = GetParam().program == std::string(kPullimg);
    bool failed = false;
    bool succeeded = false;
    // From too few for the dynamic loader to start the program (it then never ran) to more
    // than it needs, whatever descriptors the test itself was started with.
    for (int limit = 4; limit <= 24; ++limit) {
        ScratchFolder folder;
        const auto disk = TestImage(kDefaultGeometry, 151);
        const auto image = TestImage(kDefaultGeometry, 152);
        WriteEdskDisk(folder.Path("disk.dsk"), {}, disk);
        WriteFileBytes(folder.Path("image.trd"), image);
        const auto standIn = ReadFileBytes(folder.Path("disk.dsk"));

        const ProgramResult run =
            RunProgram("/usr/bin/prlimit",
                       {"--nofile=" + std::to_string(limit), GetParam().program, "A", "0", "0",
                        folder.Path("image.trd")},
                       {{"TRDOS_DRIVE_A", folder.Path("disk.dsk")}});

        SCOPED_TRACE("limit " + std::to_string(limit) + "\n" + run.out + run.err);
        if (run.exitCode == 127 &&
            run.err.find("error while loading shared libraries") != std::string::npos) {
            continue;
        }
        EXPECT_EQ(run.err.find("как образ диска"), std::string::npos);
        EXPECT_EQ(run.err.find("не образ диска"), std::string::npos);
        EXPECT_EQ(run.err.find("Too many"), std::string::npos);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
        if (run.exitCode == 0) {
            succeeded = true;
            if (pull) {
                EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), disk);
            }
            continue;
        }
        failed = true;
        EXPECT_TRUE(run.exitCode == 2 || run.exitCode == 3);
        EXPECT_NE(run.err.find("у программы открыто слишком много файлов"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), image);
        EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), standIn);
    }
    EXPECT_TRUE(failed) << "no limit was low enough to fail";
    EXPECT_TRUE(succeeded) << "no limit was high enough to copy";
}

INSTANTIATE_TEST_SUITE_P(Table, DescriptorLimit,
                         testing::Values(LimitCase{"Pull", kPullimg}, LimitCase{"Push", kPushimg}),
                         RowName());

} // namespace
