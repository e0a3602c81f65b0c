/*
 * Runs a list of operation words against a Drive and prints one line per result. Each word's name
 * picks a Drive call and its comma-separated numbers give that call's arguments. RunBackendCalls
 * opens drive A and hands it to RunBackendOperations. That function stops at the first word it
 * does not understand and calls Finish only after every word has run. Any std::exception thrown
 * along the way becomes a "failed: ..." line and exit code 1.
 */
#include "backend_calls.h"

#include "floppy_drive.h"
#include "track_layout.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace {

// Splits on commas, so "3,0,3,0,2" gives {3, 0, 3, 0, 2}; std::stoi throws on a piece that is not
// a number, and RunBackendOperations reports that as a failure.
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    std::istringstream in(text);
    std::string number;
    while (std::getline(in, number, ',')) {
        numbers.push_back(std::stoi(number));
    }
    return numbers;
}

// Rate codes 0, 1 and 2 select 250, 300 and 500 kbit/s, in that order.
DataRate RateOf(int code) {
    constexpr DataRate kRates[] = {DataRate::Kbps250, DataRate::Kbps300, DataRate::Kbps500};
    return kRates[code];
}

int Good(const std::array<SectorStatus, kSectorsPerTrack>& status) {
    int good = 0;
    for (SectorStatus sector : status) {
        good += sector == SectorStatus::Ok ? 1 : 0;
    }
    return good;
}

// One operation; false when the word is not one of them.
bool Run(Drive& drive, const std::string& word) {
    const auto colon = word.find(':');
    const std::string name = word.substr(0, colon);
    // A word with no colon gets no numbers, so only "recalibrate" can match it; each branch below
    // also requires its exact count of numbers, and a known name with the wrong count falls
    // through to "no such operation".
    const std::vector<int> n = colon == std::string::npos ? std::vector<int>{}
                                                          : Numbers(word.substr(colon + 1));
    if (name == "read" && n.size() == 5) {
        const TrackData track = drive.ReadTrack({n[0], n[1], n[2], n[3]}, RateOf(n[4]));
        std::printf("%s: %d/16 good\n", word.c_str(), Good(track.status));
    } else if (name == "write" && n.size() == 5) {
        // Byte i is i * 7 + PC, cut to 8 bits, so cylinder 3 writes 3, 10, 17, ... and each
        // cylinder's data can be told apart in a later read.
        std::array<std::uint8_t, kTrackSize> data{};
        for (std::size_t i = 0; i < data.size(); ++i) {
            data[i] = std::uint8_t(i * 7 + n[0]);
        }
        const auto status = drive.WriteTrack({n[0], n[1], n[2], n[3]}, RateOf(n[4]), data);
        std::printf("%s: %d/16 written\n", word.c_str(), Good(status));
    } else if (name == "format" && n.size() == 6) {
        std::vector<SectorId> headers;
        // An INTERLEAVE of 2 selects 2:1 and any other value 1:1; every header carries the given
        // IDC and IDH with the sector number taken in physical order.
        for (int sector : PhysicalSectorOrder(n[5] == 2 ? Interleave::TwoToOne
                                                        : Interleave::OneToOne)) {
            headers.push_back({n[2], n[3], sector});
        }
        drive.FormatTrack(n[0], n[1], RateOf(n[4]), headers);
        std::printf("%s: formatted\n", word.c_str());
    } else if (name == "header" && n.size() == 3) {
        const auto found = drive.FindSectorHeader(n[0], n[1], RateOf(n[2]));
        std::printf("%s: %s\n", word.c_str(),
                    found ? ("C=" + std::to_string(found->cylinder) + " H=" +
                             std::to_string(found->head)).c_str()
                          : "none");
    } else if (name == "other" && n.size() == 2) {
        const auto found = drive.FindOtherFormat(n[0], n[1]);
        std::printf("%s: %s\n", word.c_str(),
                    found ? (std::to_string(found->sectorsPerTrack) + " x " +
                             std::to_string(found->sectorSize) + " at " +
                             std::to_string(KbitPerSecond(found->rate)))
                                .c_str()
                          : "none");
    } else if (name == "recalibrate" && n.empty()) {
        drive.Recalibrate();
        std::printf("%s: done\n", word.c_str());
    } else {
        std::printf("%s: no such operation\n", word.c_str());
        return false;
    }
    return true;
}

} // namespace

int RunBackendOperations(Drive& drive, const std::vector<std::string>& operations) {
    try {
        for (const std::string& word : operations) {
            if (!Run(drive, word)) {
                return 1;
            }
        }
        // Finish runs only after every word succeeded, so a word that is not understood returns 1
        // without it.
        drive.Finish();
        return 0;
    } catch (const std::exception& failure) {
        std::printf("failed: %s\n", failure.what());
        return 1;
    }
}

int RunBackendCalls(const std::vector<std::string>& operations) {
    try {
        // A failure to open drive A is reported the same way as a failed call: a "failed:" line
        // and 1.
        const auto drive = OpenFloppyDrive(DriveLetter::A);
        return RunBackendOperations(*drive, operations);
    } catch (const std::exception& failure) {
        std::printf("failed: %s\n", failure.what());
        return 1;
    }
}
