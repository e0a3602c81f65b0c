/*
 * Finds a companion program by name. It looks first in the running executable's folder, then in
 * each PATH entry in order, and accepts only absolute folders holding a regular file this process
 * may execute. RunningExecutableDir finds that folder through the /proc/self/exe link.
 */
#include "companion_lookup.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

bool IsRunnableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindIn(const std::string& dir, std::string_view name) {
    // Empty and relative folders are refused, so neither an empty PATH entry nor "." can lead to
    // the current folder.
    if (dir.empty() || dir.front() != '/')
        return std::nullopt;
    std::string candidate = dir;
    // A slash is added only when missing, so "/usr/bin" and "/usr/bin/" give the same candidate.
    if (candidate.back() != '/')
        candidate += '/';
    candidate += name;
    if (IsRunnableFile(candidate))
        return candidate;
    return std::nullopt;
}

} // namespace

std::optional<std::string> FindCompanion(std::string_view name, const std::string& executableDir,
                                         std::string_view searchPath) {
    if (auto found = FindIn(executableDir, name))
        return found;
    while (true) {
        // With no colon left, substr(0, npos) takes the rest as the last entry. For example,
        // "/bin::/usr/bin" tries "/bin", then "" (skipped), then "/usr/bin".
        const auto colon = searchPath.find(':');
        if (auto found = FindIn(std::string(searchPath.substr(0, colon)), name))
            return found;
        if (colon == std::string_view::npos)
            return std::nullopt;
        searchPath.remove_prefix(colon + 1);
    }
}

std::optional<std::string> FindCompanion(std::string_view name) {
    const char* path = std::getenv("PATH");
    // An unset PATH becomes empty, so only the executable's folder is searched.
    return FindCompanion(name, RunningExecutableDir(), path ? path : "");
}

std::string RunningExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The empty result is refused by FindIn, so only PATH is searched.
    if (ec)
        return {};
    return exe.parent_path().string();
}
