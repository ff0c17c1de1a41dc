// User changes on the panel become the single write job of the engine.
#include "params/edit_rules.h"

#include <algorithm>
#include <limits>
#include <string>

#include "comm/conversions.h"
#include "comm/messages.h"
#include "monitor/write_jobs.h"
#include "params/write_table.h"

namespace velkor::params {

namespace {

constexpr int kLockNotSv = 2;
constexpr int kLockNotSvWord = 11;  // how controllers other than model code 6 store "Not SV"
constexpr int kUnitEu = 2;

// One write job on the selected controller, with the factory unlock first where the register
// needs it. Raised only when the change is really written: a refused one raises nothing.
WriteResult raiseWrite(EditorContext& ctx, int reg, int value, bool unlockFirst) {
  auto job = std::make_unique<monitor::WriteJob>(ctx.monitor.SelectedSlot, reg, value,
                                                 monitor::WriteJob::Options{unlockFirst, false});
  if (!ctx.engine || !ctx.engine->raise(std::move(job))) return {WriteOutcome::Refused, {}};
  return {WriteOutcome::Written, {}};
}

bool comWriteOn(const EditorContext& ctx) {
  return ctx.selected().ComWriteEnabled == 1;
}

// A locked model code 2 controller never reports "Com. Write"; its security level decides:
// at "PV,SV" the SV is the one thing it accepts.
bool editAllowed(const EditorContext& ctx, std::string_view box) {
  const monitor::Slot& s = ctx.monitor.selected();
  if (s.lockedModel2()) return box == "SV" && s.SecurityLevel == 2;
  return comWriteOn(ctx);
}

int decimalsFor(const EditorContext& ctx, Decimals d, bool& pad) {
  pad = false;
  switch (d) {
    case Decimals::Two:
      return 2;
    case Decimals::PaddedThree:
      pad = true;
      return 3;
    case Decimals::S:
      if (ctx.model() != 6) return 1;
      pad = true;
      return setValueDecimals(ctx.monitor.Block);
    default:
      return 1;
  }
}

// The conversion reads an empty box or a lone "-" as 0; a box without a digit is no number.
bool hasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool fitsRegister(long long value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

std::optional<int> typedRegisterValue(std::string_view text, int decimals, bool pad,
                                      bool divideByTen) {
  std::string typed(text);
  if (pad) typed += comm::fractionZeroPad(typed);
  const std::int32_t scaled = comm::decimalTextToScaled(typed, decimals);
  if (scaled == comm::kBadNumber || !hasDigit(text)) return std::nullopt;
  long long value = scaled;
  if (divideByTen) value /= 10;
  if (!fitsRegister(value)) return std::nullopt;
  return static_cast<int>(value);
}

int setValueDecimals(const ParameterBlock& block) {
  const bool validPoint = block.DecimalPoint >= 0 && block.DecimalPoint <= 3;
  return block.Unit == kUnitEu && validPoint ? block.DecimalPoint : 1;
}

WriteResult CommitListChoice(EditorContext& ctx, std::string_view list, int itemIndex) {
  const auto row = listRow(list);
  if (!row) return {};
  const int model = ctx.model();
  // A close-up without a valid choice (nothing selected) writes nothing.
  const int items = static_cast<int>(ctx.panel.items(list).size());
  if (itemIndex < 0 || itemIndex >= items) return {WriteOutcome::Refused, {}};
  ctx.panel.setItemIndex(list, itemIndex);

  int value = itemIndex;
  if ((list == "LockStatus" || list == "LockStatusX") && itemIndex == kLockNotSv && model != 6) {
    value = kLockNotSvWord;
  }
  if (model == 2 && list == "Pointer") {
    if (ctx.engine) {
      ctx.engine->showDecimals(itemIndex);
      ctx.engine->readParametersAgain();
    }
    return {WriteOutcome::DisplayOnly, {}};
  }
  const int reg = row->registerFor(model);
  if (reg == kNoRegister) return {WriteOutcome::Refused, {}};

  bool allowed = comWriteOn(ctx) || list == (model == 6 ? "ComWriteX" : "ComWrite");
  if (list == "PIDitemX") allowed = model == 6 && comWriteOn(ctx);
  if (!allowed) return {WriteOutcome::Refused, {}};
  return raiseWrite(ctx, reg, value, row->unlock);
}

WriteResult CommitEdit(EditorContext& ctx, std::string_view box, std::string_view text) {
  const auto row = editRow(box);
  if (!row) return {};
  const int model = ctx.model();
  ctx.panel.setText(box, std::string(text));

  bool pad = false;
  const int decimals = decimalsFor(ctx, row->decimals, pad);
  const std::optional<int> value = typedRegisterValue(text, decimals, pad, row->dividesFor(model));
  // Not a number, or more than a register holds: the controller's value goes back in the box.
  if (!value) {
    if (ctx.engine) ctx.engine->readParametersAgain();
    return {WriteOutcome::NotANumber, kNotANumberMessage};
  }

  const int reg = row->registerFor(model);
  if (reg == kNoRegister || !editAllowed(ctx, box)) {
    return {WriteOutcome::Refused, comm::msg::WrongModelFunction};
  }
  return raiseWrite(ctx, reg, *value, row->unlock);
}

WriteResult TogglePanelBit(EditorContext& ctx, std::string_view panel) {
  const auto row = toggleRow(panel);
  if (!row) return {};
  if (ctx.model() != 6) return {WriteOutcome::Refused, {}};
  const ParameterBlock& b = ctx.monitor.Block;
  int field = 0;
  switch (row->field) {
    case ToggleField::AlarmOptions1:
      field = b.AlarmOptions1;
      break;
    case ToggleField::AlarmOptions2:
      field = b.AlarmOptions2;
      break;
    case ToggleField::AlarmOptions3:
      field = b.AlarmOptions3;
      break;
    case ToggleField::FunctionBits:
      field = b.FunctionBits;
      break;
    case ToggleField::OutputInvert:
      field = b.OutputInvert;
      break;
  }
  // The stored field stays as read; the re-read after the write brings the controller's value.
  const int value = field ^ (1 << row->bit);
  ctx.panel.setColour(panel, (value >> row->bit) & 1 ? Colour::Purple : Colour::ButtonFace);
  return raiseWrite(ctx, row->reg, value, false);
}

std::string_view restoreOrClearQuestion(std::string_view button) {
  if (button == "ClearBt1") return comm::msg::ConfirmRestoreDefault;
  if (button == "ClearBt2") return comm::msg::ConfirmClearFactory;
  return {};
}

WriteResult RestoreOrClear(EditorContext& ctx, std::string_view button, const Confirm& confirm) {
  const std::string_view question = restoreOrClearQuestion(button);
  if (question.empty()) return {};
  if (!confirm || !confirm(question)) return {WriteOutcome::Cancelled, {}};
  const int model = ctx.model();
  const bool restore = button == "ClearBt1";
  const int reg = model == 0 ? (restore ? 0x4724 : 0x4725) : (restore ? 0x474E : 0x474F);
  if (model != 2 && !comWriteOn(ctx)) return {WriteOutcome::Refused, {}};
  return raiseWrite(ctx, reg, monitor::kFactoryUnlockCode, true);
}

}  // namespace velkor::params
