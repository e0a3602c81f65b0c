// Which pull targets get an SCL image: the name's ending decides, in any letter case.
#include "named_rows.h"
#include "pull_target.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    const char* path;
    bool scl;
};

class SclTargetName : public testing::TestWithParam<Named<NameCase>> {};

// NamesSclImage is given the whole path. The rows expect true only when the last part of the path
// ends in ".scl", in any letter case.
TEST_P(SclTargetName, EndsInSclInAnyCase) {
    EXPECT_EQ(NamesSclImage(GetParam().path), GetParam().scl);
}

// "folder.scl/game.trd" and "game.scl.trd" are false because ".scl" is not the final ending;
// "game.sc" and "gamescl" are false because neither ends in ".scl".
INSTANTIATE_TEST_SUITE_P(Table, SclTargetName,
                         testing::Values(NameCase{"LowerCase", "game.scl", true},
                                         NameCase{"UpperCaseInAFolder", "/images/GAME.SCL", true},
                                         NameCase{"MixedCase", "Game.sCl", true},
                                         NameCase{"SclFolder", "folder.scl/game.trd", false},
                                         NameCase{"SclBeforeTrd", "game.scl.trd", false},
                                         NameCase{"ShortExtension", "game.sc", false},
                                         NameCase{"NoDot", "gamescl", false},
                                         NameCase{"Trd", "game.trd", false}),
                         RowName());

} // namespace
