#pragma once

#include "copy_events.h"

#include <vector>

// Takes a copy's events and keeps only what the floppy tests look at.
class SilentObserver final : public CopyObserver {
public:
    void GeometryFound(const GeometryReport& report) override { geometry = report; }
    void HeadConventionFound(HeadConvention, HeadConvention found) override {
        conventions.push_back(found);
    }

    GeometryReport geometry;
    std::vector<HeadConvention> conventions;
};
