#pragma once

#include "box_host.h"

// A box of disks on the console, offered whenever the standard input is a terminal: the user
// swaps disks, Enter reads the same disk again, end of input (Ctrl-D) ends the box, and so
// does Ctrl-C, also in the middle of a disk.
class ConsoleBoxHost final : public BoxHost {
public:
    // Whether the standard input is the program's own terminal: without one nobody can end a
    // box.
    static bool Available();

    bool OfferBox(ExitCode code, const std::string& nextImage) override;
    BoxCommand Command() override;
};
