#pragma once

#include "track_flux.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A SuperCard Pro flux file (.scp): the flux of up to 168 tracks, track i = cylinder * 2 + head,
// each as one or more revolutions from an index pulse to the next.
inline constexpr int kScpTracks = 168;

// The flux is counted in ticks of 25 ns, at resolution 0.
inline constexpr std::uint32_t kScpTicksPerSecond = 40'000'000;

// The header's flag bits (byte 8).
inline constexpr std::uint8_t kScpIndexCued = 0x01;   // each track's flux starts at an index
inline constexpr std::uint8_t kScp96Tpi = 0x02;       // the drive steps 80 tracks, not 40
inline constexpr std::uint8_t kScp360Rpm = 0x04;      // the drive turns at 360 rpm, not 300
inline constexpr std::uint8_t kScpNormalised = 0x08;  // flux smoothed to compress better
inline constexpr std::uint8_t kScpReadWrite = 0x10;   // padded tracks, no checksum
inline constexpr std::uint8_t kScpFooter = 0x20;      // an extension footer ends the file
inline constexpr std::uint8_t kScpExtended = 0x40;    // tape or hard disk, not a floppy
inline constexpr std::uint8_t kScpFluxCreator = 0x80; // made by other hardware than the SCP's
// The flags that describe the drive and the flux rather than the file's own layout.
inline constexpr std::uint8_t kScpDriveFlags = kScp96Tpi | kScp360Rpm | kScpNormalised;

// The disk type (byte 4): high nibble the maker, low nibble the kind; 0x80 is "other".
inline constexpr std::uint8_t kScpDiskTypeOther = 0x80;

// The extension footer's facts this program keeps.
struct ScpFooter {
    std::string application{}; // as stored (UTF-8); show it only through Quoted()
    std::int64_t created = 0;  // Unix seconds, UTC
    std::int64_t modified = 0;
};

// How the file that was read was laid out. The writer lays out its own and ignores these.
struct ScpFileFacts {
    std::uint8_t version = 0;     // (major << 4) | minor of the software; 0 when a footer says it
    std::uint8_t revolutions = 0; // revolution entries in each track's header
    std::uint8_t startTrack = 0;
    std::uint8_t endTrack = 0;
    std::uint8_t heads = 0;      // 0 both sides, 1 side 0 only, 2 side 1 only
    std::uint8_t resolution = 0; // ticks of 25 ns x (resolution + 1); the tracks are in 25 ns
    std::uint32_t checksum = 0;  // as stored
    std::optional<ScpFooter> footer{};
    // What the reader forgave in the file, in words for the user (Russian); none for a sound file.
    std::vector<std::string> warnings{};
};

struct ScpImage {
    std::uint8_t diskType = kScpDiskTypeOther;
    // As read. The writer keeps the drive's bits (kScpDriveFlags) and sets the others itself.
    std::uint8_t flags = kScp96Tpi;
    // Index-cued: each present track's first index at 0, n revolutions and n + 1 indexes. The
    // reader gives 40 MHz ticks (25 ns) whatever the file's resolution.
    std::array<std::optional<TrackFlux>, kScpTracks> tracks;
    ScpFileFacts file; // filled by the reader
};
