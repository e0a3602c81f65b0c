/*
 * An observer for the floppy tests that ignores every event except two. It keeps the latest
 * geometry report and appends each head convention found, in order.
 */
#pragma once

#include "copy_events.h"

#include <vector>

// Takes a copy's events and keeps only what the floppy tests look at.
class SilentObserver final : public CopyObserver {
public:
    void RateFound(DataRate, DataRate) override {}
    void BlankDisk(DataRate) override {}
    void GeometryFound(const GeometryReport& report) override { geometry = report; }
    // Only the second argument, the convention found, is kept.
    void HeadConventionFound(HeadConvention, HeadConvention found) override {
        conventions.push_back(found);
    }
    void TrackStarted(TrackPosition, int) override {}
    void Retry(TrackPosition, int, bool) override {}
    void BadSectorFound(const BadSector&) override {}
    void TrackDone(const TrackOutcome&) override {}
    void PullFinished(const PullSummary&) override {}
    void PushFinished(const PushSummary&) override {}

    GeometryReport geometry;
    std::vector<HeadConvention> conventions;
};
