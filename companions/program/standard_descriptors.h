#pragma once

// Makes sure descriptors 0, 1 and 2 are open, on /dev/null where they are not. A program
// started with one of them closed (by a launcher, cron, `>&-`) would otherwise hand that
// number to the first file it opens, and its progress lines would go into the image.
// Called first thing in main, before anything else opens a file.
void OpenClosedStandardDescriptors();
