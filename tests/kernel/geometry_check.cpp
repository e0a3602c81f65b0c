/*
 * Feeds each geometry case to the driver with FDSETPRM and, when accepted, reads it back with
 * FDGETPRM; a row passes only if the set answer matches and an accepted geometry comes back
 * unchanged.
 */
#include "geometry_check.h"

#include "block_geometry.h"
#include "driver_call.h"
#include "geometry_cases.h"

#include <cstdio>
#include <unistd.h>

int CheckGeometries(const std::string& device) {
    const int fd = OpenForCheck(device);
    if (fd < 0) {
        return 1;
    }
    // A poll first, as the backend makes: FDGETPRM polls the drive too, and a disk change
    // still pending would make the driver drop the geometry there.
    floppy_drive_params drive{};
    floppy_drive_struct state{};
    if (Ioctl(fd, FDGETDRVPRM, &drive) != 0 || Ioctl(fd, FDPOLLDRVSTAT, &state) != 0) {
        std::printf("FDGETDRVPRM or FDPOLLDRVSTAT failed\n");
        return 1;
    }
    std::printf("drive tracks %d, flags 0x%02lx\n", drive.tracks, state.flags);
    int wrong = 0;
    // The rows depend on the drive's track count, so the list is built only after FDGETDRVPRM has
    // answered.
    for (GeometryCase& row : GeometryCases(drive.tracks)) {
        const int set = Ioctl(fd, FDSETPRM, &row.geometry);
        std::string readBack = "-";
        bool right = set == row.result;
        if (set == 0) {
            floppy_struct got{};
            const int get = Ioctl(fd, FDGETPRM, &got);
            const bool same = get == 0 && SameGeometry(got, row.geometry);
            // readBack shows the FDGETPRM error, "unchanged" or "changed"; it stays "-" when
            // FDSETPRM was refused.
            readBack = get != 0 ? Answer(get) : same ? "unchanged" : "changed";
            right = right && same;
        }
        std::printf("%s: FDSETPRM %s, FDGETPRM %s: %s\n", row.name.c_str(), Answer(set).c_str(),
                    readBack.c_str(), right ? "ok" : ("expected " + Answer(row.result)).c_str());
        // Every row runs even after a wrong one; the count only decides the exit status.
        wrong += right ? 0 : 1;
    }
    close(fd);
    return wrong == 0 ? 0 : 1;
}
