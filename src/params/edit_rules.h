#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "params/editor_context.h"

namespace velkor::params {

enum class WriteOutcome {
  Written,        // the write job is raised (after the factory unlock where the row needs it)
  Refused,        // no register for the controller or writes are off; nothing written
  NotANumber,     // the text is not a number the register can hold; the block is read again
  DisplayOnly,    // model code 2 decimal point: only the display changes
  Cancelled,      // the confirmation was answered Cancel
  NoSuchControl,  // the name is not a control that writes
};

// Shown in ErrMessage when the typed text is not a number the register can hold, so that the
// value coming back from the controller does not look like a silent undo.
inline constexpr std::string_view kNotANumberMessage = "Not a number: nothing written";

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::NoSuchControl;
  // For the diagnostics label ErrMessage; empty when nothing is to be shown.
  std::string_view errorMessage;
};

// The number rule of every edit box: the typed text read with decimals (its fraction padded with
// zeros first when pad) and divided by 10, truncating, when divideByTen. Empty when the text has no
// digit, is not a number, or the result does not fit a 16-bit register.
std::optional<int> typedRegisterValue(std::string_view text, int decimals, bool pad,
                                      bool divideByTen);

// Decimals of a set value typed for a model code 6 controller: its decimal point in unit "EU",
// one otherwise.
int setValueDecimals(const ParameterBlock& block);

// A list closed after a choice: the item index is written to the list's register.
WriteResult CommitListChoice(EditorContext& ctx, std::string_view list, int itemIndex);

// Enter in an edit box: the typed text is converted by the box's rules and written.
WriteResult CommitEdit(EditorContext& ctx, std::string_view box, std::string_view text);

// A click on a toggle panel of model code 6: the stored bit field with the panel's bit inverted
// is written whole; the panel shows the new bit at once.
WriteResult TogglePanelBit(EditorContext& ctx, std::string_view panel);

// The confirmation asked before a restore or clear; empty for another name.
std::string_view restoreOrClearQuestion(std::string_view button);

// ClearBt1 / ClearBt2 after the user's answer to restoreOrClearQuestion (true: OK).
using Confirm = std::function<bool(std::string_view question)>;
WriteResult RestoreOrClear(EditorContext& ctx, std::string_view button, const Confirm& confirm);

}  // namespace velkor::params
