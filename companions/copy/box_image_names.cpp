#include "box_image_names.h"

#include "shown_outside_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

struct NameParts {
    std::string stem; // folder and name up to the number
    std::string extension;
    int number = 1;
};

constexpr int kNumberDigits = 3;

NameParts PartsOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > start;
    NameParts parts{hasExtension ? path.substr(0, dot) : path,
                    hasExtension ? path.substr(dot) : "", 1};
    // "name-NNN": the number the user already counts with.
    const std::string& stem = parts.stem;
    const auto dash = stem.rfind('-');
    const std::size_t digits = dash == std::string::npos ? 0 : stem.size() - dash - 1;
    if (dash != std::string::npos && dash > start && digits >= kNumberDigits && digits <= 6 &&
        std::all_of(stem.begin() + std::ptrdiff_t(dash) + 1, stem.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; })) {
        parts.number = std::stoi(stem.substr(dash + 1));
        parts.stem = stem.substr(0, dash);
    }
    return parts;
}

std::string Numbered(const NameParts& parts, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "-%0*d", kNumberDigits, number);
    return parts.stem + digits + parts.extension;
}

bool Taken(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0; // a dangling link takes its name too
}

} // namespace

int FirstBoxNumber(const std::string& firstImage) { return PartsOf(firstImage).number; }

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
