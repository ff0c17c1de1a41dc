#pragma once

#include <optional>
#include <string_view>

namespace velkor::params {

inline constexpr int kNoRegister = -1;

// How a typed number is read: S follows the controller's decimal point (model code 6 with unit
// "EU") or one decimal; PaddedThree pads the fraction and reads three decimals.
enum class Decimals { S, One, Two, PaddedThree };

// Whether the scaled number is divided by 10 before it is written (the text is taken as whole
// units).
enum class DivideByTen { No, Yes, ModelZeroOnly, ExceptModelSix };

struct EditRow {
  std::string_view name;
  int modelZero = kNoRegister;  // register for model code 0
  int others = kNoRegister;     // register for model codes 1, 2 and 6
  int modelSix = kNoRegister;   // where model code 6 differs from the others
  Decimals decimals = Decimals::One;
  DivideByTen divide = DivideByTen::No;
  bool unlock = false;  // the factory unlock goes first

  int registerFor(int model) const;
  bool dividesFor(int model) const;
};

struct ListRow {
  std::string_view name;
  int modelZero = kNoRegister;
  int others = kNoRegister;
  bool unlock = false;

  int registerFor(int model) const { return model == 0 ? modelZero : others; }
};

// The edit box or list of that name; empty for a control that writes nothing (the peak values,
// GroupSV) or is not an edit box or list.
std::optional<EditRow> editRow(std::string_view name);
std::optional<ListRow> listRow(std::string_view name);

// A toggle panel: one bit of a bit field written whole.
enum class ToggleField { AlarmOptions1, AlarmOptions2, AlarmOptions3, FunctionBits, OutputInvert };
struct ToggleRow {
  std::string_view name;
  ToggleField field;
  int bit;
  int reg;
};
std::optional<ToggleRow> toggleRow(std::string_view name);

}  // namespace velkor::params
