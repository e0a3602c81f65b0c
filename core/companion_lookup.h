#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a companion program is looked for: the folder of the running executable first (the
// companions are installed beside the front end), then the absolute folders of PATH. The
// current folder is never searched, so a program planted there never runs: empty and relative
// PATH entries, which would mean it, are skipped.
std::optional<std::string> FindCompanion(std::string_view name, const std::string& executableDir,
                                         std::string_view searchPath);

// The same, for this process: its own folder and its PATH.
std::optional<std::string> FindCompanion(std::string_view name);

// The folder holding the running executable, or empty if the system won't say.
std::string RunningExecutableDir();
