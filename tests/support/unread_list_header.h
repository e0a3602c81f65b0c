#pragma once

#include "unread_sidecar.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The first line of NAME.trd.unread as it must read for this image, written out here by hand
// so the tests hold the format to its documented text.
inline std::string UnreadListHeader(const std::vector<std::uint8_t>& image,
                                    const std::string& side1Heads = "0") {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(ImageFingerprint(image)));
    return "trd-unread 1 image-size=" + std::to_string(image.size()) + " image-fnv1a64=" + hash +
           " side1-heads=" + side1Heads + "\n";
}
