// One run of a copy, from its request to its exit code: the program's own failures (memory
// running out, a fault it did not expect) are neither the drive's nor the image's, and lose
// nothing.
#include "copy_messages.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "run_copy.h"
#include "scratch_folder.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

// Fails where the copy first reports: the rate is found, nothing is written yet.
struct FailingObserver : CopyObserver {
    std::function<void()> fail;
    void RateFound(DataRate /*asked*/, DataRate /*found*/) override { fail(); }
};

struct ProgramFaultCase {
    const char* name;
    ToolKind tool;
    std::function<void()> fail;
    const char* says;
};

class ProgramFault : public testing::TestWithParam<Named<ProgramFaultCase>> {};

TEST_P(ProgramFault, EndsWithTheProgramsOwnCodeAndKeepsDiskAndImage) {
    const ProgramFaultCase& c = GetParam();
    ScratchFolder folder;
    WriteEdskDisk(folder.Path("disk.dsk"), {}, TestImage(kDefaultGeometry, 161));
    const auto image = TestImage(kDefaultGeometry, 162);
    WriteFileBytes(folder.Path("image.trd"), image);
    const auto disk = ReadFileBytes(folder.Path("disk.dsk"));
    setenv("TRDOS_DRIVE_A", folder.Path("disk.dsk").c_str(), 1);
    FailingObserver observer;
    observer.fail = c.fail;

    const CopyResult result = RunCopy(c.tool, {.image = folder.Path("image.trd")}, observer,
                                      [] { return false; });
    unsetenv("TRDOS_DRIVE_A");

    EXPECT_EQ(result.code, ExitCode::ProgramProblem);
    EXPECT_EQ(int(result.code), 6);
    EXPECT_NE(result.failure.find(c.says), std::string::npos) << result.failure;
    EXPECT_EQ(ReadFileBytes(folder.Path("image.trd")), image);
    EXPECT_EQ(ReadFileBytes(folder.Path("disk.dsk")), disk);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"disk.dsk", "image.trd"}));
    EXPECT_EQ(ResultInWords(c.tool, result.code),
              "Не удалось: сбой программы (не хватило памяти или внутренняя ошибка).");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramFault,
    testing::Values(
        ProgramFaultCase{"PullOutOfMemory", ToolKind::Read, [] { throw std::bad_alloc(); },
                         "программе не хватило памяти"},
        ProgramFaultCase{"PushOutOfMemory", ToolKind::Write, [] { throw std::bad_alloc(); },
                         "программе не хватило памяти"},
        ProgramFaultCase{"PullUnexpected", ToolKind::Read,
                         [] { throw std::logic_error("no\x1b[2Jway"); },
                         "внутренняя ошибка программы (no?[2Jway)"},
        ProgramFaultCase{"PushUnknown", ToolKind::Write, [] { throw 42; },
                         "внутренняя ошибка программы (неизвестное исключение)"}),
    RowName());

} // namespace
