// Status replies that every connected slot gets: the few parameters the editor needs for every
// controller, and the signals that the selected one changed by itself.
#include "monitor/request_table.h"
#include "params/decoding_rules.h"
#include "params/reply_decoders.h"

namespace velkor::params {

namespace {

bool isSelected(const monitor::MonitorState& monitor, int slot) {
  return monitor.SelectedSlot == slot;
}

// The new value is stored first; a change on the selected controller reads its block again.
void storeWatched(monitor::MonitorState& monitor, int slot, int& field, int value) {
  // For any slot but the selected one, the value is dropped and the field keeps its old content.
  if (!isSelected(monitor, slot)) return;
  // The comparison is made before the store, so a first value that differs from the field's
  // starting content also asks for a re-read.
  const bool changed = field != value;
  field = value;
  if (changed) monitor.RefreshParameters = true;
}

// The controller clears its "no local change" bit when a parameter was changed at its keys.
void detectLocalChange(monitor::MonitorState& monitor, int slot, int model, int changeByte) {
  if (!isSelected(monitor, slot)) return;
  // Models 0 and 1 keep the bit at 0x01 and model 6 keeps it at 0x80; a cleared bit means a
  // change. Byte 0xFE on model 1 asks for a re-read, and model 2 never does.
  const bool changed = ((model == 0 || model == 1) && (changeByte & 0x01) == 0) ||
                       (model == 6 && (changeByte & 0x80) == 0);
  if (changed) monitor.RefreshParameters = true;
}

}  // namespace

int expectedWords(const monitor::MonitorState& monitor, int slot, int kind) {
  // An out-of-range slot, or a kind with no poll request, gives 0, which storeLiveState treats as
  // a refusal.
  if (slot < 0 || slot >= monitor::kSlotCount) return 0;
  const monitor::Slot& s = monitor.Slots[slot];
  const auto request = monitor::pollRequest(kind, s.modelCode(), s.SecurityLevel);
  return request ? request->count : 0;
}

bool storeLiveState(monitor::MonitorState& monitor, EditorState& editor, int slot, int kind,
                    ReplyWords w) {
  const int needed = expectedWords(monitor, slot, kind);
  // A reply shorter than its poll request is refused before any field is touched.
  if (needed == 0 || static_cast<int>(w.size()) < needed) return false;
  monitor::Slot& ms = monitor.Slots[slot];
  EditorSlot& es = editor.slot(slot);
  const int model = ms.modelCode();
  // Model 2 below security level 4 counts as locked, and most kinds then skip its fields.
  const bool locked2 = model == 2 && ms.SecurityLevel < 4;

  switch (kind) {
    case 1:
      if (model == 0) {
        es.HeatCoolMode = (w[0] & 0x04) ? 1 : 0;
        es.DecimalCode = modelZeroDecimalCode(w[1]);
      } else if (model == 1 || model == 6) {
        // A zero second word with a first word below 2 gives code 255, which FormatReading rounds
        // from tenths to whole units. Words 1,0 give 255, and words 2,0 give 0.
        es.DecimalCode = (w[1] == 0 && w[0] < 2) ? 255 : w[1];
      } else if (model == 2) {
        es.DecimalCode = 1;
      }
      return true;
    case 2:
      if (model == 0) {
        storeWatched(monitor, slot, es.AtState, w[1]);
      } else if (model == 1 || model == 6) {
        es.ComWriteEnabled = w[0] & 0x01;
        ms.ProgramRunning = (w[0] >> 5) & 0x01;
        es.HeatCoolMode = w[3];
      } else if (model == 2 && !locked2) {
        es.Out1Function = w[0];
        es.Out2Function = w[5];
      }
      return true;
    case 3:
    case 5:
      if (model != 0 && !locked2 && w.size() >= 4) {
        es.Out1Level = w[2];
        es.Out2Level = w[3];
      }
      return true;
    case 4:
      if (model == 0) {
        es.HeatCoolMode = w[0];
        storeWatched(monitor, slot, es.RunState, w[1]);
        es.ComWriteEnabled = w[2];
        ms.FirmwareVersion = w[3];
        detectLocalChange(monitor, slot, model, w[5] & 0xFF);
        // Model 0's output level is stored as ten times its signed word.
        es.Out1Level = signedWord(w[6]) * 10;
        ms.ProgramRunning = 0;
      } else if (locked2) {
        ms.ProgramRunning = 0;
      } else {
        detectLocalChange(monitor, slot, model, w[1] & 0xFF);
        ms.FirmwareVersion = w[2];
        ms.ProgramRunning = w[3];
      }
      return true;
    case 6:
      if (model == 0) {
        detectLocalChange(monitor, slot, model, w[1] & 0xFF);
        es.Out1Level = signedWord(w[2]) * 10;
      } else if (!locked2) {
        storeWatched(monitor, slot, es.RunState, w[0]);
        storeWatched(monitor, slot, es.AtState, w[4]);
        // The change byte is read only when the reply reaches a seventh word.
        if (w.size() >= 7) detectLocalChange(monitor, slot, model, w[6] & 0xFF);
      }
      return true;
    case 7:
      // Peaks are kept only for the selected model 6 controller, in the editor's block, one word
      // per entry of AlarmPeak.
      if (model == 6 && isSelected(monitor, slot)) {
        for (std::size_t i = 0; i < editor.Block.AlarmPeak.size(); ++i) {
          editor.Block.AlarmPeak[i] = w[i];
        }
      }
      return true;
    // Other kinds that passed the length check are accepted without storing anything.
    default:
      return true;
  }
}

}  // namespace velkor::params
