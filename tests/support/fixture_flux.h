#pragma once

#include "emulated_flux_disk.h"
#include "scp_image.h"
#include "track_flux.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The flux files the field's tools made of one random disk (tests/fixtures/flux/), as the tests
// and benchmarks take them.

// A fixture file by its name: its full path.
std::string FixturePath(const std::string& name);

// An SCP file's bytes read; throws std::runtime_error with the reader's reason where it refuses.
ScpImage ReadScpBytes(const std::vector<std::uint8_t>& bytes);

// The same for a file read whole.
ScpImage ReadScpFile(const std::string& path);

// The first revolution of every track of an SCP file, index to index: a disk to turn under a
// head (the emulated board's, a recorded one).
std::map<TrackPlace, TrackFlux> FirstRevolutions(const ScpImage& image);
