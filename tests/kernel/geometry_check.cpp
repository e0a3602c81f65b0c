#include "geometry_check.h"

#include "driver_call.h"
#include "geometry_cases.h"

#include <cerrno>
#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int Call(int fd, unsigned long request, void* argument) {
    return ioctl(fd, request, argument) < 0 ? -errno : 0;
}

} // namespace

int CheckGeometries(const std::string& device) {
    const int fd = OpenLikeTheBackend(device);
    if (fd < 0) {
        std::printf("open %s: %s\n", device.c_str(), Answer(fd).c_str());
        return 1;
    }
    floppy_drive_params drive{};
    floppy_drive_struct state{};
    if (Call(fd, FDGETDRVPRM, &drive) != 0 || Call(fd, FDPOLLDRVSTAT, &state) != 0) {
        std::printf("FDGETDRVPRM or FDPOLLDRVSTAT failed\n");
        return 1;
    }
    std::printf("drive tracks %d, flags 0x%02lx\n", drive.tracks, state.flags);
    int wrong = 0;
    for (GeometryCase& row : GeometryCases(drive.tracks)) {
        const int set = Call(fd, FDSETPRM, &row.geometry);
        std::string readBack = "-";
        bool right = set == row.result;
        if (set == 0) {
            floppy_struct got{};
            const int get = Call(fd, FDGETPRM, &got);
            const bool same = get == 0 && SameGeometry(got, row.geometry);
            readBack = get != 0 ? Answer(get) : same ? "unchanged" : "changed";
            right = right && same;
        }
        std::printf("%s: FDSETPRM %s, FDGETPRM %s: %s\n", row.name.c_str(), Answer(set).c_str(),
                    readBack.c_str(), right ? "ok" : ("expected " + Answer(row.result)).c_str());
        wrong += right ? 0 : 1;
    }
    close(fd);
    return wrong == 0 ? 0 : 1;
}
