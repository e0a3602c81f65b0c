// Finding boards by the USB identity sysfs gives their serial devices, in a made-up sysfs tree
// laid out as the kernel lays out a CDC-ACM device's.
#include "board_finder.h"
#include "scratch_folder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct UsbSerial {
    std::string tty;
    std::string vendor;
    std::string product;
    std::string productName;
    std::string serial;
};

// /sys/devices/.../usb1/1-N holds the USB device's attributes, 1-N:1.0 its interface, and
// /sys/class/tty/ttyACMn links to the interface's tty folder, whose `device` leads back up.
class FakeSysfs {
public:
    FakeSysfs() : root_(folder_.Path("sys")) { fs::create_directories(root_ / "class" / "tty"); }

    void Add(const UsbSerial& device) {
        const fs::path usb =
            root_ / "devices" / "pci0000:00" / "usb1" / ("1-" + std::to_string(++port_));
        const fs::path interface = usb / (usb.filename().string() + ":1.0");
        const fs::path tty = interface / "tty" / device.tty;
        fs::create_directories(tty);
        Write(usb / "idVendor", device.vendor);
        Write(usb / "idProduct", device.product);
        Write(usb / "manufacturer", "Keir Fraser");
        Write(usb / "product", device.productName);
        Write(usb / "serial", device.serial);
        fs::create_directory_symlink(fs::relative(interface, tty), tty / "device");
        fs::create_directory_symlink(fs::relative(tty, root_ / "class" / "tty"),
                                     root_ / "class" / "tty" / device.tty);
    }
    // A tty with no device behind it, as the virtual consoles are.
    void AddVirtual(const std::string& name) {
        const fs::path tty = root_ / "devices" / "virtual" / "tty" / name;
        fs::create_directories(tty);
        fs::create_directory_symlink(fs::relative(tty, root_ / "class" / "tty"),
                                     root_ / "class" / "tty" / name);
    }
    const fs::path& Root() const { return root_; }

private:
    static void Write(const fs::path& file, const std::string& line) {
        std::ofstream(file) << line << '\n';
    }
    ScratchFolder folder_;
    fs::path root_;
    int port_ = 0;
};

std::vector<std::string> Nodes(const std::vector<FoundBoard>& boards) {
    std::vector<std::string> nodes;
    for (const FoundBoard& board : boards)
        nodes.push_back(board.node);
    return nodes;
}

TEST(BoardFinder, FindsGreaseweazlesByTheirUsbIdentityInTtyOrder) {
    FakeSysfs sysfs;
    sysfs.Add({"ttyACM10", "1209", "4d69", "Greaseweazle", "GW0123456789ABCDEF01234567"});
    sysfs.Add({"ttyACM2", "1209", "4D69", "Greaseweazle", "GW00000000000000000000000A"});
    // Early boards share the test product id; their product string tells them apart.
    sysfs.Add({"ttyACM3", "1209", "0001", "Greaseweazle", "GW1"});
    sysfs.Add({"ttyACM4", "1209", "0001", "Some other board", "X"});
    sysfs.Add({"ttyACM5", "2341", "0043", "Arduino Uno", "75830"});
    sysfs.Add({"ttyUSB0", "1209", "4d69", "Greaseweazle", "GW2"}); // no CDC-ACM device
    sysfs.AddVirtual("tty1");
    sysfs.AddVirtual("ttyACM9"); // a name alone is not enough
    const auto boards = FindBoards(sysfs.Root(), "/dev");
    EXPECT_EQ(Nodes(boards),
              (std::vector<std::string>{"/dev/ttyACM2", "/dev/ttyACM3", "/dev/ttyACM10"}));
    ASSERT_EQ(boards.size(), 3u);
    EXPECT_EQ(boards[0].serial, "GW00000000000000000000000A");
}

TEST(BoardFinder, FindsNoneWithoutBoardsOrWithoutSysfs) {
    FakeSysfs sysfs;
    sysfs.Add({"ttyACM0", "2341", "0043", "Arduino Uno", "75830"});
    EXPECT_TRUE(FindBoards(sysfs.Root()).empty());
    EXPECT_TRUE(FindBoards(sysfs.Root() / "missing").empty());
}

} // namespace
