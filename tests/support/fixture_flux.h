#pragma once

#include "emulated_flux_disk.h"
#include "scp_image.h"
#include "track_flux.h"

#include <map>
#include <string>

// The flux files the field's tools made of one random disk (tests/fixtures/flux/), as the tests
// and benchmarks take them.

// A fixture file by its name: its full path.
std::string FixturePath(const std::string& name);

// An SCP file read whole; throws std::runtime_error with the reader's reason where it refuses.
ScpImage ReadScpFile(const std::string& path);

// The first revolution of every track of an SCP file, index to index: a disk to turn under a
// head (the emulated board's, a recorded one).
std::map<TrackPlace, TrackFlux> FirstRevolutions(const ScpImage& image);
