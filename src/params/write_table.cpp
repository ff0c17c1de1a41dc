// Which register each control of the panel writes, per register layout.
#include "params/write_table.h"

#include <algorithm>
#include <iterator>

namespace velkor::params {

namespace {

using D = Decimals;
using V = DivideByTen;
// Short alias so the rows below can mark a model without a register in one letter.
constexpr int N = kNoRegister;

// Fields in order are name, model code 0 register, other models' register, model code 6 override,
// decimals, divide rule and factory unlock. Omitted fields take the struct defaults: One decimal,
// no division, no unlock. For example, "Ti" writes 0x4709 on model 0 and 0x470D elsewhere, divided
// by ten on every model. "OUTQ1" writes 0x472A, 0x4702, or 0x4715 on model 6. Paired names such as
// UpLimit1 and UpLimitX1 write the same register.
constexpr EditRow kEdits[] = {
    {"SV", 0x4701, 0x4701, N, D::S},
    {"RangeHi", 0x4706, 0x4704, N, D::S},
    {"RangeLo", 0x4707, 0x4705, N, D::S},
    {"UpLimit1", 0x4702, 0x4706, N, D::S},
    {"UpLimitX1", 0x4702, 0x4706, N, D::S},
    {"DnLimit1", 0x4703, 0x4707, N, D::S},
    {"DnLimitX1", 0x4703, 0x4707, N, D::S},
    {"UpLimit2", 0x4704, 0x4708, N, D::S},
    {"UpLimitX2", 0x4704, 0x4708, N, D::S},
    {"DnLimit2", 0x4705, 0x4709, N, D::S},
    {"DnLimitX2", 0x4705, 0x4709, N, D::S},
    {"UpLimit3", N, 0x470A, N, D::S},
    {"UpLimitX3", N, 0x470A, N, D::S},
    {"DnLimit3", N, 0x470B, N, D::S},
    {"DnLimitX3", N, 0x470B, N, D::S},
    {"Pb", 0x4708, 0x470C},
    {"Ti", 0x4709, 0x470D, N, D::One, V::Yes},
    {"Td", 0x470A, 0x470E, N, D::One, V::Yes},
    {"IOffset", 0x470E, 0x470F, N, D::One, V::ModelZeroOnly},
    {"PDOffset", 0x4713, 0x4710, N, D::One, V::ModelZeroOnly},
    {"Hyst1", 0x470B, 0x4713},
    {"Hyst2", N, 0x4714},
    {"Coeff", N, 0x4711, N, D::Two},
    {"DeadBand1", N, 0x4712},
    {"DeadBand2", N, 0x4712},
    {"HCPeriod1", 0x4712, 0x471B, N, D::One, V::ExceptModelSix},
    {"HCPeriodPID1", 0x4712, 0x471B, N, D::One, V::ExceptModelSix},
    {"HCPeriod2", N, 0x471C, N, D::One, V::ExceptModelSix},
    {"HCPeriodPID2", N, 0x471C, N, D::One, V::ExceptModelSix},
    {"CurrHi", 0x470C, 0x4715, N, D::One, V::Yes},
    {"CurrLo", 0x470D, 0x4716, N, D::One, V::Yes},
    {"OUTQ1", 0x472A, 0x4702, 0x4715, D::One, V::ModelZeroOnly},
    {"OUTQ2", N, 0x4703, 0x4716},
    {"PVTune", 0x4714, 0x471D, N, D::One, V::No, true},
    {"PVTuneX", 0x4714, 0x471D, N, D::One, V::No, true},
    {"RTDOfs", 0x4721, 0x4732, N, D::One, V::No, true},
    {"RTDGain", 0x4722, 0x4733, N, D::One, V::Yes, true},
    {"TCOfs", 0x4727, 0x4734, N, D::One, V::Yes, true},
    {"TCGain", 0x4726, 0x4735, N, D::One, V::Yes, true},
    {"ColdJ", 0x4723, 0x4736, N, D::One, V::No, true},
    {"mVOfs", N, 0x4737, N, D::One, V::Yes, true},
    {"mVGain", N, 0x4738, N, D::One, V::Yes, true},
    {"RemoteOfs", N, 0x1121, N, D::One, V::Yes, true},
    {"RemoteGain", N, 0x1122, N, D::One, V::Yes, true},
    {"PVGainX", N, 0x1100, N, D::PaddedThree},
    {"PVFilterRange", N, 0x1101, N, D::Two},
    {"PVFilter", N, 0x1102, N, D::One, V::Yes},
    {"SVSlope", N, 0x1104},
    {"DLSetX1", N, 0x110B, N, D::One, V::Yes},
    {"DLSetX2", N, 0x110C, N, D::One, V::Yes},
    {"DLSetX3", N, 0x110D, N, D::One, V::Yes},
    {"Out1LimitH", N, 0x110E},
    {"Out1LimitL", N, 0x110F},
    {"Out2LimitH", N, 0x1110},
    {"Out2LimitL", N, 0x1111},
    {"WaitTemper", N, 0x1112, N, D::One, V::Yes},
    {"WaitTime", N, 0x1113, N, D::One, V::Yes},
    {"ProgStartSlope", N, 0x1114},
    {"CurrX1Hi", N, 0x1116, N, D::One, V::Yes},
    {"CurrX1Lo", N, 0x1117, N, D::One, V::Yes},
    {"CurrX2Hi", N, 0x1118, N, D::One, V::Yes},
    {"CurrX2Lo", N, 0x1119, N, D::One, V::Yes},
    {"CurrX3Hi", N, 0x111A, N, D::One, V::Yes},
    {"CurrX3Lo", N, 0x111B, N, D::One, V::Yes},
    {"FuzzyGain", N, 0x1127, N, D::One, V::Yes},
    {"FuzzyDeadband", N, 0x1128, N, D::One, V::Yes},
    {"RemoteTop", N, 0x112E, N, D::S},
    {"RemoteBottom", N, 0x112F, N, D::S},
    {"PidSV", N, 0x475F, N, D::S},
    // Shown but never written: Enter there always ends with the refusal.
    {"PeakHX1"},
    {"PeakLX1"},
    {"PeakHX2"},
    {"PeakLX2"},
    {"PeakHX3"},
    {"PeakLX3"},
    {"GroupSV"},
};

// Fields are name, model code 0 register, other models' register and factory unlock. "InputA"
// writes only on model 0, and "InputB" and "InputG" only on the other models. Only OutputType1 and
// OutputType2 need the unlock first.
constexpr ListRow kLists[] = {
    {"CtrlSet", 0x4711, 0x4719},
    {"CtrlPVSetX", 0x4711, 0x4719},
    {"RunStop", 0x4719, 0x4723},
    {"RunStopX", 0x4719, 0x4723},
    {"HeatCool", 0x4718, 0x471A},
    {"Out1Sel", 0x4718, 0x471A},
    {"HeatCoolX", 0x4718, 0x471A},
    {"ComWrite", 0x471A, 0x4726},
    {"ComWriteX", 0x471A, 0x4726},
    {"LockStatus", 0x4731, 0x471E},
    {"LockStatusX", 0x4731, 0x471E},
    {"AT", 0x4729, 0x4727},
    {"ATX", 0x4729, 0x4727},
    {"InputA", 0x4710, N},
    {"InputB", N, 0x4718},
    {"InputG", N, 0x4718},
    {"Unit", 0x4717, 0x4724},
    {"ProgDisp", N, 0x4762},
    {"Pointer", N, 0x4725},
    {"ALM1Mode", 0x4715, 0x4720},
    {"ALMX1Mode", 0x4715, 0x4720},
    {"ALM2Mode", 0x4716, 0x4721},
    {"ALMX2Mode", 0x4716, 0x4721},
    {"ALM3Mode", N, 0x4722},
    {"ALMX3Mode", N, 0x4722},
    {"SALMode", N, 0x471F},
    {"Out2Sel", N, 0x471F},
    {"PIDGroup", N, 0x4756},
    {"OutputType1", 0x4720, 0x4730, true},
    {"OutputType2", N, 0x4731, true},
    {"CtrlSVSetX", N, 0x1120},
    {"SlopeUnit", N, 0x1124},
    {"RemoteTypeX", N, 0x1105},
    {"TuneModeX", N, 0x1106},
    {"StartPatternX", N, 0x4767},
    {"StartStepX", N, 0x4760},
    {"Evt1MX", N, 0x111C},
    {"Evt2MX", N, 0x111D},
    {"Evt3MX", N, 0x111E},
    {"CT1MX", N, 0x112C},
    {"CT2MX", N, 0x112D},
    {"PIDitemX", N, 0x4756},
};

// Each row names one bit of a field that is written whole to reg. For example, ALMX2HoldPL is bit
// 2 of AlarmOptions2 in 0x1109, and the Exec panels share bits 8 to 12 of 0x4717.
constexpr ToggleRow kToggles[] = {
    {"ALMX1SbyPL", ToggleField::AlarmOptions1, 0, 0x1108},
    {"ALMX1InvPL", ToggleField::AlarmOptions1, 1, 0x1108},
    {"ALMX1HoldPL", ToggleField::AlarmOptions1, 2, 0x1108},
    {"ALMX1PeakPL", ToggleField::AlarmOptions1, 3, 0x1108},
    {"ALMX2SbyPL", ToggleField::AlarmOptions2, 0, 0x1109},
    {"ALMX2InvPL", ToggleField::AlarmOptions2, 1, 0x1109},
    {"ALMX2HoldPL", ToggleField::AlarmOptions2, 2, 0x1109},
    {"ALMX2PeakPL", ToggleField::AlarmOptions2, 3, 0x1109},
    {"ALMX3SbyPL", ToggleField::AlarmOptions3, 0, 0x110A},
    {"ALMX3InvPL", ToggleField::AlarmOptions3, 1, 0x110A},
    {"ALMX3HoldPL", ToggleField::AlarmOptions3, 2, 0x110A},
    {"ALMX3PeakPL", ToggleField::AlarmOptions3, 3, 0x110A},
    {"Exec8PL", ToggleField::FunctionBits, 8, 0x4717},
    {"Exec9PL", ToggleField::FunctionBits, 9, 0x4717},
    {"Exec10PL", ToggleField::FunctionBits, 10, 0x4717},
    {"Exec11PL", ToggleField::FunctionBits, 11, 0x4717},
    {"Exec12PL", ToggleField::FunctionBits, 12, 0x4717},
    {"Out1InvPL", ToggleField::OutputInvert, 0, 0x1103},
    {"Out2InvPL", ToggleField::OutputInvert, 1, 0x1103},
};

// Linear search by exact name that returns a copy of the first match, or nullopt when no row has
// that name. The peak rows and GroupSV are found, but with kNoRegister for every model.
template <typename Row, std::size_t N>
std::optional<Row> find(const Row (&rows)[N], std::string_view name) {
  const auto it =
      std::find_if(std::begin(rows), std::end(rows), [&](const Row& r) { return r.name == name; });
  if (it == std::end(rows)) return std::nullopt;
  return *it;
}

}  // namespace

// Model 6 falls back to the others' register unless an override is set. For example, "OUTQ2" on
// model 6 gives 0x4703, and "UpLimit3" on model 0 gives kNoRegister.
int EditRow::registerFor(int model) const {
  if (model == 0) return modelZero;
  if (model == 6 && modelSix != kNoRegister) return modelSix;
  return others;
}

// For example, HCPeriod1 divides on model 2 but not on model 6, and IOffset divides only on model
// 0.
bool EditRow::dividesFor(int model) const {
  switch (divide) {
    case DivideByTen::Yes:
      return true;
    case DivideByTen::ModelZeroOnly:
      return model == 0;
    case DivideByTen::ExceptModelSix:
      return model != 6;
    // Reached by DivideByTen::No, which never divides.
    default:
      return false;
  }
}

std::optional<EditRow> editRow(std::string_view name) {
  return find(kEdits, name);
}
std::optional<ListRow> listRow(std::string_view name) {
  return find(kLists, name);
}
std::optional<ToggleRow> toggleRow(std::string_view name) {
  return find(kToggles, name);
}

}  // namespace velkor::params
