#include "trd_image_file.h"

#include "copy_failure.h"
#include "disk_info_sector.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace {

std::string Quoted(const std::string& path) { return "«" + path + "»"; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

void ReadWhole(int fd, std::span<std::uint8_t> into, const std::string& path) {
    std::size_t done = 0;
    while (done < into.size()) {
        const ssize_t got = read(fd, into.data() + done, into.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw ImageFailure("Файл образа " + Quoted(path) + " не читается: " +
                               (got < 0 ? std::strerror(errno) : "файл укоротился при чтении"));
        }
        done += std::size_t(got);
    }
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

} // namespace

TrdImage LoadTrdImage(const std::string& path) {
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT) {
            throw ImageFailure("Файл образа " + Quoted(path) + " не найден.");
        }
        if (errno == EACCES) {
            throw ImageFailure("Нет прав на чтение файла образа " + Quoted(path) +
                               ": измените права на файл или выберите другой.");
        }
        throw ImageFailure("Файл образа " + Quoted(path) +
                           " не открывается: " + std::strerror(errno));
    }
    struct stat info {};
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw ImageFailure(Quoted(path) + " — не обычный файл. Укажите файл образа .trd.");
    }
    const std::size_t size = std::size_t(info.st_size);
    CheckSize(size, path);

    std::vector<std::uint8_t> bytes(size);
    ReadWhole(file.Get(), bytes, path);
    const auto info_sector = ReadInfoSector(
        std::span<const std::uint8_t, kSectorSize>(bytes.data() + kInfoSectorOffset, kSectorSize));
    if (const auto* problem = std::get_if<InfoSectorProblem>(&info_sector)) {
        throw ImageFailure("Образ " + Quoted(path) + " не годится для записи: " +
                           problem->reason + ".");
    }
    const auto& found = std::get<InfoSectorGeometry>(info_sector);
    if (size > found.geometry.ImageSize()) {
        throw ImageFailure("Образ " + Quoted(path) + " (" + std::to_string(size) +
                           " байт) больше, чем вмещает его тип диска (" +
                           std::to_string(found.geometry.cylinders) + " цилиндров, " +
                           std::to_string(found.geometry.sides) + " стороны: " +
                           std::to_string(found.geometry.ImageSize()) + " байт).");
    }
    bytes.resize(found.geometry.ImageSize(), 0);
    return TrdImage{found.geometry, found.type, size, std::move(bytes)};
}
