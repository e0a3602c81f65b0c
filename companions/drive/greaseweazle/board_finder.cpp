/*
 * Finds Greaseweazles by walking sysfs. Each ttyACM entry under class/tty is followed through its
 * device link to the USB device folder above it. That folder's idVendor, idProduct and product
 * files decide whether it is a board. Matches are kept with their tty number, sorted by it, and
 * returned with their /dev node and the device's serial attribute. An unreadable attribute reads
 * as empty and so matches nothing. A failed directory listing ends the scan with whatever was
 * found so far.
 */
#include "board_finder.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kVendor = 0x1209;     // pid.codes
constexpr unsigned kProduct = 0x4D69;    // the Greaseweazle's own
constexpr unsigned kSharedTest = 0x0001; // pid.codes' test product, on early boards
// Only tty names starting with this are looked at; the digits after it give the order of the
// result.
constexpr std::string_view kTtyPrefix = "ttyACM";

// A sysfs attribute: one line of text.
std::string Attribute(const fs::path& folder, const char* name) {
    // A missing or unreadable file leaves the stream failed, so the line stays empty instead of
    // throwing.
    std::ifstream in(folder / name);
    std::string line;
    std::getline(in, line);
    return line;
}

std::optional<unsigned> HexAttribute(const fs::path& folder, const char* name) {
    const std::string text = Attribute(folder, name);
    unsigned value = 0;
    // Only a whole line of hex counts: "1209" gives 0x1209, while "12g9" stops at 'g' and is
    // refused. An empty line is refused too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The USB device a tty's interface belongs to: the nearest folder above it with a vendor id.
std::optional<fs::path> UsbDevice(const fs::path& tty) {
    std::error_code error;
    // Resolves the tty's device link to its interface folder; a tty with no such link fails here
    // and is skipped.
    fs::path folder = fs::canonical(tty / "device", error);
    if (error)
        return std::nullopt;
    // Looks at the interface folder and at most two folders above it; exists reports false on an
    // error, so an unreadable folder is simply passed over.
    for (int up = 0; up < 3 && !folder.empty(); ++up, folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor", error))
            return folder;
    }
    return std::nullopt;
}

bool IsGreaseweazle(const fs::path& usbDevice) {
    const auto vendor = HexAttribute(usbDevice, "idVendor");
    const auto product = HexAttribute(usbDevice, "idProduct");
    // A missing idVendor is an empty optional and compares unequal; a missing or unparsable
    // idProduct refuses the device too.
    if (vendor != kVendor || !product)
        return false;
    return *product == kProduct ||
           (*product == kSharedTest && Attribute(usbDevice, "product") == "Greaseweazle");
}

unsigned TtyNumber(const std::string& name) {
    unsigned number = 0;
    // Reads the decimal digits after the prefix: "ttyACM12" gives 12, and a name with no digits
    // there keeps 0.
    std::from_chars(name.data() + kTtyPrefix.size(), name.data() + name.size(), number);
    return number;
}

} // namespace

std::vector<FoundBoard> FindBoards(const fs::path& sysfsRoot, const fs::path& devRoot) {
    std::vector<std::pair<unsigned, FoundBoard>> found;
    std::error_code error;
    // An error opening the listing or stepping through it sets error and ends the loop, leaving
    // the boards found before it.
    for (fs::directory_iterator entry(sysfsRoot / "class" / "tty", error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(kTtyPrefix))
            continue;
        const auto device = UsbDevice(entry->path());
        if (!device || !IsGreaseweazle(*device))
            continue;
        found.push_back(
            {TtyNumber(name), {(devRoot / name).string(), Attribute(*device, "serial")}});
    }
    // Sorting by number rather than by name puts ttyACM2 before ttyACM10, which string order would
    // reverse.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FoundBoard> boards;
    for (auto& [number, board] : found)
        boards.push_back(std::move(board));
    return boards;
}
