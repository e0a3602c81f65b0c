// Worn copies of the random disk's flux: the field's files (Greaseweazle's two revolutions,
// FluxEngine's one), turned for more revolutions and damaged in each one on its own, every
// track. For each copy the sectors the field's way recovers (the first sighting whose CRC
// holds) against ours (CombineSightings: clean, combined, mended), with the rest weak or
// unreadable; none may be wrong, and ours may never be fewer. The time measured is that of
// combining every sector of a track from its decoded sightings; the table follows.
#include "file_bytes.h"
#include "first_clean_sighting.h"
#include "fixture_flux.h"
#include "flux_damage.h"
#include "mfm_decoder.h"
#include "sector_combiner.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kTracks = 160;
constexpr int kSectors = 16;
constexpr std::uint32_t kRate = 250'000;

const ScpImage& Fixture(const char* file) {
    static std::map<std::string, ScpImage> read;
    if (!read.contains(file))
        read.emplace(file, ReadScpFile(FixturePath(file)));
    return read.at(file);
}

std::vector<std::uint8_t> ImageSector(int track, int sector) {
    static const std::vector<std::uint8_t> image = ReadFileBytes(FixturePath("random-disk.trd"));
    const auto start = image.begin() + (track * kSectors + sector - 1) * 256;
    return {start, start + 256};
}

MfmSectorId TrdosId(int track, int sector) {
    return {std::uint8_t(track / 2), 0, std::uint8_t(sector), 1};
}

// A number from a track, sector and revolution, the same in every run.
std::uint64_t Seed(int track, int sector, int revolution, std::uint64_t salt) {
    std::uint64_t z =
        (std::uint64_t(track) << 32 | std::uint64_t(sector) << 16 | std::uint64_t(revolution)) *
            0x9E3779B97F4A7C15ull +
        salt;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    return z ^ (z >> 31);
}

struct Placed {
    const TrackFlux& flux;
    const MfmTrackReading& clean; // the undamaged capture's records
    int track;
};

RecordCells FieldCells(const SectorSighting& sighting, const TrackFlux& flux) {
    return {sighting.dataTicks, double(flux.ticksPerSecond) / (2.0 * kRate)};
}

// Damage to every data field of a capture, each sighting of each sector on its own.
using FieldDamage =
    std::function<TrackFlux(const TrackFlux&, RecordCells field, const SectorSighting&, int track)>;

TrackFlux EveryField(Placed placed, const FieldDamage& damage) {
    TrackFlux flux = placed.flux;
    for (const SectorSighting& sighting : placed.clean.sectors)
        if (sighting.dataMark != DataMark::None && sighting.revolution >= 0)
            flux = damage(flux, FieldCells(sighting, placed.flux), sighting, placed.track);
    return flux;
}

// A weak spot of `bytes` bytes in every data field, somewhere else in every revolution.
TrackFlux WeakSpotsEverywhere(Placed placed, std::size_t bytes, std::uint64_t salt) {
    return EveryField(
        placed, [&](const TrackFlux& flux, RecordCells field, const SectorSighting& s, int track) {
            const std::uint64_t seed = Seed(track, s.id.sector, s.revolution, salt);
            return WithWeakBytes(flux, field, seed % (256 - bytes), bytes, seed);
        });
}

// A weak spot at the same bytes of each revolution, reading differently each time: every
// fourth sector, as a copy protection's weak sector.
TrackFlux WeakSectors(Placed placed) {
    return EveryField(
        placed, [](const TrackFlux& flux, RecordCells field, const SectorSighting& s, int track) {
            if (s.id.sector % 4 != 0)
                return flux;
            return WithWeakBytes(flux, field, 120, 24, Seed(track, s.id.sector, s.revolution, 3));
        });
}

// The same bits written wrong in every revolution of every fourth sector.
TrackFlux FlippedInEveryRevolution(Placed placed, std::vector<std::size_t> bits) {
    return EveryField(
        placed, [&](const TrackFlux& flux, RecordCells field, const SectorSighting& s, int track) {
            if ((s.id.sector + track) % 4 != 0)
                return flux;
            return WithDataBitsFlipped(flux, field, s.data, s.recordedCrc, 0xFB, bits);
        });
}

// One transition 0.6 cells late somewhere in every data field.
TrackFlux MovedTransitions(Placed placed) {
    return EveryField(
        placed, [](const TrackFlux& flux, RecordCells field, const SectorSighting& s, int track) {
            return WithTransitionMoved(flux, field,
                                       Seed(track, s.id.sector, s.revolution, 5) % 2048, 0.6);
        });
}

TrackFlux Jitter(const TrackFlux& flux, double cells, int track) {
    return Jittered(flux, cells * double(flux.ticksPerSecond) / (2.0 * kRate),
                    std::uint64_t(track) + 1);
}

struct FluxFile {
    const char* name;
    const char* shortName;
    int revolutions;
};

constexpr FluxFile kGw{"random-disk.gw.scp", "gw", 2};
constexpr FluxFile kFe{"random-disk.fluxengine.scp", "fe", 1};

struct Copy {
    const char* name;
    FluxFile file;
    int revolutions; // the file's turned again as many times as it takes
    std::function<TrackFlux(Placed)> damage;
};

const std::vector<Copy>& Copies() {
    static const std::vector<Copy> copies{
        {"jitter 0.11 cell", kFe, 1, [](Placed p) { return Jitter(p.flux, 0.11, p.track); }},
        {"jitter 0.125 cell", kFe, 1, [](Placed p) { return Jitter(p.flux, 0.125, p.track); }},
        {"jitter 0.125 cell", kGw, 2, [](Placed p) { return Jitter(p.flux, 0.125, p.track); }},
        {"jitter 0.14 cell", kFe, 3, [](Placed p) { return Jitter(p.flux, 0.14, p.track); }},
        {"jitter 0.14 cell", kFe, 5, [](Placed p) { return Jitter(p.flux, 0.14, p.track); }},
        {"3% slow, 2% wander, jitter 0.12", kGw, 4,
         [](Placed p) { return AtSpeed(Jitter(p.flux, 0.12, p.track), 0.03, 0.02); }},
        {"weak 16 bytes, each rev elsewhere", kGw, 2,
         [](Placed p) { return WeakSpotsEverywhere(p, 16, 1); }},
        {"weak 16 bytes, each rev elsewhere", kFe, 3,
         [](Placed p) { return WeakSpotsEverywhere(p, 16, 2); }},
        {"weak 40 bytes, each rev elsewhere", kGw, 4,
         [](Placed p) { return WeakSpotsEverywhere(p, 40, 3); }},
        {"weak sector (1 in 4), same bytes", kGw, 4, [](Placed p) { return WeakSectors(p); }},
        {"1 bit wrong on disk (1 in 4)", kGw, 2,
         [](Placed p) { return FlippedInEveryRevolution(p, {1000}); }},
        {"2 bits wrong on disk (1 in 4)", kGw, 2,
         [](Placed p) {
             return FlippedInEveryRevolution(p, {7, 1500});
         }},
        {"a transition 0.6 cell late", kFe, 1, [](Placed p) { return MovedTransitions(p); }},
        {"a transition late, jitter 0.1", kFe, 2,
         [](Placed p) { return Jitter(MovedTransitions(p), 0.1, p.track); }},
        {"weak 16 bytes elsewhere, jitter 0.12", kGw, 4,
         [](Placed p) { return Jitter(WeakSpotsEverywhere(p, 16, 4), 0.12, p.track); }},
    };
    return copies;
}

// Every track of a copy decoded: each sector's sightings.
using DecodedCopy = std::vector<std::vector<std::vector<SectorSighting>>>;

DecodedCopy Decode(const Copy& copy) {
    const ScpImage& file = Fixture(copy.file.name);
    DecodedCopy decoded(kTracks);
    for (int track = 0; track < kTracks; ++track) {
        const TrackFlux turned =
            Repeated(*file.tracks[std::size_t(track)], copy.revolutions / copy.file.revolutions);
        const MfmTrackReading clean = DecodeMfm(turned, kRate);
        const std::vector<MfmTrackReading> damaged{
            DecodeMfm(copy.damage({turned, clean, track}), kRate)};
        for (int sector = 1; sector <= kSectors; ++sector)
            decoded[std::size_t(track)].push_back(SightingsOf(damaged, TrdosId(track, sector)));
    }
    return decoded;
}

struct Tally {
    int field = 0;
    int fieldWrong = 0; // a read of garbage whose CRC held, taken
    int verdicts[6] = {};
    int refuted = 0; // such reads refuted by the others
    int wrong = 0;   // ours said good with bytes that are not the image's: must stay 0

    int Ours() const {
        return verdicts[int(SectorVerdict::Clean)] + verdicts[int(SectorVerdict::Combined)] +
               verdicts[int(SectorVerdict::Mended)];
    }
};

Tally Count(const DecodedCopy& decoded) {
    Tally tally;
    for (int track = 0; track < kTracks; ++track)
        for (int sector = 1; sector <= kSectors; ++sector) {
            const auto& sightings = decoded[std::size_t(track)][std::size_t(sector - 1)];
            const std::vector<std::uint8_t> image = ImageSector(track, sector);
            if (const auto clean = FirstCleanSighting(sightings)) {
                ++tally.field;
                tally.fieldWrong += sightings[*clean].data != image ? 1 : 0;
            }
            const SectorEvidence evidence = CombineSightings(sightings);
            ++tally.verdicts[int(evidence.verdict)];
            tally.refuted += int(evidence.refuted.size());
            tally.wrong += evidence.Good() && evidence.data != image ? 1 : 0;
        }
    return tally;
}

std::map<std::size_t, Tally>& Results() {
    static std::map<std::size_t, Tally> results;
    return results;
}

void CombineWornCopy(benchmark::State& state) {
    const std::size_t index = std::size_t(state.range(0));
    const Copy& copy = Copies()[index];
    state.SetLabel(std::string(copy.name) + ", " + std::to_string(copy.revolutions) + " revs");
    const DecodedCopy decoded = Decode(copy);
    for (auto _ : state)
        for (const auto& track : decoded)
            for (const auto& sightings : track)
                benchmark::DoNotOptimize(CombineSightings(sightings));
    const Tally tally = Count(decoded);
    Results()[index] = tally;
    state.counters["per_track"] = benchmark::Counter(
        kTracks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["field"] = tally.field;
    state.counters["ours"] = tally.Ours();
    if (tally.wrong > 0)
        state.SkipWithError("a wrong sector said good");
    else if (tally.Ours() < tally.field)
        state.SkipWithError("fewer sectors than the field's way");
}

BENCHMARK(CombineWornCopy)
    ->DenseRange(0, 14)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(3);

void PrintTable() {
    std::printf("\nSectors recovered of %d per copy (every track, each revolution damaged on its "
                "own); \"wrong\": taken with bytes not the image's (a CRC held on garbage),\n"
                "\"refuted\": such reads the other reads refuted:\n",
                kTracks * kSectors);
    std::printf("%-37s %-4s %4s  %5s %5s  %5s: %5s %8s %6s  %4s %10s %7s %7s %5s\n", "copy", "file",
                "revs", "field", "wrong", "ours", "clean", "combined", "mended", "weak",
                "unreadable", "no data", "refuted", "wrong");
    Tally total;
    const auto row = [](const char* name, const char* file, const std::string& revolutions,
                        const Tally& tally) {
        const int* v = tally.verdicts;
        std::printf("%-37s %-4s %4s  %5d %5d  %5d: %5d %8d %6d  %4d %10d %7d %7d %5d\n", name, file,
                    revolutions.c_str(), tally.field, tally.fieldWrong, tally.Ours(), v[0], v[1],
                    v[2], v[3], v[4], v[5], tally.refuted, tally.wrong);
    };
    for (const auto& [index, tally] : Results()) {
        const Copy& copy = Copies()[index];
        row(copy.name, copy.file.shortName, std::to_string(copy.revolutions), tally);
        total.field += tally.field;
        total.fieldWrong += tally.fieldWrong;
        for (int verdict = 0; verdict < 6; ++verdict)
            total.verdicts[verdict] += tally.verdicts[verdict];
        total.refuted += tally.refuted;
        total.wrong += tally.wrong;
    }
    row("total", "", "", total);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
