#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

// What the floppy driver told the controller, from QEMU's trace of the register writes
// (`-trace fdc_ioport_write`): the bytes written to the FIFO grouped into the controller's
// commands (82077AA / uPD765A command tables), with their fields, and the register writes
// around them that matter: the data rate (CCR 0x3F7, DSR 0x3F4), a controller reset (DOR
// 0x3F2 with its reset bit clear, or DSR with its software-reset bit), and the drive select
// and motors (DOR). The guest's step marks (a byte written to the parallel port's data
// register, `parallel_ioport_write`) say which step each command belongs to.
struct ControllerEvent {
    int step = 0;     // the last mark before it, 0 before the first
    std::string name; // READ-DATA, SEEK, RESET, DATA-RATE, ...
    std::vector<std::pair<std::string, int>> fields;
    bool complete = true; // false: a reset or the trace's end cut the command short

    // "STEP NAME field=value ...", one line per event, values in decimal, as fdc_trace
    // prints them for the kernel tests' checks.
    std::string Line() const;
};

// Reads the trace's lines (other events and text are skipped).
std::vector<ControllerEvent> DecodeControllerTrace(std::istream& trace);
