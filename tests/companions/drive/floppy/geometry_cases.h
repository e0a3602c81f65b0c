#pragma once

#include <linux/fd.h>

#include <string>
#include <vector>

// Geometries as FDSETPRM gets them, each with what the driver answers: every one the backend
// builds for a drive of that many tracks (accepted, and FDGETPRM reads it back unchanged),
// and the ones past the drive's reach, which the backend counts on the driver to refuse.
// The driver model and the real driver in a QEMU guest run the same rows.
struct GeometryCase {
    std::string name;
    floppy_struct geometry;
    int result; // 0, or -errno
};

std::vector<GeometryCase> GeometryCases(int driveTracks);
