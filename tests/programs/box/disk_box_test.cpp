// A box of disks on the console: pullimg.exe on a terminal of its own, its stand-in drive's
// disk swapped by putting another file in the stand-in's place.
#include "companion_paths.h"
#include "disk_files.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "runtime_folders.h"
#include "scratch_folder.h"
#include "terminal_program.h"
#include "whole_program_test.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr const char* kWaiting = "Жду следующий диск";

// A disk of its own in a scratch folder, with its stand-in drive A at disk.dsk.
class DiskBoxOnConsole : public WholeProgramTest {
protected:
    std::vector<std::uint8_t> DiskWithSeed(unsigned seed) {
        return TestImage(kDefaultGeometry, seed);
    }
    // A disk with a label and a file or two, as a box holds them.
    std::vector<std::uint8_t> DiskLabelled(const std::string& label, int files) {
        DiskFiles disk{{}, label};
        for (int i = 0; i < files; ++i)
            disk.files.push_back({"game" + std::to_string(i), 'C', 32768, 100, 1 + i});
        return TrdWithFiles(disk);
    }
    // Another disk in the drive: written beside it and renamed into its place in one step,
    // as a disk is put in whole.
    void PutIn(const std::vector<std::uint8_t>& contents) {
        WriteEdskDisk(folder.Path("next.dsk"), {}, contents);
        std::filesystem::rename(folder.Path("next.dsk"), folder.Path("disk.dsk"));
    }
    std::map<std::string, std::string> Drive(const char* trackDelayMs = "0") const {
        return DriveA({{"TRDOS_STANDIN_TRACK_DELAY_MS", trackDelayMs}});
    }
    // Waits for the box to wait again, the n-th time.
    bool Waiting(TerminalProgram& pull, int times) {
        std::size_t from = 0;
        for (int i = 0; i < times; ++i) {
            if (!pull.WaitForOutput(kWaiting, 60s, from))
                return false;
            from = pull.Find(kWaiting, from) + 1;
        }
        return true;
    }
};

TEST_F(DiskBoxOnConsole, ReadsEachSwappedDiskIntoTheNextNameAndListsThemAtTheEnd) {
    const auto first = DiskLabelled("GAMES 1", 1), second = DiskLabelled("GAMES 2", 2),
               third = DiskLabelled("GAMES 3", 3);
    MakeDisk({}, first);
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());

    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    EXPECT_NE(pull.Find("он будет прочитан в box-002.trd"), std::string::npos) << pull.Output();
    PutIn(second);
    ASSERT_TRUE(Waiting(pull, 2)) << pull.Output();
    // Taken out, and the next one put in: the empty drive is waited on.
    std::filesystem::remove(folder.Path("disk.dsk"));
    ASSERT_TRUE(pull.WaitForOutput("Дисковод пуст", 10s)) << pull.Output();
    PutIn(third);
    ASSERT_TRUE(Waiting(pull, 3)) << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box.trd")), first);
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), second);
    EXPECT_EQ(ReadFileBytes(folder.Path("box-003.trd")), third);
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"box-002.trd", "box-003.trd", "box.trd", "disk.dsk"}));
    EXPECT_NE(run.out.find("Коробка дисков: 3 диска, образов создано 3."), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Диск 2: box-002.trd, «GAMES 2», 2 файла — цел"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Диск 3: box-003.trd, «GAMES 3», 3 файла — цел"), std::string::npos)
        << run.out;
}

TEST_F(DiskBoxOnConsole, TheSameDiskIsReadAgainOnlyWhenAskedAndATakenNameIsSkipped) {
    const auto disk = DiskWithSeed(64);
    MakeDisk({}, disk);
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();

    // Put in again: a new file, the same track 0.
    PutIn(disk);
    ASSERT_TRUE(pull.WaitForOutput("В дисководе тот же диск", 10s)) << pull.Output();
    EXPECT_FALSE(std::filesystem::exists(folder.Path("box-002.trd")));
    // A name taken while the box waits is skipped, and the file there is left alone.
    WriteFileBytes(folder.Path("box-002.trd"), {1, 2, 3});
    pull.Type("\n");
    ASSERT_TRUE(Waiting(pull, 2)) << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadFileBytes(folder.Path("box-003.trd")), disk);
    EXPECT_NE(run.out.find("Диск 2: box-003.trd"), std::string::npos) << run.out;
}

// A disk that gave no image because its name was taken while it was read is read again at
// Enter, as its message says, into the next free name, and takes the place of its failure in
// the record: every disk gave its image.
TEST_F(DiskBoxOnConsole, ADiskWhoseNameWasTakenWhileItWasReadIsReadAgainAtEnter) {
    const auto second = DiskLabelled("GAMES 2", 2);
    MakeDisk({}, DiskLabelled("GAMES 1", 1));
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive("10"));
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    PutIn(second);
    ASSERT_TRUE(pull.WaitForOutput("Диск 2 читается в box-002.trd", 20s)) << pull.Output();
    WriteFileBytes(folder.Path("box-002.trd"), {1, 2, 3});
    ASSERT_TRUE(Waiting(pull, 2)) << pull.Output();
    ASSERT_NE(pull.Find("появился другой файл"), std::string::npos) << pull.Output();
    pull.Type("\n");
    ASSERT_TRUE(pull.WaitForOutput("Диск 2 читается в box-003.trd", 10s)) << pull.Output();
    ASSERT_TRUE(Waiting(pull, 3)) << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ReadFileBytes(folder.Path("box-003.trd")), second);
    const std::string record = run.out.substr(run.out.find("Коробка дисков:"));
    EXPECT_NE(record.find("Коробка дисков: 2 диска, образов создано 2."), std::string::npos)
        << record;
    EXPECT_NE(record.find("Диск 2: box-003.trd, «GAMES 2», 2 файла — цел"), std::string::npos)
        << record;
}

// The drive stays held through every swap, the file put in included: another user's program,
// whose lock folder is another one, is refused by the lock on the file itself.
TEST_F(DiskBoxOnConsole, TheDiskPutInIsHeldAgainstEveryOtherProgram) {
    MakeDisk({}, DiskLabelled("GAMES 1", 1));
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    PutIn(DiskLabelled("GAMES 2", 2));
    ASSERT_TRUE(Waiting(pull, 2)) << pull.Output();

    ScratchFolder otherUser;
    for (const auto& runtime : {std::string(), OwnRuntimeFolder(otherUser)}) {
        std::map<std::string, std::string> environment{{"TRDOS_DRIVE_A", folder.Path("disk.dsk")}};
        if (!runtime.empty())
            environment["XDG_RUNTIME_DIR"] = runtime;
        const ProgramResult other =
            RunProgram(kPullimg, {"A", "0", "0", folder.Path("other.trd")}, environment);
        EXPECT_EQ(other.exitCode, 2) << runtime << other.out << other.err;
        EXPECT_NE(other.err.find("Дисковод A занят другой программой"), std::string::npos)
            << runtime << other.err;
    }
    pull.Type("\x04");
    EXPECT_EQ(pull.Wait().exitCode, 0) << pull.Output();
    EXPECT_FALSE(std::filesystem::exists(folder.Path("other.trd")));
}

// `cp -p` over the stand-in puts another disk in the same file, with the size and the times the
// file had: only the time of its change tells.
TEST_F(DiskBoxOnConsole, ADiskCopiedOverTheStandInKeepingItsTimesIsRead) {
    const auto second = DiskLabelled("GAMES 2", 2);
    MakeDisk({}, DiskLabelled("GAMES 1", 1));
    WriteEdskDisk(folder.Path("next.dsk"), {}, second);
    struct stat before {};
    ASSERT_EQ(stat(folder.Path("disk.dsk").c_str(), &before), 0);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.Path("next.dsk").c_str(), times, 0), 0);
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();

    const ProgramResult copy =
        RunProgram("/bin/cp", {"-p", folder.Path("next.dsk"), folder.Path("disk.dsk")});
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    struct stat after {};
    ASSERT_EQ(stat(folder.Path("disk.dsk").c_str(), &after), 0);
    ASSERT_TRUE(after.st_ino == before.st_ino && after.st_size == before.st_size &&
                after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
        << "cp -p kept neither the file nor its size and times";
    ASSERT_TRUE(pull.WaitForOutput("Диск 2: box-002.trd, «GAMES 2», 2 файла — цел", 10s))
        << pull.Output();
    pull.Type("\x04");
    EXPECT_EQ(pull.Wait().exitCode, 0) << pull.Output();
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), second);
}

// A disk written in place slowly, with pauses longer than the drive waits for a file to
// settle: read half-written it can't be taken, each time, and once it is whole it is read, in
// place of those failures. Every disk gave its image.
TEST_F(DiskBoxOnConsole, ADiskWrittenInPlaceSlowlyIsReadOnceItIsWhole) {
    const auto second = DiskLabelled("GAMES 2", 2);
    MakeDisk({}, DiskLabelled("GAMES 1", 1));
    WriteEdskDisk(folder.Path("next.dsk"), {}, second);
    const auto bytes = ReadFileBytes(folder.Path("next.dsk"));
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();

    const int fd = open(folder.Path("disk.dsk").c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    const std::size_t third = bytes.size() / 3;
    std::size_t failures = 0; // where the last one was said
    for (std::size_t written = 0; written < bytes.size(); written += third) {
        const std::size_t part = std::min(third, bytes.size() - written);
        ASSERT_EQ(write(fd, bytes.data() + written, part), ssize_t(part));
        if (written + part < bytes.size()) {
            ASSERT_TRUE(pull.WaitForOutput("файл обрезан", 10s, failures)) << pull.Output();
            failures = pull.Find("файл обрезан", failures) + 1;
        }
    }
    close(fd);
    ASSERT_TRUE(pull.WaitForOutput("Диск 2: box-002.trd, «GAMES 2», 2 файла — цел", 10s))
        << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), second);
    const std::string record = run.out.substr(run.out.find("Коробка дисков:"));
    EXPECT_NE(record.find("Коробка дисков: 2 диска, образов создано 2."), std::string::npos)
        << record;
    EXPECT_EQ(record.find("образ не записан"), std::string::npos) << record;
}

TEST_F(DiskBoxOnConsole, ADiskLeftInIsNotReadAgain) {
    MakeDisk({}, DiskWithSeed(65));
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    // Several looks at the drive, each finding the disk as it was.
    pull.WaitForOutput("Диск 2", 1s);
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"box.trd", "disk.dsk"}));
    EXPECT_NE(run.out.find("Коробка дисков: 1 диск, образов создано 1."), std::string::npos)
        << run.out;
}

TEST_F(DiskBoxOnConsole, CtrlCInTheMiddleOfTheSecondDiskKeepsTheFirstAndCommitsNothing) {
    const auto first = DiskWithSeed(66);
    MakeDisk({}, first);
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive("10"));
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    PutIn(DiskWithSeed(67));
    ASSERT_TRUE(pull.WaitForOutput("Диск 2 читается", 20s)) << pull.Output();
    ASSERT_TRUE(pull.WaitForOutput("Дорожка 3 ", 30s, pull.Find("Диск 2 читается")))
        << pull.Output();
    pull.Type("\x03");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 5) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box.trd")), first);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"box.trd", "disk.dsk"}));
    EXPECT_NE(run.out.find("Диск 2: box-002.trd — прерван, образ не записан"), std::string::npos)
        << run.out;
}

// A first name as long as the folder allows: the next disks go to names that can be made,
// cut short before the number, and a pull into a name with no list beside it is no second pass.
TEST_F(DiskBoxOnConsole, AFirstNameAtTheFolderLimitGoesOnUnderShorterNames) {
    const auto first = DiskLabelled("LONG 1", 1), second = DiskLabelled("LONG 2", 2);
    MakeDisk({}, first);
    const auto longest = std::size_t(pathconf(folder.Path("").c_str(), _PC_NAME_MAX));
    const std::string name = std::string(longest - 4, 'n') + ".trd";
    const std::string next = std::string(longest - 4 - 4 - 7, 'n') + "-002.trd";
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path(name)}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    EXPECT_NE(pull.Find("он будет прочитан в " + next), std::string::npos) << pull.Output();
    PutIn(second);
    ASSERT_TRUE(Waiting(pull, 2)) << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path(next)), second);
    EXPECT_NE(run.out.find("Диск 2: " + next + ", «LONG 2», 2 файла — цел"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Второго прохода не будет"), std::string::npos) << run.out;
}

// A formatted disk that was never given a TR-DOS catalogue: its filler bytes are no label and
// no files.
TEST_F(DiskBoxOnConsole, ABlankFormattedDiskIsListedAsHoldingNoCatalogue) {
    MakeDisk({}, DiskLabelled("GAMES 1", 1));
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("box.trd")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    const std::vector<std::uint8_t> blank(kDefaultGeometry.ImageSize(), 0xE5);
    PutIn(blank);
    ASSERT_TRUE(Waiting(pull, 2)) << pull.Output();
    pull.Type("\x04");
    const ProgramResult run = pull.Wait();

    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadFileBytes(folder.Path("box-002.trd")), blank);
    EXPECT_NE(run.out.find("Диск 2: box-002.trd, на диске нет каталога TR-DOS — цел"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Диск 2: box-002.trd, «"), std::string::npos) << run.out;
}

TEST_F(DiskBoxOnConsole, AnSclFirstImageGivesSclNames) {
    MakeDisk({}, DiskLabelled("SCL", 2));
    TerminalProgram pull(kPullimg, {"A", "0", "0", folder.Path("games.scl")}, Drive());
    ASSERT_TRUE(Waiting(pull, 1)) << pull.Output();
    EXPECT_NE(pull.Find("он будет прочитан в games-002.scl"), std::string::npos) << pull.Output();
    pull.Type("\x04");
    EXPECT_EQ(pull.Wait().exitCode, 0) << pull.Output();
}

struct NoPersonCase {
    const char* name;
    const char* script; // run by sh on a terminal of its own: $0 pullimg.exe, $1 the image
};

class NoBoxWithoutAPersonAtTheTerminal : public WholeProgramTable<NoPersonCase> {};

// A box waits for someone who watches the terminal and can answer there. A script whose output
// goes to a file, or a job in the background, must never wait in one.
TEST_P(NoBoxWithoutAPersonAtTheTerminal, APullEndsAsItAlwaysDid) {
    const auto disk = TestImage(kDefaultGeometry, 68);
    MakeDisk({}, disk);
    TerminalProgram script("/bin/sh",
                           {"-c", std::string(GetParam().script) + "; echo \"pull ended: $?\"",
                            kPullimg, folder.Path("box.trd"), folder.Path("pull.log")},
                           DriveA());
    ASSERT_TRUE(script.WaitForOutput("pull ended: 0", 30s)) << script.Output();
    EXPECT_EQ(script.Wait().exitCode, 0);
    EXPECT_EQ(ReadFileBytes(folder.Path("box.trd")), disk);
    EXPECT_EQ(script.Find(kWaiting), std::string::npos) << script.Output();
    if (std::filesystem::exists(folder.Path("pull.log"))) {
        const auto log = ReadFileBytes(folder.Path("pull.log"));
        EXPECT_EQ(std::string(log.begin(), log.end()).find(kWaiting), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoBoxWithoutAPersonAtTheTerminal,
    testing::Values(NoPersonCase{"OutputRedirected", "\"$0\" A 0 0 \"$1\" > \"$2\""},
                    // Job control puts the job in a process group of its own, not the
                    // terminal's foreground one.
                    NoPersonCase{"InTheBackground", "set -m; \"$0\" A 0 0 \"$1\" < /dev/tty & "
                                                    "wait $!"}),
    RowName());

} // namespace
