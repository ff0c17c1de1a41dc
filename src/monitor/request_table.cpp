/*
 * Maps a poll kind, a model code and a security level to the request that is sent. The request
 * comes from a fixed table with one row per kind and four columns, and model code 2 below security
 * level 4 has a short override set. pollRequest rejects kinds past the table, tries the override
 * first, then picks a column from the model code. Any entry with function 0 is a gap and yields an
 * empty result.
 */
#include "monitor/request_table.h"

#include <array>

namespace velkor::monitor {

namespace {

// The explicit function 0 matters, because PollRequest defaults function to 3; pollRequest treats
// function 0 as a gap.
constexpr PollRequest kNone{0, 0, 0};

// Columns: model codes 0, 1, 2 (security level 4 and up), 6; a function 0 entry is a gap.
struct Row {
  // Indexed by column, not by model code: columns 0, 1, 2 and 3 hold model codes 0, 1, 2 and 6.
  std::array<PollRequest, 4> byModel;
};

// Builds a function 3 entry; only row 0 uses another function.
constexpr PollRequest r(std::uint16_t reg, int count) {
  return {3, reg, count};
}

// Rows by poll kind number.
constexpr std::array<Row, number(Kind::Last) + 1> kTable{{
    /* 0 */ {{PollRequest{103, 0x0012, 3}, {103, 0x0012, 3}, {103, 0x0012, 3}, {103, 0x0012, 3}}},
    /* 1 */ {{r(0x470F, 2), r(0x4724, 2), r(0x4751, 1), r(0x4724, 2)}},
    /* 2 */ {{r(0x4728, 4), r(0x4717, 4), r(0x471A, 6), r(0x4717, 4)}},
    /* 3 */ {{r(0x4700, 2), r(0x4700, 4), r(0x4700, 4), r(0x4700, 4)}},
    /* 4 */ {{r(0x4718, 8), r(0x4728, 8), r(0x4728, 8), r(0x4728, 8)}},
    /* 5 */ {{r(0x4700, 2), r(0x4700, 4), r(0x4700, 4), r(0x4700, 4)}},
    /* 6 */ {{r(0x471C, 3), r(0x4723, 7), r(0x4723, 6), r(0x4723, 7)}},
    /* 7 */ {{r(0x4733, 1), r(0x4751, 1), r(0x4751, 1), r(0x11B0, 7)}},
    /* 8 */ {{r(0x4762, 6), r(0x4762, 6), r(0x4762, 6), r(0x4762, 6)}},
    /* 9 */ {{r(0x4700, 2), r(0x4700, 2), r(0x4700, 2), r(0x1182, 8)}},
    /* 10 */ {{r(0x4700, 1), r(0x4700, 1), r(0x4700, 1), r(0x118B, 1)}},
    /* 11 */ {{r(0x4700, 2), r(0x4700, 2), r(0x4700, 2), r(0x4700, 2)}},
    /* 12 */ {{r(0x4700, 2), r(0x4700, 2), r(0x4700, 2), r(0x4700, 2)}},
    /* 13 */ {{r(0x4700, 2), r(0x4700, 2), r(0x4700, 2), r(0x4700, 2)}},
    /* 14 */ {{r(0x4700, 2), r(0x4700, 2), r(0x4700, 2), r(0x4700, 2)}},
    /* 15 */ {{r(0x4731, 1), r(0x4720, 8), r(0x4720, 8), r(0x4720, 8)}},
    /* 16 */ {{r(0x4710, 8), r(0x4710, 8), r(0x4710, 8), r(0x4710, 8)}},
    /* 17 */ {{r(0x4718, 8), r(0x4718, 8), r(0x4718, 8), r(0x4718, 8)}},
    /* 18 */ {{r(0x4708, 8), r(0x4708, 8), r(0x4708, 8), r(0x4708, 8)}},
    /* 19 */ {{r(0x4701, 7), r(0x4701, 7), r(0x4701, 7), r(0x4701, 7)}},
    /* 20 */ {{r(0x1108, 6), r(0x1108, 6), r(0x1108, 6), r(0x1108, 6)}},
    /* 21 */ {{r(0x1116, 6), r(0x1116, 6), r(0x1116, 6), r(0x1116, 6)}},
    /* 22 */ {{r(0x1120, 8), r(0x1120, 8), r(0x1120, 8), r(0x1120, 8)}},
    /* 23 */ {{r(0x1100, 8), r(0x1100, 8), r(0x1100, 8), r(0x1100, 8)}},
    /* 24 */ {{r(0x4756, 1), r(0x4756, 1), r(0x4756, 1), r(0x4756, 1)}},
    /* 25 */ {{r(0x4720, 8), r(0x4730, 7), r(0x4730, 7), r(0x4730, 7)}},
    /* 26 */ {{kNone, r(0x4737, 2), r(0x4737, 2), r(0x4737, 2)}},
    /* 27 */ {{kNone, kNone, kNone, r(0x1128, 8)}},
    /* 28 */ {{kNone, kNone, kNone, r(0x4760, 8)}},
    /* 29 */ {{kNone, kNone, kNone, r(0x1180, 1)}},
    /* 30 */ {{kNone, kNone, kNone, r(0x111C, 3)}},
    /* 31 */ {{kNone, kNone, kNone, r(0x110E, 7)}},
    /* 32 */ {{kNone, kNone, kNone, r(0x475F, 1)}},
    /* 33 */ {{kNone, kNone, kNone, r(0x1130, 8)}},
    /* 34 */ {{kNone, kNone, kNone, r(0x1138, 8)}},
    /* 35 */ {{kNone, kNone, kNone, r(0x1140, 8)}},
    /* 36 */ {{kNone, kNone, kNone, r(0x1148, 6)}},
}};

// Model code 2 below security level 4 answers only this short set.
std::optional<PollRequest> lockedModel2Request(int kind) {
  // Kinds 2, 4 and 6 read one word at 0x4728 instead of the longer table reads. For example, kind
  // 2 gives {3, 0x4728, 1} where the table has {3, 0x471A, 6}. Any kind outside 2..6 returns empty
  // here.
  switch (kind) {
    case 2:
      return r(0x4728, 1);
    case 3:
    case 5:
      return r(0x4700, 2);
    case 4:
      return r(0x4728, 1);
    case 6:
      return r(0x4728, 1);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<PollRequest> pollRequest(Kind pollKind, int modelCode, int securityLevel) {
  // Guards the kTable index, which has number(Kind::Last) + 1 rows.
  if (pollKind > Kind::Last) return std::nullopt;
  const int kind = number(pollKind);
  if (modelCode == 2 && securityLevel < 4) {
    // An empty override is not a gap: the lookup goes on to column 2. Kind 8 at security level 2
    // gives {3, 0x4762, 6}.
    if (auto locked = lockedModel2Request(kind)) return locked;
  }
  int column;
  switch (modelCode) {
    case 0:
      column = 0;
      break;
    case 1:
      column = 1;
      break;
    case 2:
      column = 2;
      break;
    case 6:
      column = 3;
      break;
    default:
      // Unknown families find nothing in kinds 1 to 7 and 27 to 36 and are read like model code
      // 1 and 2 elsewhere (those two agree in every such row).
      if ((kind >= 1 && kind <= 7) || kind >= 27) return std::nullopt;
      // Model code -1 with kind 8 gives {3, 0x4762, 6} from column 1; with kind 3 it gives
      // nothing.
      column = 1;
  }
  const PollRequest& entry = kTable[kind].byModel[column];
  // Gaps are kinds 27..36 for model codes 0, 1 and 2, and kind 26 for model code 0.
  if (entry.function == 0) return std::nullopt;
  return entry;
}

}  // namespace velkor::monitor
