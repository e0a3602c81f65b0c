/*
 * Reads and writes whole files as byte vectors for the tests, with one writer that rewrites a file
 * in place rather than replacing it.
 */
#include "file_bytes.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    // A missing path or a directory reads as no bytes, just as an empty file does.
    if (!std::filesystem::is_regular_file(path)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void OverwriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // No O_TRUNC: the new bytes go over the old from offset 0, and ftruncate then cuts off any
    // tail left by a longer earlier version.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool written = fd >= 0 &&
                         pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()) &&
                         ftruncate(fd, off_t(bytes.size())) == 0;
    // The descriptor is closed on failure too, before the throw.
    if (fd >= 0)
        close(fd);
    if (!written)
        throw std::runtime_error("could not write " + path);
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    // resize drops the tail or pads with zero bytes.
    bytes.resize(size);
    return bytes;
}
