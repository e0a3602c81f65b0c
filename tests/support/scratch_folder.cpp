/*
 * Creates a uniquely named folder under the system temp directory when constructed and removes it
 * recursively when destroyed. Names lists what is in it.
 */
#include "scratch_folder.h"

#include <algorithm>
#include <stdexcept>
#include <stdlib.h>

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "companions-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX inside pattern's own buffer, so afterwards pattern holds the
    // real name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no set order, so the names are sorted to make results comparable.
    std::ranges::sort(names);
    return names;
}
