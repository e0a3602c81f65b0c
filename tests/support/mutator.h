#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Deterministic mutations of a valid input, for fuzzing a reader in an ordinary test: the same
// seed gives the same inputs in every build and on every machine (its own generator and
// arithmetic, no std distributions). Each input stacks one to four changes: a bit flipped, a
// byte or a 16-bit field set to an edge value or nudged, the end cut or extended, a block
// removed or repeated. Positions fall inside the `focus` ranges (offset, length) half of the
// time, where a format keeps its headers.
class Mutator {
public:
    using Range = std::pair<std::size_t, std::size_t>;

    Mutator(std::vector<std::uint8_t> valid, std::uint64_t seed, std::vector<Range> focus = {});

    std::vector<std::uint8_t> Next();

private:
    std::uint64_t Random();
    std::size_t Below(std::size_t bound);
    std::size_t Position(std::size_t size);
    void MutateOnce(std::vector<std::uint8_t>& bytes);

    std::vector<std::uint8_t> valid_;
    std::uint64_t state_;
    std::vector<Range> focus_;
};
