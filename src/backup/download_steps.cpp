#include "backup/download_steps.h"

#include <algorithm>
#include <array>

namespace velkor::backup {

namespace {

constexpr int kMemoryWindow = 0x474C;

struct Builder {
  const monitor::ParameterSet& set;
  std::vector<monitor::WriteStep> steps;

  int byte(int offset) const { return set.bytes[static_cast<std::size_t>(offset)]; }
  // Big-endian in the memory image.
  int word(int offset) const { return byte(offset) << 8 | byte(offset + 1); }
  void write(int reg, int value, bool unlockFirst = false) {
    steps.push_back({reg, value & 0xFFFF, unlockFirst, false});
  }
};

void model0Steps(Builder& b, const DownloadTarget& target) {
  b.write(0x470F, (b.byte(0x0A) & 0x0F) | 1);
  b.write(0x4710, b.byte(0x0C));
  b.write(0x4711, b.byte(0x0D));
  b.write(0x4712, b.byte(0x1C));
  b.write(0x4713, b.byte(0x1E));
  b.write(0x470E, b.byte(0x1D));
  b.write(0x4715, b.byte(0x0E));
  b.write(0x4716, b.byte(0x0F));
  constexpr std::array<int, 11> words = {0x00, 0x02, 0x04, 0x06, 0x08, 0x10,
                                         0x12, 0x14, 0x16, 0x18, 0x1A};
  for (std::size_t i = 0; i < words.size(); ++i)
    b.write(0x4701 + static_cast<int>(i), b.word(words[i]));
  // Only a set from a firmware 3 controller carries it, and only firmware 3.20 on takes it.
  const int setMajor = b.byte(b.set.dataSize + 1);
  if (setMajor == 3 && target.firmware >= 0x320) b.write(0x4731, b.byte(0x0B));
  b.write(0x471A, b.byte(0x0A) & 1);
}

void model1Steps(Builder& b, const DownloadTarget& target) {
  const int flags = b.byte(0x0C);
  const bool limited = (flags & 0x10) != 0;
  b.write(0x4717, (flags & 0x7F) | 1);
  constexpr std::array<int, 11> bytes = {0x0E, 0x0F, 0x13, 0x30, 0x31, 0x32,
                                         0x0D, 0x33, 0x10, 0x11, 0x12};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int reg = 0x4718 + static_cast<int>(i);
    const bool wordInstead = reg == 0x471D && target.firmware >= 0x150;
    b.write(reg, wordInstead ? b.word(0x38) : b.byte(bytes[i]));
  }
  b.write(0x4701, b.word(0x18));
  // Both limits are signed: read unsigned, a negative high limit would come back as 9999.
  const int high = static_cast<std::int16_t>(b.word(0x14));
  b.write(0x4704, limited && high > 9999 ? 9999 : high);
  const int low = static_cast<std::int16_t>(b.word(0x16));
  b.write(0x4705, limited && low < -999 ? -999 : low);
  constexpr std::array<int, 15> words = {0x00, 0x02, 0x04, 0x06, 0x08, 0x0A, 0x1A, 0x1C,
                                         0x1E, 0x20, 0x22, 0x28, 0x2A, 0x24, 0x26};
  for (std::size_t i = 0; i < words.size(); ++i)
    b.write(0x4706 + static_cast<int>(i), b.word(words[i]));
  b.write(0x1017, b.byte(0x0E) < 13 ? (limited ? 1 : 0) : b.byte(0x34));
  b.write(0x4756, b.byte(0xB3));
  // Memory bytes through the memory window, each after its own factory unlock.
  for (int a = 0x7C; a <= 0x8F; ++a) b.write(kMemoryWindow, a << 8 | b.byte(a), true);
  for (int a = 0xB4; a <= 0xDB; ++a) b.write(kMemoryWindow, a << 8 | b.byte(a), true);
  for (int i = 0; i < 7; ++i) b.write(0x4726, flags & 1);
}

void model2Steps(Builder& b) {
  b.write(0x4717, (b.byte(0x0C) & 0x7F) | 1);
  constexpr std::array<int, 5> first = {0x0E, 0x0F, 0x36, 0x30, 0x31};
  for (std::size_t i = 0; i < first.size(); ++i)
    b.write(0x4718 + static_cast<int>(i), b.byte(first[i]));
  constexpr std::array<int, 3> second = {0x37, 0x10, 0x11};
  for (std::size_t i = 0; i < second.size(); ++i)
    b.write(0x471F + static_cast<int>(i), b.byte(second[i]));
  b.write(0x4701, b.word(0x18));
  constexpr std::array<int, 6> words = {0x14, 0x16, 0x00, 0x02, 0x04, 0x06};
  for (std::size_t i = 0; i < words.size(); ++i)
    b.write(0x4704 + static_cast<int>(i), b.word(words[i]));
  constexpr std::array<int, 9> more = {0x1A, 0x1C, 0x1E, 0x20, 0x22, 0x28, 0x2A, 0x24, 0x26};
  for (std::size_t i = 0; i < more.size(); ++i)
    b.write(0x470C + static_cast<int>(i), b.word(more[i]));
  // The manual output levels, only when the set's control method is manual.
  if (b.byte(0x0F) == 2) {
    b.write(0x4702, b.word(0x64));
    b.write(0x4703, b.word(0x66));
  }
}

// Model code 6: step s writes word k to register r.
struct Model6Step {
  int word;
  int reg;
};

Model6Step model6Step(int s) {
  switch (s) {
    case 0:
      return {3, 0x1004};
    case 1:
      return {57, 0x103A};
    case 2:
      return {1, 0x1002};
    case 3:
      return {2, 0x1003};
    case 4:
      return {0, 0x1001};
    case 58:
      return {59, 0x103C};
    case 59:
      return {58, 0x103B};
    default:
      return {s, s < 60 ? 0x1001 + s : 0x1100 + (s - 60)};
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
    const Model6Step step = model6Step(s);
    int value = b.set.word(step.word);
    if (step.reg == 0x1103) value &= 0x03;
    b.write(step.reg, value);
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
