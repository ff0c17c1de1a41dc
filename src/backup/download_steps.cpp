#include "backup/download_steps.h"

#include "backup/model_places.h"

#include <algorithm>
#include <cstdint>

namespace velkor::backup {

namespace {

constexpr int kMemoryWindow = 0x474C;

struct Builder {
  const monitor::ParameterSet& set;
  std::vector<monitor::WriteStep> steps;

  int byte(int offset) const { return set.bytes[static_cast<std::size_t>(offset)]; }
  void write(int reg, int value, bool unlockFirst = false) {
    steps.push_back({reg, value & 0xFFFF, unlockFirst, false});
  }
};

void writePlace(Builder& b, const SetPlace& place) {
  b.write(place.reg, wordAt(b.set, place));
}

void model0Steps(Builder& b, const DownloadTarget& target) {
  b.write(0x470F, (b.byte(0x0A) & 0x0F) | 1);
  for (const SetPlace& place : kModel0Places) writePlace(b, place);
  // Only a set from a firmware 3 controller carries it, and only firmware 3.20 on takes it.
  const int setFirmware = b.byte(b.set.dataSize + 1) << 8 | b.byte(b.set.dataSize + 2);
  if (model0SetCarriesLock(setFirmware) && target.firmware >= 0x320) writePlace(b, kModel0Lock);
  writePlace(b, kModel0ComWrite);
}

void model1Steps(Builder& b, const DownloadTarget& target) {
  const int flags = b.byte(0x0C);
  const bool limited = (flags & 0x10) != 0;
  b.write(0x4717, (flags & 0x7F) | 1);
  for (const SetPlace& place : model1Settings(target.firmware)) writePlace(b, place);
  for (const SetPlace& place : kModel1Words) {
    // Both limits are signed: read unsigned, a negative high limit would come back as 9999.
    const int value = static_cast<std::int16_t>(wordAt(b.set, place));
    if (place.reg == 0x4704) {
      b.write(place.reg, limited && value > 9999 ? 9999 : value);
    } else if (place.reg == 0x4705) {
      b.write(place.reg, limited && value < -999 ? -999 : value);
    } else {
      writePlace(b, place);
    }
  }
  b.write(0x1017, b.byte(0x0E) < 13 ? (limited ? 1 : 0) : b.byte(0x34));
  writePlace(b, kModel1PidGroup);
  // Memory bytes through the memory window, each after its own factory unlock.
  for (int a = 0x7C; a <= 0x8F; ++a) b.write(kMemoryWindow, a << 8 | b.byte(a), true);
  for (int a = 0xB4; a <= 0xDB; ++a) b.write(kMemoryWindow, a << 8 | b.byte(a), true);
  for (int i = 0; i < 7; ++i) writePlace(b, kModel1ComWrite);
}

void model2Steps(Builder& b) {
  b.write(0x4717, (b.byte(0x0C) & 0x7F) | 1);
  for (const SetPlace& place : kModel2Settings) writePlace(b, place);
  for (const SetPlace& place : kModel2Words) writePlace(b, place);
  // The manual output levels, only when the set's control method is manual.
  if (b.byte(0x0F) == 2) {
    for (const SetPlace& place : kModel2ManualOutputs) writePlace(b, place);
  }
}

// Model code 6: step s writes word k of the set back to the register it came from; the first
// steps and 58, 59 take their words in another order.
int model6WordOfStep(int s) {
  switch (s) {
    case 0:
      return 3;
    case 1:
      return 57;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 0;
    case 58:
      return 59;
    case 59:
      return 58;
    default:
      return s;
  }
}

// The step prepared instead of s, when a rule leaves s out; s itself when none does.
int model6SkipOnce(const monitor::ParameterSet& set, const DownloadTarget& target, int s) {
  const auto w = [&set](int k) { return set.word(k); };
  switch (s) {
    case 1:
      return w(92) >= 2 || w(3) >= 15 ? 2 : s;
    case 4:
      return w(0) > w(1) || w(0) < w(2) || w(92) >= 2 ? 5 : s;
    case 17:
      return w(4) != 2 ? 19 : s;
    case 23:
      return 27;
    case 29:
      return 30;
    case 34:
      return 35;
    case 41:
      return 47;
    case 48:
      return 57;
    case 59:
      return w(59) == 0 ? 60 : s;
    case 81:
      return 88;
    case 92:
      return (target.optionWord & 0x02) == 0 && w(92) == 3 ? 93 : s;
    case 93:
    case 94:
      return w(s) > 999 || w(s) < -999 ? s + 1 : s;
    case 101:
      return 104;
    default:
      return s;
  }
}

void model6Steps(Builder& b, const DownloadTarget& target) {
  const int count = std::min(downloadStepCount(target), b.set.model6Words());
  for (int s = 0; s < count; ++s) {
    // A step a rule leaves out may lead to one that another rule leaves out.
    for (int next = model6SkipOnce(b.set, target, s); next != s;
         next = model6SkipOnce(b.set, target, s)) {
      s = next;
    }
    if (s >= count) break;
    const int k = model6WordOfStep(s);
    const int reg = model6RegisterOfWord(k);
    int value = b.set.word(k);
    if (reg == 0x1103) value &= 0x03;
    b.write(reg, value);
  }
}

}  // namespace

int downloadStepCount(const DownloadTarget& target) {
  switch (target.modelCode) {
    case 0:
      return 21;
    case 1:
      return 99;
    case 2:
      return 27;
    case 6:
      return target.firmware >= 0x250 ? 138 : 108;
    default:
      return 0;
  }
}

std::vector<monitor::WriteStep> downloadSteps(const monitor::ParameterSet& set,
                                              const DownloadTarget& target) {
  Builder b{set, {}};
  switch (target.modelCode) {
    case 0:
      model0Steps(b, target);
      break;
    case 1:
      model1Steps(b, target);
      break;
    case 2:
      model2Steps(b);
      break;
    case 6:
      model6Steps(b, target);
      break;
    default:
      break;
  }
  return std::move(b.steps);
}

}  // namespace velkor::backup
