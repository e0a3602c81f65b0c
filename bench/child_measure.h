#pragma once

#include <string>
#include <vector>

// One run of a child program: its wall time and peak memory (wait4's ru_maxrss).
struct Measure {
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs argv with its output thrown away and exits the benchmark if it fails (ends otherwise
// than with `expectedExit`). The child gets this environment without the display variables
// (so a companion reports on the console unless `extraEnv` gives it a display), plus
// `extraEnv` ("NAME=value").
Measure RunQuietly(std::vector<std::string> argv, const std::vector<std::string>& extraEnv,
                   int expectedExit = 0);

// Runs of one kind: the median time and the largest peak.
struct Series {
    std::vector<double> seconds;
    long peakKilobytes = 0;

    void Add(const Measure& m);
    double Median();
};
