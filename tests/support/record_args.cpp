// Stands in for a companion program in tests. It writes what it was started with into
// $RECORD_ARGS_DIR/<pid>.args: its arguments (argv[1..]) NUL-separated, then a line "fds:" with
// its open descriptors, then a line for each of 0, 1 and 2 with what it leads to (empty when
// closed). If $RECORD_ARGS_RELEASE names a file, it then waits (at most 20 s) for that file to
// appear before writing <pid>.done, so a test can see it still running.
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string OpenDescriptors() {
    std::string list;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return list;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || std::stoi(name) == dirfd(dir))
            continue;
        list += name + ' ';
    }
    closedir(dir);
    return list;
}

std::string Target(int fd) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

} // namespace

int main(int argc, char** argv) {
    const char* dir = std::getenv("RECORD_ARGS_DIR");
    if (!dir)
        return 2;
    const std::string base = std::string(dir) + '/' + std::to_string(getpid());
    const std::string fds = OpenDescriptors();
    std::string streams;
    for (int fd = 0; fd <= 2; ++fd)
        streams += Target(fd) + '\n';
    {
        std::ofstream out(base + ".tmp", std::ios::binary);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\0';
        out << "fds:" << fds << '\n' << streams;
    }
    std::filesystem::rename(base + ".tmp", base + ".args");

    if (const char* release = std::getenv("RECORD_ARGS_RELEASE")) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(release) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ofstream(base + ".done") << "done";
    }
    return 0;
}
