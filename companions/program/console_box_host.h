#pragma once

#include "box_host.h"

// A box of disks on the console, offered to a person at the program's terminal: the user
// swaps disks, Enter reads the same disk again, end of input (Ctrl-D) ends the box, and so
// does Ctrl-C, also in the middle of a disk.
class ConsoleBoxHost final : public BoxHost {
public:
    // Whether the standard input and output are the terminal the program runs in the
    // foreground of: without one nobody sees the box wait or can end it.
    static bool Available();

    bool OfferBox(ExitCode code, const std::string& nextImage) override;
    BoxCommand Command() override;
};
