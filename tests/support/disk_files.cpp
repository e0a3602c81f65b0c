/*
 * Builds disk images and SCL archives byte by byte for tests, and reads a built image's catalogue
 * back through the library. TrdWithFiles writes one 16-byte catalogue entry per file from offset 0
 * and fills each file's sectors with a pattern. It then sets the disk-info fields at kInfo and
 * applies the patches last, so a patch can overwrite anything written before it. SclWithFiles
 * writes the header, the entries, the data and a trailing byte sum, in that order.
 */
#include "disk_files.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

std::size_t EntryOffset(int index) {
    return std::size_t(index) * 16;
}

std::vector<std::uint8_t> TrdWithFiles(const DiskFiles& disk) {
    std::vector<std::uint8_t> trd(disk.geometry.ImageSize(), 0);
    // next is where the following file starts when it gives no at; end is one past the highest
    // sector used. Both start at 16, the first sector after track 0.
    int next = 16;
    int end = 16;
    int deleted = 0;
    for (std::size_t index = 0; index < disk.files.size(); ++index) {
        const DiskFile& file = disk.files[index];
        const int first = file.at.value_or(next);
        std::uint8_t* entry = &trd[EntryOffset(int(index))];
        std::fill_n(entry, 8, std::uint8_t(' '));
        // A name longer than 8 characters runs into the type byte; a shorter one keeps the blank
        // padding.
        std::copy(file.name.begin(), file.name.end(), entry);
        if (file.deleted) {
            // Only the first name byte changes, so the rest of a deleted file's name is kept.
            entry[0] = 0x01;
            ++deleted;
        }
        entry[8] = std::uint8_t(file.type);
        entry[9] = std::uint8_t(file.param1);
        entry[10] = std::uint8_t(file.param1 >> 8);
        entry[11] = std::uint8_t(file.param2);
        entry[12] = std::uint8_t(file.param2 >> 8);
        entry[13] = std::uint8_t(file.sectors);
        // The start is stored as sector, then track: at = 35 gives 3 and 2.
        entry[14] = std::uint8_t(first % 16);
        entry[15] = std::uint8_t(first / 16);
        for (int s = 0; s < file.sectors; ++s) {
            const std::size_t at = std::size_t(first + s) * 256;
            // The bound keeps a file placed past the end of the image from writing outside it; its
            // catalogue entry is still written.
            for (std::size_t j = 0; j < 256 && at + j < trd.size(); ++j)
                trd[at + j] = std::uint8_t(index * 37 + std::size_t(s) * 11 + j);
        }
        if (file.autostart) {
            // The marker goes param1 bytes past the start of the file's first sector and may run
            // on into the sectors that follow.
            const std::size_t tail = std::size_t(first) * 256 + file.param1;
            trd[tail] = 0x80;
            trd[tail + 1] = 0xAA;
            trd[tail + 2] = std::uint8_t(*file.autostart);
            trd[tail + 3] = std::uint8_t(*file.autostart >> 8);
        }
        // A later file without at follows this one, even when this one was placed with at.
        next = first + file.sectors;
        end = std::max(end, next);
    }
    // Free sectors run from end to the end of the last track and are never negative: with Tracks()
    // = 160 and end = 20, free is 2540.
    const int free = std::max(0, disk.geometry.Tracks() * 16 - end);
    trd[kInfo + 0xE1] = std::uint8_t(end % 16);
    trd[kInfo + 0xE2] = std::uint8_t(end / 16);
    trd[kInfo + 0xE3] = disk.diskType;
    trd[kInfo + 0xE4] = std::uint8_t(disk.files.size());
    trd[kInfo + 0xE5] = std::uint8_t(free);
    trd[kInfo + 0xE6] = std::uint8_t(free >> 8);
    trd[kInfo + 0xE7] = 0x10;
    std::fill_n(&trd[kInfo + 0xEA], 9, std::uint8_t(' '));
    trd[kInfo + 0xF4] = std::uint8_t(deleted);
    std::fill_n(&trd[kInfo + 0xF5], 8, std::uint8_t(' '));
    std::copy(disk.label.begin(), disk.label.end(), &trd[kInfo + 0xF5]);
    for (const auto& [offset, byte] : disk.patches)
        trd.at(offset) = byte;
    return trd;
}

Catalogue CatalogueOf(const std::vector<std::uint8_t>& trd) {
    // Only the first track is passed to ReadCatalogue, with every sector flagged as read; an
    // unreadable result becomes an exception carrying its reason.
    const auto reading = ReadCatalogue(std::span(trd).first<kTrackSize>(), SectorsRead().set());
    if (const auto* unreadable = std::get_if<CatalogueUnreadable>(&reading))
        throw std::runtime_error(unreadable->reason);
    return std::get<Catalogue>(reading);
}

std::vector<std::uint8_t> SclWithFiles(const std::vector<DiskFile>& files) {
    std::vector<std::uint8_t> scl{'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R',
                                  std::uint8_t(files.size())};
    for (const DiskFile& file : files) {
        std::string name = file.name;
        // resize pads a short name with blanks and cuts a long one to 8 characters.
        name.resize(8, ' ');
        scl.insert(scl.end(), name.begin(), name.end());
        scl.push_back(std::uint8_t(file.type));
        for (std::uint16_t param : {file.param1, file.param2}) {
            scl.push_back(std::uint8_t(param));
            scl.push_back(std::uint8_t(param >> 8));
        }
        scl.push_back(std::uint8_t(file.sectors));
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        for (int s = 0; s < files[i].sectors; ++s)
            for (int j = 0; j < kSectorSize; ++j)
                scl.push_back(std::uint8_t(i * 31 + std::size_t(s) * 7 + std::size_t(j)));
    std::uint32_t sum = 0;
    // The checksum adds up every byte before it, header included, and is stored as 4 bytes, low
    // byte first.
    for (std::uint8_t byte : scl)
        sum += byte;
    for (int shift = 0; shift < 32; shift += 8)
        scl.push_back(std::uint8_t(sum >> shift));
    return scl;
}
