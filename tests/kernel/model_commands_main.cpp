// The floppy backend's operations (backend_calls.h) on the driver model instead of the real
// driver, printing the controller commands the model says they make (after what each
// operation printed): the kernel tests compare them, field by field, with what the real
// driver told QEMU's controller for the same operations (run-guest, expect_model_agrees).
//   model_commands LAYOUT OPERATION...
// LAYOUT: trdos (a 40 x 2 TR-DOS disk, head byte 0 on side 1, in an 80-track drive, as in the
// guests) or forty-in-eighty (the same disk recorded by a 40-track drive).
#include "backend_calls.h"
#include "floppy_test_support.h"
#include "test_disk.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2 || (args[0] != "trdos" && args[0] != "forty-in-eighty")) {
        std::fprintf(stderr, "usage: model_commands trdos|forty-in-eighty OPERATION...\n");
        return 1;
    }
    const TestDisk layout{.geometry = {40, 2}, .fortyTracksInEighty = args[0] != "trdos"};
    FloppyDriverModel model{RecordedDisk(TestImage(layout.geometry, 1), layout),
                            {.driveTracks = 80}};
    int result = 0;
    {
        const auto drive = FloppyDriveOver(model);
        result = RunBackendOperations(*drive, {args.begin() + 1, args.end()});
    }
    for (const std::string& command : model.Commands()) {
        std::printf("%s\n", command.c_str());
    }
    return result;
}
