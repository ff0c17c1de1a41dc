#pragma once

#include <cstdint>
#include <ostream>

namespace velkor::monitor {

// A poll kind: the row of the request table a poll request comes from, and so what its reply
// carries. 0 identifies a controller and 1 follows that up; 2..11 make the status cycle every
// connected slot gets; 12..36 read the selected controller's parameter block (25 and 26, the
// factory settings, only in factory mode). The named ones are those the loop treats apart.
enum class Kind : std::uint8_t {
  Identify = 0,
  FollowUp = 1,
  FirstStatus = 2,
  ProgramStatus = 8,
  LastStatus = 11,
  FirstBlock = 15,
  BlockEnd = 19,  // the last of model codes 0 and 2; model code 1 adds 24, model code 6 20..36
  Model1Last = 24,
  FirstFactory = 25,
  LastFactory = 26,
  Last = 36,
};

constexpr int number(Kind kind) {
  return static_cast<int>(kind);
}
constexpr Kind nextKind(Kind kind) {
  return static_cast<Kind>(number(kind) + 1);
}
// Kinds 0..11 go to every connected slot in turn; the rest to the selected controller only.
constexpr bool isStatusKind(Kind kind) {
  return kind <= Kind::LastStatus;
}

inline std::ostream& operator<<(std::ostream& out, Kind kind) {
  return out << "kind " << number(kind);
}

}  // namespace velkor::monitor
