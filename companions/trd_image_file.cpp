#include "trd_image_file.h"

#include "copy_failure.h"
#include "disk_info_sector.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

int OpenImage(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        return fd;
    }
    if (errno == ENOENT) {
        throw ImageFailure("Файл образа " + Quoted(path) + " не найден.");
    }
    if (errno == EACCES) {
        throw ImageFailure("Нет прав на чтение файла образа " + Quoted(path) +
                           ": измените права на файл или выберите другой.");
    }
    throw ImageFailure("Файл образа " + Quoted(path) + " не открывается: " +
                       std::strerror(errno));
}

void CheckSize(std::size_t size, const std::string& path) {
    if (size == 0) {
        throw ImageFailure("Файл образа " + Quoted(path) + " пуст.");
    }
    if (size % kSectorSize != 0) {
        throw ImageFailure("Размер файла образа " + Quoted(path) + " (" + std::to_string(size) +
                           " байт) не кратен размеру сектора 256: это не образ .trd или он "
                           "повреждён.");
    }
    if (size < kInfoSectorOffset + kSectorSize) {
        throw ImageFailure("Файл образа " + Quoted(path) + " слишком короткий (" +
                           std::to_string(size) +
                           " байт): в нём нет служебного сектора (дорожка 0, сектор 9).");
    }
}

// Reads exactly into.size() bytes at offset, or fewer only at the end of the file.
std::size_t ReadAt(int fd, std::span<std::uint8_t> into, off_t offset, const std::string& path) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = pread(fd, into.data() + done, into.size() - done, offset + off_t(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw ImageFailure("Файл образа " + Quoted(path) +
                               " не читается: " + std::strerror(errno));
        }
        if (got == 0) {
            break;
        }
        done += std::size_t(got);
    }
    return done;
}

} // namespace

TrdImageFile::TrdImageFile(const std::string& path) : path_(path), fd_(OpenImage(path)) {
    try {
        struct stat info {};
        if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            throw ImageFailure(Quoted(path) + " — не обычный файл. Укажите файл образа .trd.");
        }
        size_ = std::size_t(info.st_size);
        CheckSize(size_, path);

        std::array<std::uint8_t, kSectorSize> sector{};
        if (ReadAt(fd_, sector, off_t(kInfoSectorOffset), path) != sector.size()) {
            throw ImageFailure("Файл образа " + Quoted(path) + " укоротился при чтении.");
        }
        const auto found = ReadInfoSector(sector);
        if (const auto* problem = std::get_if<InfoSectorProblem>(&found)) {
            throw ImageFailure("Образ " + Quoted(path) + " не годится для записи: " +
                               problem->reason + ".");
        }
        geometry_ = std::get<InfoSectorGeometry>(found).geometry;
        diskType_ = std::get<InfoSectorGeometry>(found).type;
        if (size_ > geometry_.ImageSize()) {
            throw ImageFailure("Образ " + Quoted(path) + " (" + std::to_string(size_) +
                               " байт) больше, чем вмещает его тип диска (" +
                               std::to_string(geometry_.cylinders) + " цилиндров, " +
                               std::to_string(geometry_.sides) + " стороны: " +
                               std::to_string(geometry_.ImageSize()) + " байт).");
        }
    } catch (...) {
        close(fd_);
        throw;
    }
}

TrdImageFile::~TrdImageFile() { close(fd_); }

void TrdImageFile::ReadTrack(int logicalTrack, std::span<std::uint8_t, kTrackSize> into) const {
    const std::size_t got = ReadAt(fd_, into, off_t(logicalTrack) * kTrackSize, path_);
    std::fill(into.begin() + std::ptrdiff_t(got), into.end(), std::uint8_t{0});
}
