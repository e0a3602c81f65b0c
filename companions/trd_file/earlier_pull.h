#pragma once

#include "unread_sidecar.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

// What an earlier pull left at the target: its image, and the list of the sectors it could
// not read (unread_sidecar.h), which belongs to exactly that image.
struct EarlierPull {
    std::vector<std::uint8_t> image;
    UnreadSidecar unread;

    bool WasRead(int logicalTrack, int sector) const;
};

// No list beside the target: nothing to continue.
struct NoEarlierPull {};

// A list is there but can't be used: why, in words for the user (Russian).
struct EarlierPullUnusable {
    std::string reason;
};

using EarlierPullLookup = std::variant<NoEarlierPull, EarlierPull, EarlierPullUnusable>;

// Looks beside the image the user named for its list, and reads both when the list is
// well-formed and describes that image, byte for byte. Never blocks on a target that is not a
// regular file, and throws nothing: whatever is wrong makes the pull an ordinary one.
EarlierPullLookup FindEarlierPull(const std::string& imagePath);

// After an image was committed: writes its list beside it atomically (a temporary file renamed
// over the old list) when sectors stayed unreadable, and removes an old list when none did.
// The list names `image`, the bytes just committed, not whatever lies under the name by now.
// Throws ImageFailure when the list can't be written.
void UpdateUnreadSidecar(const std::string& imagePath, std::span<const std::uint8_t> image,
                         std::vector<ImageSector> unread,
                         const std::vector<HeadConvention>& side1Conventions);
