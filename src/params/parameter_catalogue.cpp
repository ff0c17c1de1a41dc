// The parameter panel's controls as a list of named parameters: one entry per value the panel
// shows, its register taken from the write table and its place in a backup file from the set
// layouts. Decimals and lists are those the panel's repaint uses.
#include "params/parameter_catalogue.h"

#include <algorithm>
#include <array>

#include "monitor/slot_display.h"
#include "params/decoding_rules.h"
#include "params/item_lists.h"
#include "params/write_table.h"

namespace velkor::params {

namespace {

// Each model mask has the bit 1 << modelCode, so a Source applies to a controller when its mask
// shares a bit with that. M126 is 0x46 and covers model codes 1, 2 and 6; All covers 0, 1, 2 and
// 6. No mask has a bit for codes 3, 4 or 5, so the catalogue for those is empty.
constexpr unsigned M0 = 1u << 0;
constexpr unsigned M1 = 1u << 1;
constexpr unsigned M2 = 1u << 2;
constexpr unsigned M6 = 1u << 6;
constexpr unsigned M012 = M0 | M1 | M2;
constexpr unsigned M126 = M1 | M2 | M6;
constexpr unsigned All = M012 | M6;
// D stands for "the controller's own decimals". panelDecimals and shownValue replace it with the
// decimal code they are given. kSameAsWriteTable in readFrom means the register is looked up
// through writtenRegister.
constexpr int D = kControllerDecimals;
constexpr int kSameAsWriteTable = -1;
// Not a decimal code: FormatReading shows nothing with it, so a missing rule is seen at once.
constexpr int kNoDecimals = -2;

// One row per control and model set. A caption can appear in several rows with disjoint masks, so
// each model gets its own control name or show rule. For example, "Ctrl. Period1" has one decimal
// on model code 6 and none elsewhere.
struct Source {
  std::string_view caption;
  std::string_view control;
  unsigned models;
  ShowRule show;
  std::string_view also = {};  // a second control showing the same value
  bool factory = false;
  int readFrom = kSameAsWriteTable;  // where the shown value is read, when not written there
};

// These helpers fill ShowRule in its field order: shown-as, decimals, timesTen, list name, index
// kind, bit. tenfold makes shownValue multiply the signed word by ten before formatting. A stored
// 5 is therefore formatted as 50 at one decimal, which shows whole units with a trailing decimal.
constexpr ShowRule reading(int decimals) {
  return {ShownAs::Reading, decimals, false, {}, ListIndex::Word, 0};
}
constexpr ShowRule tenfold(int decimals) {
  return {ShownAs::Reading, decimals, true, {}, ListIndex::Word, 0};
}
// bit only matters with ListIndex::Bit, where it selects which bit of the word picks the item. For
// example, SlopeUnit uses bit 9 of the function switches.
constexpr ShowRule list(std::string_view name, ListIndex index = ListIndex::Word, int bit = 0) {
  return {ShownAs::List, 0, false, name, index, bit};
}
// The control is shown as "On" or "Off" from bit n of the word, and is compared on that bit alone.
constexpr ShowRule bit(int n) {
  return {ShownAs::Bit, 0, false, {}, ListIndex::Word, n};
}

// The panel's parameters box by box. A model code 0 controller keeps its PD and I offsets in
// whole units, which the panel shows with one decimal; its control periods are whole too.
const Source kSources[] = {
    // Control
    {"Ctrl. Method", "CtrlSet", M012, list("CtrlSet")},
    {"Ctrl. Method", "CtrlPVSetX", M6, list("CtrlPVSetX")},
    {"Run/Stop", "RunStop", M012, list("RunStop", ListIndex::RunState)},
    {"Run/Stop", "RunStopX", M6, list("RunStopX", ListIndex::RunState)},
    {"Heat/Cool", "HeatCool", M0 | M1, list("HeatCool")},
    {"Heat/Cool", "HeatCoolX", M6, list("HeatCoolX")},
    {"Out1", "Out1Sel", M2, list("Out1Sel")},
    {"Out2", "Out2Sel", M2, list("Out2Sel")},
    {"Com.Write", "ComWrite", M0 | M1, list("ComWrite")},
    {"Com.Write", "ComWriteX", M6, list("ComWriteX")},
    {"Lock Status", "LockStatus", M0 | M1, list("LockStatus", ListIndex::LockState)},
    // The security word: its level is bits 3..6.
    {"Lock Status", "LockStatus", M2, list("LockStatus", ListIndex::LockState), {}, false, 0x4751},
    {"Lock Status", "LockStatusX", M6, list("LockStatusX", ListIndex::LockState)},
    {"SV Control", "CtrlSVSetX", M6, list("CtrlSVSetX")},
    {"Tune Mode", "TuneModeX", M6, list("TuneModeX")},
    {"Start Pattern", "StartPatternX", M6, list("StartPatternX")},
    {"Start Step", "StartStepX", M6, list("StartStepX")},
    {"Remo. Type", "RemoteTypeX", M6, list("RemoteTypeX")},
    {"Output Type1", "OutputType1", All, list("OutputType1"), {}, true},
    {"Output Type2", "OutputType2", M126, list("OutputType2"), {}, true},
    // Input
    {"Input Type", "InputA", M0, list("InputA")},
    {"Input Type", "InputB", M1 | M2, list("InputB")},
    {"Input Type", "InputG", M6, list("InputG")},
    {"Unit", "Unit", All, list("Unit")},
    {"SV", "SV", All, reading(D)},
    {"Range Hi", "RangeHi", All, reading(D)},
    {"Range Lo", "RangeLo", All, reading(D)},
    // Model code 2's decimal point is the user's display choice, not a setting.
    {"Decimal", "Pointer", M1 | M6, list("Pointer")},
    {"SV slope", "SVSlope", M6, reading(D)},
    // The function switches' bit 9 shows the unit; the unit is written on its own register.
    {"SV slope unit", "SlopeUnit", M6, list("SlopeUnit", ListIndex::Bit, 9), {}, false, 0x4717},
    {"Start Slope", "ProgStartSlope", M6, reading(D)},
    {"Remote Hi", "RemoteTop", M6, reading(D)},
    {"Wait SV", "WaitTemper", M6, reading(D)},
    {"Wait Time", "WaitTime", M6, reading(0)},
    {"Remote Lo", "RemoteBottom", M6, reading(D)},
    // PID Parameter
    {"Pb", "Pb", All, reading(1)},
    {"Ti", "Ti", All, reading(0)},
    {"Td", "Td", All, reading(0)},
    {"Ctrl. Period1", "HCPeriodPID1", M012, reading(0), "HCPeriod1"},
    {"Ctrl. Period1", "HCPeriodPID1", M6, reading(1), "HCPeriod1"},
    {"PD Offset", "PDOffset", M0, tenfold(1)},
    {"PD Offset", "PDOffset", M126, reading(1)},
    {"I Offset", "IOffset", M0, tenfold(1)},
    {"I Offset", "IOffset", M126, reading(1)},
    {"Ctrl. Period2", "HCPeriodPID2", M1 | M2, reading(0), "HCPeriod2"},
    {"Ctrl. Period2", "HCPeriodPID2", M6, reading(1), "HCPeriod2"},
    {"P Coefficient", "Coeff", M126, reading(2)},
    {"DeadBand", "DeadBand1", M126, reading(1), "DeadBand2"},
    {"PID Sets", "PIDitemX", M6, list("PIDitemX")},
    {"PID SV", "PidSV", M6, reading(D)},
    {"Fuzzy Gain", "FuzzyGain", M6, reading(0)},
    {"Fuzzy Deadband", "FuzzyDeadband", M6, reading(D)},
    // ON-OFF
    {"Hystersis 1", "Hyst1", All, reading(D)},
    {"Hysterisis 2", "Hyst2", M126, reading(D)},
    // Manual
    {"Tune Out High", "CurrHi", M012, reading(0)},
    {"Tune Out Low", "CurrLo", M012, reading(0)},
    {"AOut1 Hi", "CurrX1Hi", M6, reading(0)},
    {"AOut1 Lo", "CurrX1Lo", M6, reading(0)},
    {"AOut2 Hi", "CurrX2Hi", M6, reading(0)},
    {"AOut2 Lo", "CurrX2Lo", M6, reading(0)},
    {"Retrs. High", "CurrX3Hi", M6, reading(0)},
    {"Retrs. Low", "CurrX3Lo", M6, reading(0)},
    // Alarm
    {"Alarm 1 Mode", "ALM1Mode", M012, list("ALM1Mode")},
    {"Alarm 1 Up", "UpLimit1", M012, reading(D)},
    {"Alarm 1 Down", "DnLimit1", M012, reading(D)},
    {"Alarm 2 Mode", "ALM2Mode", M012, list("ALM2Mode")},
    {"Alarm 2 Up", "UpLimit2", M012, reading(D)},
    {"Alarm 2 Down", "DnLimit2", M012, reading(D)},
    {"Alarm 3 Mode", "ALM3Mode", M1, list("ALM3Mode")},
    {"Alarm 3 Up", "UpLimit3", M1, reading(D)},
    {"Alarm 3 Down", "DnLimit3", M1, reading(D)},
    {"System Alarm", "SALMode", M1, list("SALMode")},
    {"Alarm 1 Mode", "ALMX1Mode", M6, list("ALMX1Mode")},
    {"Alarm 1 Stb.", "ALMX1SbyPL", M6, bit(0)},
    {"Alarm 1 Inv.", "ALMX1InvPL", M6, bit(1)},
    {"Alarm 1 Hold", "ALMX1HoldPL", M6, bit(2)},
    {"Alarm 1 Peak", "ALMX1PeakPL", M6, bit(3)},
    {"Alarm 1 Up", "UpLimitX1", M6, reading(D)},
    {"Alarm 1 Dwn", "DnLimitX1", M6, reading(D)},
    {"Alarm 1 Del.", "DLSetX1", M6, reading(0)},
    {"Alarm 2 Mode", "ALMX2Mode", M6, list("ALMX2Mode")},
    {"Alarm 2 Stb.", "ALMX2SbyPL", M6, bit(0)},
    {"Alarm 2 Inv.", "ALMX2InvPL", M6, bit(1)},
    {"Alarm 2 Hold", "ALMX2HoldPL", M6, bit(2)},
    {"Alarm 2 Peak", "ALMX2PeakPL", M6, bit(3)},
    {"Alarm 2 Up", "UpLimitX2", M6, reading(D)},
    {"Alarm 2 Dwn", "DnLimitX2", M6, reading(D)},
    {"Alarm 2 Del.", "DLSetX2", M6, reading(0)},
    {"Alarm 3 Mode", "ALMX3Mode", M6, list("ALMX3Mode")},
    {"Alarm 3 Stb.", "ALMX3SbyPL", M6, bit(0)},
    {"Alarm 3 Inv.", "ALMX3InvPL", M6, bit(1)},
    {"Alarm 3 Hold", "ALMX3HoldPL", M6, bit(2)},
    {"Alarm 3 Peak", "ALMX3PeakPL", M6, bit(3)},
    {"Alarm 3 Up", "UpLimitX3", M6, reading(D)},
    {"Alarm 3 Dwn", "DnLimitX3", M6, reading(D)},
    {"Alarm 3 Del.", "DLSetX3", M6, reading(0)},
    // PV tuning
    {"PV Offset", "PVTune", M012, reading(1)},
    {"PV offset", "PVTuneX", M6, reading(1)},
    {"PV gain", "PVGainX", M6, reading(3)},
    {"RTD Offset", "RTDOfs", All, reading(1), {}, true},
    {"RTD Gain", "RTDGain", All, reading(0), {}, true},
    {"TC Offset", "TCOfs", All, reading(0), {}, true},
    {"TC Gain", "TCGain", All, reading(0), {}, true},
    {"Cold-J Offset", "ColdJ", All, reading(1), {}, true},
    {"Linear Offset", "mVOfs", M126, reading(0), {}, true},
    {"Linear Gain", "mVGain", M126, reading(0), {}, true},
    // Alternate Function
    {"Filter", "PVFilter", M6, reading(0)},
    {"Filter Range", "PVFilterRange", M6, reading(2)},
    {"OUT1 Max", "Out1LimitH", M6, reading(1)},
    {"OUT1 Min", "Out1LimitL", M6, reading(1)},
    {"OUT2 Max", "Out2LimitH", M6, reading(1)},
    {"OUT2 Min", "Out2LimitL", M6, reading(1)},
    {"Retr. Inv.", "Exec8PL", M6, bit(8)},
    {"Prog. Sec.", "Exec9PL", M6, bit(9)},
    {"Remo. Inv.", "Exec10PL", M6, bit(10)},
    {"Cold Junction", "Exec11PL", M6, bit(11)},
    {"Prog. Resume", "Exec12PL", M6, bit(12)},
    {"Remo. offset", "RemoteOfs", M6, reading(0)},
    {"Remo. gain", "RemoteGain", M6, reading(0)},
    {"Evt1 mode", "Evt1MX", M6, list("Evt1MX")},
    {"Evt2 mode", "Evt2MX", M6, list("Evt2MX")},
    {"Evt3 mode", "Evt3MX", M6, list("Evt3MX")},
    {"CT1 type", "CT1MX", M6, list("CT1MX", ListIndex::NonZero)},
    {"CT2 type", "CT2MX", M6, list("CT2MX", ListIndex::NonZero)},
    {"Out1 Inv.", "Out1InvPL", M6, bit(0)},
    {"Out2 Inv.", "Out2InvPL", M6, bit(1)},
    // PID Group
    {"PID Group", "PIDGroup", M1, list("PIDGroup")},
};

// Run and tuning commands and live values: shown on the panel, but not settings a set keeps.
constexpr std::string_view kLiveControls[] = {
    "AT",      "ATX",     "OUTQ1",   "OUTQ2",   "PeakHX1",  "PeakLX1",
    "PeakHX2", "PeakLX2", "PeakHX3", "PeakLX3", "ProgDisp", "GroupSV",
};

// The edit table is tried first, then the list table, then the toggle table, and the first match
// wins. Toggle rows have one register for every model. A control found in none of them gets
// kNoRegister.
int writtenRegister(std::string_view control, int model) {
  if (const auto row = editRow(control)) return row->registerFor(model);
  if (const auto row = listRow(control)) return row->registerFor(model);
  if (const auto row = toggleRow(control)) return row->reg;
  return kNoRegister;
}

int itemIndex(const ShowRule& show, int word, int model) {
  switch (show.index) {
    case ListIndex::Word:
      return word;
    case ListIndex::RunState:
      return runStateIndex(word);
    case ListIndex::LockState:
      return model == 2 ? lockStateIndex(2, 0, (word >> 3) & 15) : lockStateIndex(model, word, 0);
    case ListIndex::NonZero:
      return word != 0 ? 1 : 0;
    case ListIndex::Bit:
      return (word >> show.bit) & 1;
  }
  return -1;
}

}  // namespace

// Entries keep the order of kSources and hold only the rows whose mask includes this model. For
// model code 0 the tenfold "PD Offset" row is taken and the M126 row is skipped. Model codes
// outside 0..6 give an empty list, and 3..5 match no row.
std::vector<CatalogueEntry> parameterCatalogue(int modelCode, int firmware) {
  std::vector<CatalogueEntry> entries;
  if (modelCode < 0 || modelCode > 6) return entries;
  const unsigned model = 1u << modelCode;
  for (const Source& s : kSources) {
    if ((s.models & model) == 0) continue;
    CatalogueEntry e;
    e.caption = s.caption;
    e.controls.push_back(s.control);
    if (!s.also.empty()) e.controls.push_back(s.also);
    // readFrom overrides the write table where the value is shown from another register, such as
    // 0x4751 for model code 2's lock level. Otherwise the result may be kNoRegister, which is
    // still passed to setPlaceOf.
    e.reg = s.readFrom != kSameAsWriteTable ? s.readFrom : writtenRegister(s.control, modelCode);
    e.show = s.show;
    // Model code 6 entries are never marked factory, even for rows flagged factory.
    e.factory = s.factory && modelCode != 6;
    e.place = backup::setPlaceOf(modelCode, firmware, e.reg);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Only Reading rows are searched, by their primary or second control. A row for this model wins.
// Failing that, the first matching row of any model is used. "HCPeriod1" gives 1 for model code 6
// and 0 for model code 0. For model code 3 nothing matches the mask, so the first row's 0 is used.
// An out-of-range code gets mask 0 and always takes that fallback.
int panelDecimals(std::string_view control, int modelCode, int controllerDecimals) {
  const unsigned model = modelCode >= 0 && modelCode <= 6 ? 1u << modelCode : 0u;
  const auto shows = [control](const Source& s) {
    return s.show.as == ShownAs::Reading && (s.control == control || s.also == control);
  };
  // A control the model code does not have (painted while hidden) takes another model's rule.
  const Source* found = nullptr;
  for (const Source& s : kSources) {
    if (!shows(s)) continue;
    if ((s.models & model) != 0) {
      found = &s;
      break;
    }
    // Only the earliest fallback is kept. A later row for this model still replaces it, because
    // the loop goes on until such a row is found.
    if (!found) found = &s;
  }
  // The result is kNoDecimals only when no Reading row names the control at all.
  if (!found) return kNoDecimals;
  return found->show.decimals == kControllerDecimals ? controllerDecimals : found->show.decimals;
}

// The result is a vector of views into the static array, so the strings outlive it.
std::vector<std::string_view> liveControls() {
  return {std::begin(kLiveControls), std::end(kLiveControls)};
}

// How a value is shown depends on the rule kind. A reading with timesTen goes through signedWord
// before the multiplication, so negative offsets stay negative. Controller decimals fall back to
// code 0 when the context has none. A list looks the item up by itemIndex. A bit gives "On" or
// "Off".
std::string shownValue(const CatalogueEntry& entry, int word, const ShowContext& context) {
  const ShowRule& show = entry.show;
  switch (show.as) {
    case ShownAs::Reading: {
      const int value = show.timesTen ? signedWord(word) * 10 : word;
      const int code =
          show.decimals == kControllerDecimals ? context.decimalCode.value_or(0) : show.decimals;
      return monitor::FormatReading(value, code);
    }
    case ShownAs::List: {
      const auto items = itemsOf(show.list);
      // The model code is needed only for LockState, where model code 2 reads the level field
      // instead of the whole word.
      const int index = itemIndex(show, word, context.modelCode);
      // The panel's list shows no selection for an index beyond its items.
      if (index < 0 || index >= static_cast<int>(items.size())) return {};
      return std::string(items[static_cast<std::size_t>(index)]);
    }
    case ShownAs::Bit:
      return (word >> show.bit) & 1 ? "On" : "Off";
  }
  return {};
}

// This gives the part of the word that the entry shows, for comparing two words of the same entry.
// Bits and NonZero or Bit lists compare only their shown index, so CT1MX words 3 and 1 both give
// 1. Everything else compares the low 16 bits.
int comparedValue(const CatalogueEntry& entry, int word) {
  if (entry.show.as == ShownAs::Bit) return (word >> entry.show.bit) & 1;
  if (entry.show.as == ShownAs::List &&
      (entry.show.index == ListIndex::NonZero || entry.show.index == ListIndex::Bit)) {
    // Model 0 is passed because NonZero and Bit indexes never look at the model.
    return itemIndex(entry.show, word, 0);
  }
  // The mask makes a sign-extended negative word and its raw 16-bit form compare equal: -1 and
  // 0xFFFF both give 0xFFFF.
  return word & 0xFFFF;
}

// The unit word is the index into the "Unit" list. A negative index or one past its items gives an
// empty string rather than a unit name.
std::string unitText(int unitWord) {
  const auto items = itemsOf("Unit");
  if (unitWord < 0 || unitWord >= static_cast<int>(items.size())) return {};
  return std::string(items[static_cast<std::size_t>(unitWord)]);
}

}  // namespace velkor::params
