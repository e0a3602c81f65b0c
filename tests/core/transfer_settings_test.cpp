/*
 * Tests TransferSettings: its start values (drive A, head 0, rate 2, newdisk.trd), the
 * process-wide transferSettings instance, and the Select setters that turn a list index into a
 * field's text. The selector table pairs a pointer to a setter with a pointer to the field it
 * should change, so one test body covers every setter.
 */
#include "transfer_settings.h"

#include <gtest/gtest.h>

TEST(TransferSettings, StartsWithDriveAHead0Rate2AndNewdisk) {
    const TransferSettings settings;
    EXPECT_EQ(settings.DriveLetter, "A");
    EXPECT_EQ(settings.HeadNumber, "0");
    EXPECT_EQ(settings.RateCode, "2");
    EXPECT_EQ(settings.ImagePath, "newdisk.trd");
}

// Holds only while no earlier test in this process has changed the shared instance.
TEST(TransferSettings, ProcessWideInstanceHoldsStartValuesBeforeAnyChange) {
    EXPECT_EQ(transferSettings.DriveLetter, "A");
    EXPECT_EQ(transferSettings.ImagePath, "newdisk.trd");
}

struct SelectorCase {
    void (TransferSettings::*select)(int);
    std::string TransferSettings::*field;
    int index;
    const char* expected;
};

class SelectorChoice : public testing::TestWithParam<SelectorCase> {};

TEST_P(SelectorChoice, SetsFieldToItsText) {
    const auto& c = GetParam();
    TransferSettings settings;
    (settings.*c.select)(c.index);
    EXPECT_EQ(settings.*c.field, c.expected);
}

// SelectDrive gives A for 0 and B for any other index, so 2 gives B; the head and rate setters
// write the index as plain decimal, so 10 gives "10".
INSTANTIATE_TEST_SUITE_P(
    Table, SelectorChoice,
    testing::Values(SelectorCase{&TransferSettings::SelectDrive, &TransferSettings::DriveLetter, 0, "A"},
                    SelectorCase{&TransferSettings::SelectDrive, &TransferSettings::DriveLetter, 1, "B"},
                    // Only index 0 is A; no counting on to C.
                    SelectorCase{&TransferSettings::SelectDrive, &TransferSettings::DriveLetter, 2, "B"},
                    SelectorCase{&TransferSettings::SelectHead, &TransferSettings::HeadNumber, 0, "0"},
                    SelectorCase{&TransferSettings::SelectHead, &TransferSettings::HeadNumber, 1, "1"},
                    SelectorCase{&TransferSettings::SelectRate, &TransferSettings::RateCode, 0, "0"},
                    SelectorCase{&TransferSettings::SelectRate, &TransferSettings::RateCode, 1, "1"},
                    SelectorCase{&TransferSettings::SelectRate, &TransferSettings::RateCode, 2, "2"},
                    // Plain decimal: no padding, no sign.
                    SelectorCase{&TransferSettings::SelectRate, &TransferSettings::RateCode, 10, "10"}));

TEST(TransferSettings, DriveGoesBackToAAfterB) {
    TransferSettings settings;
    settings.SelectDrive(1);
    EXPECT_EQ(settings.DriveLetter, "B");
    settings.SelectDrive(0);
    EXPECT_EQ(settings.DriveLetter, "A");
}

// The setter stores the bytes unchanged, with no check of their encoding, and accepts an empty
// path.
TEST(TransferSettings, ImagePathTakesAnyBytesIncludingEmpty) {
    TransferSettings settings;
    settings.SetImagePath("/home/u/\xcf\xf0\xe8 disk.trd"); // not UTF-8: kept as bytes
    EXPECT_EQ(settings.ImagePath, "/home/u/\xcf\xf0\xe8 disk.trd");
    settings.SetImagePath("");
    EXPECT_EQ(settings.ImagePath, "");
}
