#include "box_image_names.h"

#include "pull_target.h"
#include "shown_outside_text.h"
#include "unread_sidecar.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct NameParts {
    std::string folder; // up to and with the last slash; empty for a bare name
    std::string stem;   // the name up to the number
    std::string extension;
    int number = 1;
    int digits = 3; // the number's width: disk-0042.trd goes on as disk-0043.trd
};

NameParts PartsOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    NameParts parts{path.substr(0, start), path.substr(start), "", 1};
    const auto dot = parts.stem.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        parts.extension = parts.stem.substr(dot);
        parts.stem.resize(dot);
    }
    // "name-NNN": the number the user already counts with.
    const std::string& stem = parts.stem;
    const auto dash = stem.rfind('-');
    const std::size_t digits = dash == std::string::npos ? 0 : stem.size() - dash - 1;
    if (dash != std::string::npos && dash > 0 && digits >= 3 && digits <= 6 &&
        std::all_of(stem.begin() + std::ptrdiff_t(dash) + 1, stem.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
        parts.number = std::stoi(stem.substr(dash + 1));
        parts.digits = int(digits);
        parts.stem = stem.substr(0, dash);
    }
    return parts;
}

// The longest file name the folder takes.
std::size_t LongestName(const std::string& folder) {
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? std::size_t(longest) : NAME_MAX;
}

// The longest name an image of this name needs in its folder: a .trd image's list of
// unreadable sectors is named after it and is longer.
std::size_t NeededLength(const std::string& name) {
    return NamesSclImage(name) ? name.size() : UnreadSidecarPath(name).size();
}

// Drops the last character of a UTF-8 text, not just its last byte.
void DropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
        text.pop_back();
        if (!continuation) {
            return;
        }
    }
}

// The numbered name, its stem cut short where the name would be longer than the folder
// allows: a name that can't exist would only make every disk refuse it.
std::string Numbered(const NameParts& parts, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%0*d", parts.digits, number);
    const std::size_t longest = LongestName(parts.folder.empty() ? "." : parts.folder);
    std::string stem = parts.stem;
    while (stem.size() > 1 && NeededLength(stem + digits + parts.extension) > longest) {
        DropLastCharacter(stem);
    }
    return parts.folder + stem + digits + parts.extension;
}

bool Taken(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0; // a dangling link takes its name too
}

} // namespace

int FirstBoxNumber(const std::string& firstImage) {
    return PartsOf(firstImage).number;
}

BoxImageName NextFreeBoxImage(const std::string& firstImage, int number) {
    const NameParts parts = PartsOf(firstImage);
    for (number = std::max(number, parts.number + 1);; ++number) {
        const std::string path = Numbered(parts, number);
        if (!Taken(path)) {
            return {number, path};
        }
    }
}

std::string ShownImageName(const std::string& imagePath) {
    return ShownOutsideText(std::filesystem::path(imagePath).filename().string());
}
