#pragma once

#include "head_convention.h"
#include "trdos_geometry.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// NAME.trd.unread, the list a pull leaves beside NAME.trd when some sectors stayed
// unreadable, so that the next pull into the same image reads only those. A short text file:
//
//   trd-unread 1 image-size=655360 image-fnv1a64=8c1f0e9a3b2d4c5e side1-heads=0
//   7 5
//   41 16
//
// The header names the format and its version, then the size and the FNV-1a 64 hash of the
// image the list belongs to (so a list beside an image it no longer describes, after an edit,
// another disk or a crash between the two files, is never trusted), and the head bytes side 1
// was found with ("0", "1", "0,1", or "-" when none). Then one line per unreadable sector:
// its logical track (cylinder * 2 + side on two-sided disks) and its number 1..16, ascending;
// at least one, as a pull that read every sector removes its list.

// A sector of a .trd image.
struct ImageSector {
    int logicalTrack = 0;
    int sector = 1;
    auto operator<=>(const ImageSector&) const = default;
};

struct UnreadSidecar {
    std::size_t imageSize = 0;
    std::uint64_t imageFingerprint = 0;
    std::vector<HeadConvention> side1Conventions;
    std::vector<ImageSector> sectors; // ascending, each once
};

// The largest image a list may describe: 128 cylinders, 2 sides.
inline constexpr std::size_t kLargestListedImage = std::size_t(128) * 2 * kTrackSize;

// The list's name beside the image the user named (beside a symbolic link, not its target).
std::string UnreadSidecarPath(const std::string& imagePath);

std::uint64_t ImageFingerprint(std::span<const std::uint8_t> image);

std::string FormatUnreadSidecar(const UnreadSidecar& sidecar);

// What is wrong with a list's text, in words for the user (Russian).
struct SidecarTextProblem {
    std::string reason;
};

std::variant<UnreadSidecar, SidecarTextProblem> ParseUnreadSidecar(std::string_view text);
