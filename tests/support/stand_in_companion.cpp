#include "stand_in_companion.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

StandInCompanion::Start ReadStart(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StandInCompanion::Start start;
    // record_args names its file after its pid, so the stem is the pid.
    start.pid = std::stoi(file.stem().string());
    size_t from = 0;
    // Each NUL ends one argument, and afterwards from points just past the last NUL, where "fds:"
    // begins. For example, "a\0b\0fds:3 \n…" gives the arguments a and b, with from = 4.
    for (size_t nul; (nul = text.find('\0', from)) != std::string::npos; from = nul + 1)
        start.args.push_back(text.substr(from, nul - from));
    // Skips "fds:". The descriptor list runs to the first newline, followed by one line for each
    // standard stream.
    std::istringstream lines(text.substr(from + std::string("fds:").size()));
    std::getline(lines, start.descriptors);
    for (std::string& stream : start.streams)
        std::getline(lines, stream);
    return start;
}

} // namespace

StandInCompanion::StandInCompanion() {
    std::string pattern = (fs::temp_directory_path() / "stand-in-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    fs::create_directories(binDir());
    fs::create_directories(root_ / "starts");
    // Both names get the same recorder, so starts of either companion land in starts/ alike and
    // differ only in their arguments.
    for (const char* name : {"pullimg.exe", "pushimg.exe"})
        fs::copy_file(RECORD_ARGS_PATH, binDir() / name);

    if (const char* path = std::getenv("PATH"))
        oldPath_ = path;
    setenv("PATH", binDir().c_str(), 1);
    setenv("RECORD_ARGS_DIR", (root_ / "starts").c_str(), 1);
    unsetenv("RECORD_ARGS_RELEASE");
}

StandInCompanion::~StandInCompanion() {
    release(); // a stand-in still waiting ends now
    // oldPath_ stays empty when PATH was unset, and PATH is then restored as an empty string.
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("RECORD_ARGS_DIR");
    unsetenv("RECORD_ARGS_RELEASE");
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void StandInCompanion::holdUntilReleased() {
    setenv("RECORD_ARGS_RELEASE", (root_ / "release").c_str(), 1);
}

void StandInCompanion::release() {
    std::ofstream(root_ / "release") << "go";
}

bool StandInCompanion::finished(int pid) const {
    return fs::exists(root_ / "starts" / (std::to_string(pid) + ".done"));
}

std::vector<StandInCompanion::Start>
StandInCompanion::waitForStarts(size_t count, std::chrono::milliseconds limit) const {
    std::vector<Start> starts;
    WaitUntil(
        [&] {
            // Rescanned from scratch on every poll. Only .args files count, and record_args
            // renames its .tmp file to .args only after the record is complete.
            starts.clear();
            for (const auto& entry : fs::directory_iterator(root_ / "starts"))
                if (entry.path().extension() == ".args")
                    starts.push_back(ReadStart(entry.path()));
            return starts.size() >= count;
        },
        limit);
    return starts;
}
