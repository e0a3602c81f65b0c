// The floppy backend's calls on the real Linux floppy driver, one by one, each answer printed:
// the guest program of the QEMU tests (run-guest). Exits 0 when every answer was the expected
// one.
#include "backend_calls.h"
#include "disk_changer.h"
#include "drive_state_check.h"
#include "error_limits_check.h"
#include "exclusive_hold.h"
#include "geometry_check.h"
#include "on_terminal.h"

#include <cstdio>
#include <string>
#include <vector>

// Picks the check by the first word and the exact argument count; any other shape, no arguments
// included, falls through to the usage text and exit status 1.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "geometries") {
        return CheckGeometries(args[1]);
    }
    if (args.size() == 4 && args[0] == "drive-states") {
        return CheckDriveStates(args[1], args[2], args[3]);
    }
    if (args.size() == 3 && args[0] == "change-disk") {
        // args[1] is the direction and args[2] the changer's serial line; Ask's success becomes 0
        // and its failure 1.
        return DiskChanger(args[2]).Ask(args[1]) ? 0 : 1;
    }
    if (args.size() >= 3 && args[0] == "hold") {
        // Everything after the device is the program and its arguments, passed on whole to run
        // while the drive is held.
        return RunWhileHeld(args[1], {args.begin() + 2, args.end()});
    }
    if (args.size() == 2 && args[0] == "error-limits") {
        return PrintErrorLimits(args[1]);
    }
    if (args.size() == 2 && args[0] == "failing-read") {
        return FailingRead(args[1]);
    }
    if (args.size() >= 3 && args[0] == "on-terminal") {
        // args[1] is the file that gets a copy of the terminal's output; the rest is the program
        // line.
        return RunOnTerminal(args[1], {args.begin() + 2, args.end()});
    }
    if (args.size() >= 2 && args[0] == "backend") {
        // Every word after "backend" is handed over as the list of operations.
        return RunBackendCalls({args.begin() + 1, args.end()});
    }
    std::fprintf(stderr,
                 "usage: driver_calls geometries DEVICE\n"
                 "       driver_calls drive-states CASE DEVICE CHANGER-LINE\n"
                 "       driver_calls change-disk remove|insert CHANGER-LINE\n"
                 "       driver_calls hold DEVICE PROGRAM [ARGUMENT...]\n"
                 "       driver_calls error-limits DEVICE\n"
                 "       driver_calls failing-read DEVICE\n"
                 "       driver_calls on-terminal OUTPUT PROGRAM [ARGUMENT...]\n"
                 "       driver_calls backend OPERATION... (backend_calls.h)\n");
    return 1;
}
