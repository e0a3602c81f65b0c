// scripts/has-floppy-drive, scripts/has-flux-board and scripts/run-window: drive A is the demo
// disk only where the machine has no floppy drive A, no flux board, and no stand-in was named.
#include "child_program.h"
#include "file_bytes.h"
#include "named_rows.h"
#include "scratch_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

namespace fs = std::filesystem;

// Runs the three scripts as child processes and checks their exit codes and output.
// has-floppy-drive is given a node made in a scratch folder and must answer 0 only for a block
// device of major 2, or a link to one. has-flux-board is given a fake sysfs root holding one
// ttyACM device and must answer 0 only for the table's USB identities. The run-window tests give
// the script a fake build whose front end echoes TRDOS_DRIVE_A, so the output shows which disk was
// chosen. SCRIPTS_DIR comes from the build as a macro.
const std::string kScripts = SCRIPTS_DIR;

enum class Node { Missing, RegularFile, FloppyBlockDevice, LoopBlockDevice, LinkToFloppy };

// Makes the node in the scratch folder; false when this machine won't let the test make a
// device (mknod needs CAP_MKNOD).
bool MakeNode(Node kind, const ScratchFolder& folder, const std::string& path) {
    switch (kind) {
    case Node::Missing:
        return true;
    case Node::RegularFile:
        WriteFileBytes(path, {0});
        return true;
    case Node::FloppyBlockDevice:
        // Major 2, minor 0: the number the table expects to be reported as a floppy drive.
        return mknod(path.c_str(), S_IFBLK | 0600, makedev(2, 0)) == 0;
    case Node::LoopBlockDevice:
        // Major 7 is a block device of another driver, so a script that checks only the file type
        // would fail this row.
        return mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
    case Node::LinkToFloppy:
        if (mknod(folder.Path("fd0").c_str(), S_IFBLK | 0600, makedev(2, 0)) != 0)
            return false;
        // The link target is relative ("fd0"), so it resolves only inside the scratch folder, and
        // the script has to follow it to reach the device.
        fs::create_symlink("fd0", path);
        return true;
    }
    // Reached only for a value outside the enum.
    return false;
}

// One table row: the node to make and whether has-floppy-drive should exit 0 for it.
struct NodeCase {
    const char* name;
    Node node;
    bool floppyDrive;
};

class HasFloppyDrive : public testing::TestWithParam<Named<NodeCase>> {};

TEST_P(HasFloppyDrive, OnlyForABlockDeviceOfTheFloppyDriver) {
    const NodeCase& c = GetParam();
    ScratchFolder folder;
    const std::string node = folder.Path("node");
    if (!MakeNode(c.node, folder, node))
        GTEST_SKIP() << "mknod needs CAP_MKNOD (root)";

    const ProgramResult run = RunProgram(kScripts + "/has-floppy-drive", {node});

    // Exit 0 means a floppy drive and 1 means none; stderr is shown when the check fails.
    EXPECT_EQ(run.exitCode, c.floppyDrive ? 0 : 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HasFloppyDrive,
    testing::Values(NodeCase{"NoNode", Node::Missing, false},
                    NodeCase{"RegularFile", Node::RegularFile, false},
                    NodeCase{"FloppyDriverMajor2", Node::FloppyBlockDevice, true},
                    NodeCase{"OtherDriversBlockDevice", Node::LoopBlockDevice, false},
                    NodeCase{"LinkToTheFloppyDevice", Node::LinkToFloppy, true}),
    RowName());

// A sysfs tree with one ttyACM device of this USB identity, as the cdc-acm driver lays it out:
// the tty's device is the USB interface, whose folder is inside the USB device's.
struct UsbCase {
    const char* name;
    const char* vendor;
    const char* product;
    const char* productName;
    bool board;
};

class HasFluxBoard : public testing::TestWithParam<Named<UsbCase>> {};

void WriteText(const std::string& path, const std::string& text) {
    WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

TEST_P(HasFluxBoard, OnlyForAGreaseweazlesUsbIdentity) {
    const UsbCase& c = GetParam();
    ScratchFolder folder;
    // The USB device folder holds idVendor, idProduct and product, and 1-2:1.0 inside it is the
    // interface.
    const std::string usb = folder.Path("devices/pci0000:00/usb1/1-2");
    fs::create_directories(usb + "/1-2:1.0/tty/ttyACM0");
    WriteText(usb + "/idVendor", std::string(c.vendor) + "\n");
    WriteText(usb + "/idProduct", std::string(c.product) + "\n");
    WriteText(usb + "/product", std::string(c.productName) + "\n");
    fs::create_directories(folder.Path("class/tty"));
    // class/tty/ttyACM0 leads to the tty folder, whose device link leads to the interface, so the
    // script must go one folder up from the interface to find the identity files.
    fs::create_symlink(usb + "/1-2:1.0/tty/ttyACM0", folder.Path("class/tty/ttyACM0"));
    fs::create_symlink(usb + "/1-2:1.0", usb + "/1-2:1.0/tty/ttyACM0/device");

    // folder.Path("") is the scratch root, passed as the sysfs root in place of the machine's.
    const ProgramResult run = RunProgram(kScripts + "/has-flux-board", {folder.Path("")});

    EXPECT_EQ(run.exitCode, c.board ? 0 : 1) << run.err;
}

// Product id 0001 counts only when the product name matches too, and another vendor's device is
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Table, HasFluxBoard,
    testing::Values(UsbCase{"Greaseweazle", "1209", "4d69", "Greaseweazle", true},
                    UsbCase{"EarlyBoardOfTheSharedId", "1209", "0001", "Greaseweazle", true},
                    UsbCase{"SharedIdOfAnotherProduct", "1209", "0001", "Other", false},
                    UsbCase{"AModem", "1d6b", "0002", "Modem", false}),
    RowName());

// An empty root with no class/tty folder at all must give exactly 1.
TEST(HasFluxBoard, NoneWithoutAnyTtyAcm) {
    ScratchFolder folder;
    EXPECT_EQ(RunProgram(kScripts + "/has-flux-board", {folder.Path("")}).exitCode, 1);
}

// A build folder whose "front end" prints the drive A it was given.
std::string FakeBuild(const ScratchFolder& folder) {
    const std::string build = folder.Path("build");
    fs::create_directories(build + "/bin");
    const std::string frontEnd = build + "/bin/korvid-sablemint";
    // ${TRDOS_DRIVE_A-unset} prints "unset" only when the variable is absent, so an empty value
    // still prints as empty.
    const std::string script = "#!/bin/sh\necho \"drive A: ${TRDOS_DRIVE_A-unset}\"\n";
    WriteFileBytes(frontEnd, std::vector<std::uint8_t>(script.begin(), script.end()));
    // owner_all sets the execute bit; without it run-window could not start the front end.
    fs::permissions(frontEnd, fs::perms::owner_all);
    return build;
}

TEST(RunWindow, WithoutAFloppyDriveDriveAIsTheDemoDiskAndItSaysSo) {
    // Without arguments both scripts look at the real machine; the expected output holds only when
    // neither finds hardware.
    if (RunProgram(kScripts + "/has-floppy-drive", {}).exitCode == 0)
        GTEST_SKIP() << "this machine has floppy drive A";
    if (RunProgram(kScripts + "/has-flux-board", {}).exitCode == 0)
        GTEST_SKIP() << "this machine has a flux board";
    ScratchFolder folder;
    const std::string build = FakeBuild(folder);

    const ProgramResult run = RunProgram(kScripts + "/run-window", {build});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The message shows the build path as it was given, while the front end sees the path resolved
    // by fs::canonical.
    EXPECT_EQ(run.out, "no floppy drive: drive A is the demo disk " + build +
                           "/demo-disk.dsk\ndrive A: " + fs::canonical(build).string() +
                           "/demo-disk.dsk\n");
}

TEST(RunWindow, AStandInTheUserNamedStays) {
    ScratchFolder folder;
    const std::string build = FakeBuild(folder);

    // ChildEnvironment drops every inherited TRDOS_ variable before adding this one, so only this
    // value reaches the script.
    const ProgramResult run =
        RunProgram(kScripts + "/run-window", {build}, {{"TRDOS_DRIVE_A", "/images/mine.dsk"}});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "drive A: /images/mine.dsk\n");
}

} // namespace
