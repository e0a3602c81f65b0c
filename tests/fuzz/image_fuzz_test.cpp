// The readers of image files a user downloads, mutated: SCL, .trd and the list of unreadable
// sectors beside an image. Each either refuses an input in words or gives what its callers rely
// on; none crashes, hangs or reads past its input (the sanitizer build checks every access).
#include "catalogue.h"
#include "catalogue_checks.h"
#include "catalogue_lines.h"
#include "copy_failure.h"
#include "disk_files.h"
#include "file_bytes.h"
#include "mutator.h"
#include "scl_format.h"
#include "scl_to_trd.h"
#include "scratch_folder.h"
#include "trd_image_file.h"
#include "unread_sidecar.h"

#include <gtest/gtest.h>

namespace {

const std::vector<DiskFile> kFiles{
    {.name = "boot", .type = 'B', .param1 = 300, .param2 = 280, .sectors = 2, .autostart = 10},
    {.name = "GAME", .param1 = 24576, .param2 = 4000, .sectors = 16},
    {.name = "OLD", .sectors = 3, .deleted = true},
    {.name = "NOTES", .type = '#', .param2 = 700, .sectors = 3}};

TEST(MutatedScl, IsLaidOutWithWholeFilesOrRefusedInWords) {
    const auto valid = SclWithFiles(kFiles);
    Mutator mutator(valid, 7, {{0, 9 + kFiles.size() * 14}, {valid.size() - 260, 260}});
    for (int input = 0; input < 4000; ++input) {
        const auto bytes = mutator.Next();
        const auto parsed = ParseScl(bytes);
        // What lies past the bytes read changes only the count of bytes after the files.
        ASSERT_EQ(ParseScl(bytes, bytes.size() + 100000).index(), parsed.index()) << input;
        if (const auto* problem = std::get_if<SclProblem>(&parsed)) {
            EXPECT_FALSE(problem->reason.empty());
            continue;
        }
        const SclImage& image = std::get<SclImage>(parsed);
        for (const SclFile& file : image.files)
            ASSERT_EQ(file.contents.size(), std::size_t(file.header.sectors) * kSectorSize);
        DiskLabel label;
        label.fill(' ');
        const auto trd = SclToTrd(image, label);
        const auto catalogue = ReadCatalogue(std::span(trd).first<kTrackSize>(), SectorsRead().set());
        ASSERT_TRUE(std::holds_alternative<Catalogue>(catalogue)) << input;
        CatalogueLines(std::get<Catalogue>(catalogue), trd);
    }
}

// Two tracks of a disk: shorter than its type, which the reader pads with empty tracks. One
// disk's first file is called SINCLAIR, so its mutations are taken for an SCL or a .trd.
class MutatedTrd : public testing::TestWithParam<const char*> {};

TEST_P(MutatedTrd, IsCheckedShownAndReadToTheEndOrRefusedAsAnImageProblem) {
    auto files = kFiles;
    files.front().name = GetParam();
    auto valid = TrdWithFiles({.files = files});
    valid.resize(2 * kTrackSize);
    Mutator mutator(valid, 11, {{0, kTrackSize}});
    ScratchFolder folder;
    const std::string path = folder.Path("image.trd");
    for (int input = 0; input < 2000; ++input) {
        OverwriteFileBytes(path, mutator.Next());
        try {
            const TrdImageFile image(path);
            std::vector<std::uint8_t> disk(std::size_t(image.Geometry().Tracks()) * kTrackSize);
            for (int track = 0; track < image.Geometry().Tracks(); ++track)
                image.ReadTrack(track, std::span(disk).subspan(std::size_t(track) * kTrackSize)
                                           .first<kTrackSize>());
            const auto reading =
                ReadCatalogue(std::span(disk).first<kTrackSize>(), SectorsRead().set());
            ASSERT_TRUE(std::holds_alternative<Catalogue>(reading)) << input;
            const Catalogue& catalogue = std::get<Catalogue>(reading);
            CheckConsistency(catalogue, image.Geometry());
            CatalogueLines(catalogue, disk);
        } catch (const CopyFailure& refused) {
            EXPECT_EQ(refused.Code(), ExitCode::ImageProblem) << input << ": " << refused.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MutatedTrd, testing::Values("boot", "SINCLAIR"));

TEST(MutatedUnreadList, ReadsBackAsItIsWrittenOrIsRefusedInWords) {
    const UnreadSidecar sample{655360, 0x8c1f0e9a3b2d4c5eu, {HeadConvention::TrDos},
                               {{0, 9}, {7, 5}, {41, 16}, {159, 1}}};
    const std::string text = FormatUnreadSidecar(sample);
    Mutator mutator(std::vector<std::uint8_t>(text.begin(), text.end()), 13);
    for (int input = 0; input < 5000; ++input) {
        const auto bytes = mutator.Next();
        const auto parsed =
            ParseUnreadSidecar(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (const auto* problem = std::get_if<SidecarTextProblem>(&parsed)) {
            EXPECT_FALSE(problem->reason.empty());
            continue;
        }
        const UnreadSidecar& list = std::get<UnreadSidecar>(parsed);
        for (const ImageSector& sector : list.sectors) {
            ASSERT_GE(sector.sector, 1) << input;
            ASSERT_LE(sector.sector, kSectorsPerTrack) << input;
            ASSERT_LT(std::size_t(sector.logicalTrack) * kTrackSize, kLargestListedImage) << input;
        }
        const auto again = ParseUnreadSidecar(FormatUnreadSidecar(list));
        ASSERT_TRUE(std::holds_alternative<UnreadSidecar>(again)) << input;
        EXPECT_EQ(std::get<UnreadSidecar>(again).sectors, list.sectors) << input;
        EXPECT_EQ(std::get<UnreadSidecar>(again).imageFingerprint, list.imageFingerprint) << input;
    }
}

} // namespace
