// An image meant for a new name (a box of disks names each image anew) never replaces a file
// that came to lie under that name while the disk was read; a replacing one does, as always.
#include "copy_failure.h"
#include "file_bytes.h"
#include "image_replacement.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::uint8_t> kImage(512, 0xE5);
const std::vector<std::uint8_t> kOtherFile{'m', 'i', 'n', 'e'};

struct Case {
    const char* name;
    ExistingTarget existing;
    bool fileAppears;
    bool committed;
};

class NewImageName : public testing::TestWithParam<Named<Case>> {};

TEST_P(NewImageName, TakesThePlaceOfAFileThatAppearedOnlyWhenAllowed) {
    const Case& c = GetParam();
    ScratchFolder folder;
    const std::string target = folder.Path("disk-002.trd");
    ImageReplacement image(target, c.existing);
    image.WriteAt(0, kImage);
    if (c.fileAppears) {
        WriteFileBytes(target, kOtherFile);
    }
    if (c.committed) {
        image.Commit();
        EXPECT_EQ(ReadFileBytes(target), kImage);
    } else {
        try {
            image.Commit();
            FAIL() << "committed over a file that appeared meanwhile";
        } catch (const CopyFailure& failure) {
            EXPECT_EQ(failure.Code(), ExitCode::ImageProblem);
            EXPECT_NE(std::string(failure.what()).find("появился другой файл"), std::string::npos)
                << failure.what();
        }
        EXPECT_EQ(ReadFileBytes(target), kOtherFile);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"disk-002.trd"}) << "something left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewImageName,
    testing::Values(Case{"NewNameStillFree", ExistingTarget::Keep, false, true},
                    Case{"NewNameTakenMeanwhile", ExistingTarget::Keep, true, false},
                    Case{"ReplacingOverAFile", ExistingTarget::Replace, true, true}),
    RowName());

} // namespace
