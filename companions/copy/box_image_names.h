#pragma once

#include <string>

// The names a box of disks gives its images, beside the first and numbered from its name:
// disk.trd, then disk-002.trd, disk-003.trd, ...; an .scl first image gives .scl names, in
// the letter case it was given. A first name that ends in a number (game-005.trd, or
// disk-0042.trd) goes on from it in its width (game-006.trd, disk-0043.trd). Where a numbered
// name would be longer than the folder allows (for a .trd image, with its list of unreadable
// sectors, NAME.trd.unread), the name before the number is cut short to fit.
struct BoxImageName {
    int number = 2;
    std::string path;
};

// The first name from `number` on (numbers below the first's own are skipped) that nothing
// has taken: an existing file, link or folder is never replaced.
BoxImageName NextFreeBoxImage(const std::string& firstImage, int number);

// The number the first image's name counts as: 1 unless it ends in "-NNN".
int FirstBoxNumber(const std::string& firstImage);

// An image's file name as the box shows it, through the filter for outside text
// (shown_outside_text.h): the name comes from the user's path.
std::string ShownImageName(const std::string& imagePath);
