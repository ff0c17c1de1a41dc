// The small decoding rules of the panel.
#include <gtest/gtest.h>

#include "params/decoding_rules.h"

namespace velkor::params {
namespace {

// Models 1 and 6 map word 11 to 2 and 1 to 1, while model 2 ignores the word and goes by level: 1
// gives 1, 2 and 4 give 2, 8 gives 0.
TEST(DecodingRules, LockStateByModelCode) {
  struct Case {
    int model;
    int word;
    int level;
    int index;
  };
  const Case cases[] = {
      {1, 11, 0, 2}, {1, 1, 0, 1}, {1, 0, 0, 0}, {6, 11, 0, 2},
      {6, 1, 0, 1},  {0, 0, 0, 0}, {0, 2, 0, 1}, {0, 15, 0, 3},  // beyond the list: no selection
      {2, 99, 1, 1}, {2, 0, 2, 2}, {2, 0, 4, 2}, {2, 0, 8, 0},
  };
  for (const auto& c : cases) {
    // The streamed text names the failing row.
    EXPECT_EQ(lockStateIndex(c.model, c.word, c.level), c.index)
        << "model " << c.model << " word " << c.word << " level " << c.level;
  }
}

TEST(DecodingRules, RunStateFourShowsStop) {
  // Only code 4 is moved, to index 0; 3 and 1 keep their number.
  EXPECT_EQ(runStateIndex(4), 0);
  EXPECT_EQ(runStateIndex(3), 3);
  EXPECT_EQ(runStateIndex(1), 1);
}

TEST(DecodingRules, DecimalCodes) {
  for (int type : {1, 3, 5, 11, 12, 14, 15}) EXPECT_EQ(modelZeroDecimalCode(type), 1) << type;
  for (int type : {0, 2, 4, 13, 18}) EXPECT_EQ(modelZeroDecimalCode(type), 255) << type;
  // With a first argument of 0 the second picks 255 or 0, while (2, 1) passes 2 through.
  EXPECT_EQ(decimalCodeForUnit(0, 0), 255);
  EXPECT_EQ(decimalCodeForUnit(0, 1), 255);
  EXPECT_EQ(decimalCodeForUnit(0, 2), 0);  // "EU" really has no decimals
  EXPECT_EQ(decimalCodeForUnit(2, 1), 2);
}

}  // namespace
}  // namespace velkor::params
