/*
 * Checks pollRequest against a table of kind, model code and level triples. Each row gives the
 * PollRequest expected, or none when no row applies. Model codes -1 and 9 stand for families the
 * table does not know.
 */
#include "monitor/request_table.h"

#include <gtest/gtest.h>

namespace velkor::monitor {
namespace {

TEST(RequestTable, RowsByModelCode) {
  // One row per input triple, with the exact request expected or std::nullopt.
  struct Case {
    int kind, model, level;
    std::optional<PollRequest> request;
  };
  // Some rows differ in one input only. Kind 2 model 2 gives different requests at level 8 and
  // level 2. Kind 5 gives different counts for models 2 and 1.
  const Case cases[] = {
      {0, 6, 0, PollRequest{103, 0x0012, 3}},
      {0, -1, 0, PollRequest{103, 0x0012, 3}},
      {1, 0, 0, PollRequest{3, 0x470F, 2}},
      {1, 2, 8, PollRequest{3, 0x4751, 1}},
      {2, 2, 8, PollRequest{3, 0x471A, 6}},
      {2, 2, 2, PollRequest{3, 0x4728, 1}},  // locked: the short set
      {3, 2, 2, PollRequest{3, 0x4700, 2}},
      {5, 2, 2, PollRequest{3, 0x4700, 2}},
      {5, 1, 0, PollRequest{3, 0x4700, 4}},
      {6, 2, 3, PollRequest{3, 0x4728, 1}},
      {7, 6, 0, PollRequest{3, 0x11B0, 7}},
      {9, 6, 0, PollRequest{3, 0x1182, 8}},
      {15, 0, 0, PollRequest{3, 0x4731, 1}},
      {25, 0, 0, PollRequest{3, 0x4720, 8}},
      {26, 0, 0, std::nullopt},
      {27, 1, 0, std::nullopt},
      {36, 6, 0, PollRequest{3, 0x1148, 6}},
      // Unknown families: gaps in kinds 1..7 and 27..36, the model 1/2 request elsewhere.
      {3, -1, 0, std::nullopt},
      {8, -1, 0, PollRequest{3, 0x4762, 6}},
      {15, 9, 0, PollRequest{3, 0x4720, 8}},
      {30, 9, 0, std::nullopt},
      {37, 6, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    // Kind(c.kind) casts the raw integer, so values past the listed kinds, such as 37, also reach
    // pollRequest. The streamed triple names the failing row.
    EXPECT_EQ(pollRequest(Kind(c.kind), c.model, c.level), c.request)
        << "kind " << c.kind << " model " << c.model << " level " << c.level;
  }
}

}  // namespace
}  // namespace velkor::monitor
