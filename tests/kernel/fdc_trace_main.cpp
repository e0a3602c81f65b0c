// Prints what the floppy driver told the controller in a QEMU trace (controller_trace.h), one
// command or register event a line, for the kernel tests' checks (run-guest).
#include "controller_trace.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fdc_trace QEMU-TRACE-FILE\n");
        return 1;
    }
    std::ifstream trace(argv[1]);
    if (!trace) {
        std::fprintf(stderr, "fdc_trace: can't read %s\n", argv[1]);
        return 1;
    }
    for (const ControllerEvent& event : DecodeControllerTrace(trace)) {
        std::printf("%s\n", event.Line().c_str());
    }
    return 0;
}
