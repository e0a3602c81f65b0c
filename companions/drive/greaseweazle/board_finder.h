#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A Greaseweazle found on USB.
struct FoundBoard {
    std::string node; // "/dev/ttyACM0"
    std::string serial;
};

// The Greaseweazles plugged in, by the identity of their USB devices in sysfs (1209:4D69, or
// the shared 1209:0001 of early boards with the product "Greaseweazle"), in the order of their
// ttyACM numbers. `sysfsRoot` and `devRoot` are "/sys" and "/dev" but for tests.
std::vector<FoundBoard> FindBoards(const std::filesystem::path& sysfsRoot = "/sys",
                                   const std::filesystem::path& devRoot = "/dev");
