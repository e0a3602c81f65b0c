// The exact system calls of a pull and a push: one descriptor, a geometry only when it
// changes and FDFLUSH after it, one read per track, FDFLUSH before any second look at a track,
// FDGETPRM after each read and before each format, write and change of geometry (the disk is
// still the one);
// the driver's limits on its own retries set to one command per read after the drive was
// found with a disk, and put back at the end.
#include "floppy_test_support.h"
#include "silent_observer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>

namespace {

const std::vector<std::string> kOpening{
    "stat /dev/fd0", "open /dev/fd0 O_RDWR|O_NONBLOCK|O_EXCL|O_DIRECT|O_CLOEXEC",
    "FDGETDRVPRM", "FDPOLLDRVSTAT", "FDGETMAXERRS",
    "FDSETMAXERRS abort=0 read_track=0 reset=1 recal=1 reporting=2"};
// Debian's limits, as the driver had them.
const std::string kDriverLimitsBack =
    "FDSETMAXERRS abort=3 read_track=1 reset=2 recal=0 reporting=2";

std::string SetPrm(unsigned head, unsigned track, unsigned stretch, unsigned rate) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "FDSETPRM size=%u sect=8 head=%u track=%u stretch=0x%x gap=0x20 rate=0x%x "
                  "fmt_gap=0x21",
                  track * head * 8, head, track, stretch, rate);
    return text;
}

// The geometry that looks for a PC disk's 512-byte sectors.
std::string PcSetPrm(unsigned rate) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "FDSETPRM size=1743 sect=21 head=1 track=83 stretch=0x0 gap=0x1b rate=0x%x "
                  "fmt_gap=0x21",
                  rate);
    return text;
}

std::string At(const char* call, long offset) {
    char text[64];
    std::snprintf(text, sizeof text, "%s @ 0x%lx", call, offset);
    return text;
}

void Append(std::vector<std::string>& calls, std::initializer_list<std::string> more) {
    calls.insert(calls.end(), more);
}

FloppyDriverModel SingleSidedDisk() {
    const TestDisk layout{{40, 1}};
    return FloppyDriverModel{RecordedDisk(TestImage(layout.geometry, 1), layout)};
}

TEST(CallSequence, PullOfASingleSidedFortyTrackDisk) {
    FloppyDriverModel model = SingleSidedDisk();
    SilentObserver observer;
    PullOver(model, {}, observer);

    std::vector<std::string> expected = kOpening;
    Append(expected, {SetPrm(1, 83, 0, 0x3A), "FDFLUSH",
                      At("pread 512", 0),         // the rate probe
                      "FDFLUSH", At("pread 4096", 0), "FDGETPRM", // track 0, a second look
                      At("pread 512", 0x2000)});  // 40 tracks in an 80-track drive? no
    for (long track = 1; track < 40; ++track) {
        if (track == 2) {
            expected.push_back("FDFLUSH");
        }
        Append(expected, {At("pread 4096", track * 0x1000), "FDGETPRM"});
    }
    // Formatted beyond its info sector? The second side (both head bytes), then cylinder 40
    // (as itself and as a double-stepped 20).
    Append(expected, {"FDGETPRM", SetPrm(1, 83, FD_SWAPSIDES, 0x3A), "FDFLUSH",
                      At("pread 512", 0), "FDGETPRM", SetPrm(2, 83, 0, 0x3A), "FDFLUSH",
                      At("pread 512", 0x1000), At("pread 512", 0x50000), "FDGETPRM",
                      SetPrm(2, 41, FD_STRETCH, 0x3A), "FDFLUSH", At("pread 512", 0x28000),
                      kDriverLimitsBack, "close"});
    EXPECT_EQ(model.Calls(), expected);
}

TEST(CallSequence, PushOfASingleSidedFortyTrackImageOntoABlankDisk) {
    FloppyDriverModel model{ModelDisk{}};
    SilentObserver observer;
    PushOver(model, TestImage({40, 1}, 1), {}, observer);

    std::vector<std::string> expected = kOpening;
    Append(expected, {"FDPOLLDRVSTAT", // write protected?
                      SetPrm(1, 83, 0, 0x3A), "FDFLUSH", At("pread 512", 0),
                      "FDGETPRM", SetPrm(1, 83, 0, 0x39), "FDFLUSH", At("pread 512", 0),
                      "FDGETPRM", SetPrm(1, 83, 0, 0x38), "FDFLUSH", At("pread 512", 0), // blank
                      // formatted for a PC? sector 1 of 512 bytes at each rate
                      PcSetPrm(0x2), "FDFLUSH", At("pread 512", 0),
                      PcSetPrm(0x1), "FDFLUSH", At("pread 512", 0),
                      PcSetPrm(0x0), "FDFLUSH", At("pread 512", 0), "FDFLUSH",
                      SetPrm(1, 83, 0, 0x3A), "FDFLUSH", "FDGETPRM", "FDFMTBEG"});
    for (long track = 0; track < 40; ++track) {
        if (track > 0) {
            expected.push_back("FDGETPRM"); // before the format
        }
        Append(expected, {"FDFMTTRK head=0 track=" + std::to_string(track),
                          "FDGETPRM", At("pwrite 4096", track * 0x1000), "FDFLUSH",
                          At("pread 4096", track * 0x1000), "FDGETPRM"});
    }
    Append(expected, {"FDFMTEND", kDriverLimitsBack, "close"});
    EXPECT_EQ(model.Calls(), expected);
}

// From the first track write on: the calls for cylinders 0 and 1 of a two-sided push.
std::vector<std::string> AfterFormatBegins(const std::vector<std::string>& calls, int count) {
    const auto begin = std::find(calls.begin(), calls.end(), "FDFMTBEG");
    return {begin + 1, begin + 1 + count};
}

TEST(CallSequence, TrDosPushSwapsSidesThroughTwoOneHeadGeometries) {
    FloppyDriverModel model{ModelDisk{}};
    SilentObserver observer;
    PushOver(model, TestImage({80, 2}, 1), {HeadConvention::TrDos}, observer);

    const std::string side0 = SetPrm(1, 83, 0, 0x3A), side1 = SetPrm(1, 83, FD_SWAPSIDES, 0x3A);
    const std::vector<std::string> expected{
        "FDFMTTRK head=0 track=0", "FDGETPRM", At("pwrite 4096", 0), "FDFLUSH",
        At("pread 4096", 0), "FDGETPRM", "FDGETPRM", side1, "FDFLUSH",
        "FDGETPRM", "FDFMTTRK head=0 track=0", "FDGETPRM", At("pwrite 4096", 0), "FDFLUSH",
        At("pread 4096", 0), "FDGETPRM", "FDGETPRM", side0, "FDFLUSH",
        "FDGETPRM", "FDFMTTRK head=0 track=1", "FDGETPRM", At("pwrite 4096", 0x1000), "FDFLUSH",
        At("pread 4096", 0x1000), "FDGETPRM"};
    EXPECT_EQ(AfterFormatBegins(model.Calls(), int(expected.size())), expected);
}

TEST(CallSequence, PcPullKeepsTheTwoHeadGeometryForBothSides) {
    const TestDisk layout{{80, 2}, HeadConvention::Pc};
    FloppyDriverModel model{RecordedDisk(TestImage(layout.geometry, 1), layout)};
    SilentObserver observer;
    PullOver(model, {HeadConvention::Pc}, observer);

    const auto& calls = model.Calls();
    const auto cylinder1 = std::find(calls.begin(), calls.end(), At("pread 4096", 0x2000));
    ASSERT_NE(cylinder1, calls.end());
    EXPECT_EQ(std::vector<std::string>(cylinder1 - 4, cylinder1 + 4),
              (std::vector<std::string>{SetPrm(2, 83, 0, 0x3A), "FDFLUSH",
                                        At("pread 4096", 0x1000), "FDGETPRM",
                                        At("pread 4096", 0x2000), "FDGETPRM",
                                        At("pread 4096", 0x3000), "FDGETPRM"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), SetPrm(2, 83, 0, 0x3A)), 1);
}

} // namespace
