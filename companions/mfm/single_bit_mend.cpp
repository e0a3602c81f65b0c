#include "single_bit_mend.h"

#include "crc_bit_error.h"
#include "data_field.h"

#include <algorithm>

namespace {

// A lead below a quarter of a cell: as likely a misread as not, under a weak spot or heavy
// jitter.
constexpr int kDoubtful = 64;
// A field every read saw alike may have this many bits less clear.
constexpr std::ptrdiff_t kFewUnclear = 8;
constexpr int kReadsAlike = 2;

std::optional<MendBasis> Basis(std::span<const BitSureness> sureness, std::size_t bit) {
    const int lead = sureness[bit].lead;
    const auto atOrBelow = std::count_if(sureness.begin(), sureness.end(),
                                         [&](const BitSureness& s) { return s.lead <= lead; });
    if (lead < kDoubtful && atOrBelow == 1)
        return MendBasis::LeastSureBit;
    const auto agreed = [](const BitSureness& s) {
        return s.agreeing >= kReadsAlike && s.lead >= kDoubtful;
    };
    const auto unagreed = std::count_if(sureness.begin(), sureness.end(),
                                        [&](const BitSureness& s) { return !agreed(s); });
    if (agreed(sureness[bit]) && unagreed <= kFewUnclear)
        return MendBasis::WrittenWrong;
    return std::nullopt;
}

} // namespace

std::optional<MendedField> MendOneBit(DataMark mark, std::span<const std::uint8_t> field,
                                      std::span<const BitSureness> sureness) {
    const std::optional<std::size_t> wrong =
        SingleBitError(FieldResidue(mark, field), kBitsBeforeField + field.size() * 8);
    if (!wrong || *wrong < kBitsBeforeField)
        return std::nullopt;
    const std::size_t bit = *wrong - kBitsBeforeField;
    const std::optional<MendBasis> basis = Basis(sureness, bit);
    if (!basis)
        return std::nullopt;
    MendedField mended{{field.begin(), field.end()}, {bit, *basis}};
    FlipBit(mended.field, bit);
    return mended;
}
