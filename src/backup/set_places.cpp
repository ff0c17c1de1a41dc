// The layouts of the parameter sets: which register each byte or word of a set belongs to. The
// download steps write from these places, and a set is read back into registers from them.
#include "backup/set_places.h"

#include <algorithm>
#include <iterator>

#include "backup/model_places.h"

namespace velkor::backup {

namespace {

// Appends in the given order, which is the download order.
void append(std::vector<SetPlace>& to, std::span<const SetPlace> places) {
  to.insert(to.end(), places.begin(), places.end());
}

}  // namespace

std::vector<SetPlace> model1Settings(int firmware) {
  std::vector<SetPlace> places(std::begin(kModel1Settings), std::end(kModel1Settings));
  // From firmware 0x150 on, the entry for register 0x471D becomes the whole word at offset 0x38
  // and keeps its position in the list; before that it stays the byte at 0x32.
  if (firmware >= kModel1PvOffsetWordFirmware) {
    for (SetPlace& p : places) {
      if (p.reg == kModel1PvOffsetWord.reg) p = kModel1PvOffsetWord;
    }
  }
  return places;
}

bool model0SetCarriesLock(int setFirmware) {
  // The major version is the high byte: 0x320 gives 3 and true, while 0x250 gives 2 and false.
  return (setFirmware >> 8) == 3;
}

std::vector<SetPlace> setPlaces(int modelCode, int firmware) {
  std::vector<SetPlace> places;
  switch (modelCode) {
    case 0:
      append(places, kModel0Places);
      if (model0SetCarriesLock(firmware)) places.push_back(kModel0Lock);
      places.push_back(kModel0ComWrite);
      break;
    case 1:
      append(places, model1Settings(firmware));
      append(places, kModel1Words);
      places.push_back(kModel1PidGroup);
      places.push_back(kModel1ComWrite);
      break;
    case 2:
      append(places, kModel2Settings);
      append(places, kModel2Words);
      append(places, kModel2ManualOutputs);
      break;
    case 6: {
      // Word k sits at byte offset 2k; for example word 60, at offset 120, belongs to register
      // 0x1100.
      const int words = firmware >= kModel6LargeSetFirmware ? 138 : 108;
      for (int k = 0; k < words; ++k) {
        places.push_back({model6RegisterOfWord(k), 2 * k, SetPart::SignedWord});
      }
      break;
    }
    default:
      break;
  }
  return places;
}

std::optional<SetPlace> setPlaceOf(int modelCode, int firmware, int reg) {
  // The whole list is built on each call and the first place with that register is returned.
  const std::vector<SetPlace> places = setPlaces(modelCode, firmware);
  const auto it =
      std::find_if(places.begin(), places.end(), [reg](const SetPlace& p) { return p.reg == reg; });
  if (it == places.end()) return std::nullopt;
  return *it;
}

int wordAt(const monitor::ParameterSet& set, const SetPlace& place) {
  const auto byte = [&set](int offset) { return int(set.bytes[static_cast<std::size_t>(offset)]); };
  switch (place.part) {
    case SetPart::Byte:
      return byte(place.offset);
    case SetPart::Word:
      // For example, bytes 0x01 and 0x2C at the offset give the Word 300.
      return byte(place.offset) << 8 | byte(place.offset + 1);
    case SetPart::BitZero:
      return byte(place.offset) & 1;
    case SetPart::SignedWord:
      return set.word(place.offset / 2);
  }
  return 0;
}

int model6RegisterOfWord(int k) {
  // Words 0..59 map to 0x1001..0x103C, and from word 60 on to 0x1100 plus (k - 60), so word 137
  // maps to 0x114D.
  return k < 60 ? 0x1001 + k : 0x1100 + (k - 60);
}

}  // namespace velkor::backup
