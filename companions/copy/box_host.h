#pragma once

#include "copy_events.h"

#include <stop_token>
#include <string>

// What the user tells a box of disks while it waits for the next disk.
enum class BoxCommand {
    None,
    ReadSameDisk, // read the disk in the drive although it looks like the one read last
    End,          // the box is done
};

// Whoever lets the user drive a box of disks (disk_box.h): the console, the progress window.
// Called on the copy's thread.
class BoxHost {
public:
    virtual ~BoxHost() = default;

    // After a first pull that made an image (`code` Done or Incomplete): whether the user
    // wants the next disks read, the first of them into `nextImage` (a file name). May wait
    // for the answer.
    virtual bool OfferBox(ExitCode code, const std::string& nextImage) = 0;
    // Polled while the box waits for a disk; None most of the time.
    virtual BoxCommand Command() = 0;
    // A disk is about to be read: `stop` stops that disk alone, its image not written, and the
    // box waits for the next one, for a host that lets the user do so. The program's cancel
    // (Ctrl-C on the console) stops the disk and ends the box.
    virtual void ReadingDisk(std::stop_source /*stop*/) {}
};
