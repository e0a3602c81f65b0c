// A stand-in's headers, mutated: whatever the check lets through, libdsk opens and reads
// without harm (under the sanitizer build, what it reads past shows in its checked calls);
// whatever it refuses, it refuses with the drive's exit code and its own words.
#include "copy_failure.h"
#include "dsk_layout.h"
#include "edsk_writer.h"
#include "file_bytes.h"
#include "mutator.h"
#include "named_rows.h"
#include "scratch_folder.h"
#include "standin_drive.h"

#include <gtest/gtest.h>

namespace {

constexpr int kInputs = 1500;
constexpr DiskGeometry kSmallDisk{3, 2};

// The disk header and every track's Track-Info header: where the layout lives.
std::vector<Mutator::Range> Headers(const std::vector<std::uint8_t>& file) {
    std::vector<Mutator::Range> ranges{{0, 256}};
    const bool extended = file[0] == 'E';
    std::size_t offset = 256;
    for (std::size_t track = 0; track < std::size_t(file[0x30] * file[0x31]); ++track) {
        ranges.emplace_back(offset, 256);
        offset += extended ? std::size_t(file[0x34 + track]) * 256
                           : std::size_t(file[0x32] | file[0x33] << 8);
    }
    return ranges;
}

// Every track of the small disk read, its headers looked for, as a pull does.
void ReadAll(StandInDrive& drive) {
    for (int cylinder = 0; cylinder <= kSmallDisk.cylinders; ++cylinder) {
        for (int side = 0; side < 2; ++side) {
            drive.FindSectorHeader(cylinder, side, DataRate::Kbps250);
            drive.FindOtherFormat(cylinder, side);
            drive.ReadTrack({cylinder, side, cylinder, 0}, DataRate::Kbps250);
        }
    }
    drive.Finish();
}

// The same disk as a plain DSK: its other signature, one track size for all (the test disk's
// tracks are all alike), and no sizes table nor data lengths.
std::vector<std::uint8_t> PlainDsk(std::vector<std::uint8_t> edsk) {
    const std::string signature = "MV - CPCEMU Disk-File\r\nDisk-Info\r\n";
    std::copy(signature.begin(), signature.end(), edsk.begin());
    const std::size_t trackSize = std::size_t(edsk[0x34]) * 256;
    edsk[0x32] = std::uint8_t(trackSize);
    edsk[0x33] = std::uint8_t(trackSize >> 8);
    std::fill(edsk.begin() + 0x34, edsk.begin() + 0x100, std::uint8_t{0});
    for (std::size_t track = 256; track < edsk.size(); track += trackSize)
        for (std::size_t sector = 0; sector < edsk[track + 0x15]; ++sector) {
            edsk[track + 0x18 + sector * 8 + 6] = 0;
            edsk[track + 0x18 + sector * 8 + 7] = 0;
        }
    return edsk;
}

struct FormatCase {
    const char* name;
    bool plain;
};

class MutatedStandIn : public testing::TestWithParam<Named<FormatCase>> {};

TEST_P(MutatedStandIn, IsReadWithoutHarmOrRefusedAsADriveProblem) {
    ScratchFolder folder;
    const std::string path = folder.Path("disk.dsk");
    WriteEdskDisk(path, {.geometry = kSmallDisk}, TestImage(kSmallDisk, 17));
    if (GetParam().plain)
        WriteFileBytes(path, PlainDsk(ReadFileBytes(path)));
    const auto valid = ReadFileBytes(path);
    ASSERT_EQ(CheckDskLayout(valid), std::nullopt);

    Mutator mutator(valid, 2026, Headers(valid));
    int opened = 0;
    for (int input = 0; input < kInputs; ++input) {
        OverwriteFileBytes(path, mutator.Next());
        try {
            StandInDrive drive(DriveLetter::A, path, DriveUse::Read, {});
            ++opened;
            ReadAll(drive);
        } catch (const CopyFailure& refused) {
            EXPECT_EQ(refused.Code(), ExitCode::DriveProblem) << input << ": " << refused.what();
        }
    }
    // The mutations reach past the check: some inputs are disks libdsk reads.
    EXPECT_GT(opened, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MutatedStandIn,
                         testing::Values(FormatCase{"Edsk", false}, FormatCase{"Dsk", true}),
                         RowName());

} // namespace
