// Every poll reply is decoded here and nowhere else: which word of which kind is which reading
// or parameter, per register layout (model code 0 has its own; 1, 2 and 6 share the common one).
#include "monitor/poll_decoder.h"

#include "monitor/request_table.h"

namespace velkor::monitor {

namespace {

// Status replies from other slots leave AtState, RunState, the alarm peaks and the raw register
// listing untouched, and never ask for the block to be read again.
bool isSelected(const MonitorState& state, int slot) {
  return state.SelectedSlot == slot;
}

// The new value is stored first; a change on the selected controller reads its block again.
void storeWatched(MonitorState& state, int slot, int& field, int value) {
  if (!isSelected(state, slot)) return;
  const bool changed = field != value;
  field = value;
  // RefreshParameters is only ever set here; an unchanged value leaves it as it was.
  if (changed) state.RefreshParameters = true;
}

// The controller clears its "no local change" bit when a parameter was changed at its keys.
void detectLocalChange(MonitorState& state, int slot, int model, int changeByte) {
  if (!isSelected(state, slot)) return;
  // Model codes 0 and 1 flag a local change with bit 0 clear, model code 6 with bit 7 clear, and
  // model code 2 never does: a byte of 0x7F asks for a refresh on model code 6 but not on 0 or 1.
  const bool changed = ((model == 0 || model == 1) && (changeByte & 0x01) == 0) ||
                       (model == 6 && (changeByte & 0x80) == 0);
  if (changed) state.RefreshParameters = true;
}

void securityWord(Slot& s, int word) {
  // Bits 3 to 6 hold the level and bits 0 to 2 the mask: word 0x2B gives level 5 and mask 3, which
  // lifts model code 2 out of the locked request set.
  s.SecurityLevel = (word >> 3) & 15;
  s.PasswordMask = word & 7;
}

// Status kinds 1..11, which every connected slot gets.
void decodeStatus(MonitorState& state, int slot, Kind kind, Words w) {
  Slot& s = state.Slots[slot];
  const int model = s.modelCode();
  // Taken before case 1 or 7 may store a new security level, so a level change decides the layout
  // only from the next reply on.
  const bool locked2 = s.lockedModel2();
  switch (number(kind)) {
    case 1:
      if (model == 0) {
        s.HeatCoolMode = (w[0] & 0x04) ? 1 : 0;
        s.DecimalCode = modelZeroDecimalCode(w[1]);
      } else if (model == 1 || model == 6) {
        // A second word of 0 normally means decimal code 0, but when the first word is 0 or 1 the
        // code becomes 255 instead: words {1, 0} give 255, {3, 0} give 0.
        s.DecimalCode = (w[1] == 0 && w[0] < 2) ? 255 : w[1];
      } else if (model == 2) {
        securityWord(s, w[0]);
        s.DecimalCode = 1;
      }
      break;
    case 2:
      if (model == 0) {
        s.InputVoltage = w[0];
        storeWatched(state, slot, s.AtState, w[1]);
        s.PvStatus = w[3];
      } else if (model == 1 || model == 6) {
        // Bit 0 is the Com. Write switch and bit 5 the running program.
        s.ComWriteEnabled = w[0] & 0x01;
        s.ProgramRunning = (w[0] >> 5) & 0x01;
        s.HeatCoolMode = w[3];
      } else if (model == 2 && !locked2) {
        s.Out1Function = w[0];
        s.Out2Function = w[5];
      }
      break;
    case 3:
    case 5:
      s.PvRaw = w[0];
      s.SvRaw = w[1];
      // Model code 0 reports input errors in their own word (kind 2); the others in the PV.
      if (model != 0) s.PvStatus = (s.PvRaw & 0xFF00) == 0x8000 ? s.PvRaw : 0;
      // Replies shorter than four words leave the previous output levels in place, as does locked
      // model code 2.
      if (model != 0 && !locked2 && w.size() >= 4) {
        s.Out1Level = w[2];
        s.Out2Level = w[3];
      }
      break;
    case 4:
      if (model == 0) {
        s.HeatCoolMode = w[0];
        storeWatched(state, slot, s.RunState, w[1]);
        s.ComWriteEnabled = w[2];
        s.FirmwareVersion = w[3];
        s.LedStatus = w[4] & 0xFF;
        detectLocalChange(state, slot, model, w[5] & 0xFF);
        // Scaled by ten to the field's tenths of a percent: 0xFFF6 is -10 and is stored as -100.
        s.Out1Level = signedWord(w[6]) * 10;
        s.ColdJunction = w[7];
        s.ProgramRunning = 0;
      } else if (locked2) {
        s.ProgramRunning = 0;
        s.LedStatus = w[0] & 0xFF;
      } else {
        s.LedStatus = w[0] & 0xFF;
        detectLocalChange(state, slot, model, w[1] & 0xFF);
        s.FirmwareVersion = w[2];
        s.ProgramRunning = w[3];
        s.ProgramSv = w[4];
        s.ColdJunction = w[6];
        s.InputVoltage = w[7];
      }
      break;
    case 6:
      if (model == 0) {
        s.LedStatus = w[0] & 0xFF;
        detectLocalChange(state, slot, model, w[1] & 0xFF);
        s.Out1Level = signedWord(w[2]) * 10;
      } else if (locked2) {
        s.LedStatus = w[0] & 0xFF;
      } else {
        storeWatched(state, slot, s.RunState, w[0]);
        storeWatched(state, slot, s.AtState, w[4]);
        s.LedStatus = w[5] & 0xFF;
        if (w.size() >= 7) detectLocalChange(state, slot, model, w[6] & 0xFF);
      }
      break;
    case 7:
      if (model == 2) securityWord(s, w[0]);
      if (model == 6) {
        s.ColdJunctionVoltage = w[6];
        if (isSelected(state, slot)) {
          // The first six words go to the block's alarm peaks, only for the selected slot, since
          // the block holds that controller's parameters.
          for (std::size_t i = 0; i < state.Block.AlarmPeak.size(); ++i) {
            state.Block.AlarmPeak[i] = w[i];
          }
        }
      }
      break;
    case 8:
      // Cleared first so a reply shorter than eight words leaves no words of an older program
      // status behind; words past the eighth are dropped.
      s.ProgramWords.fill(0);
      for (std::size_t i = 0; i < w.size() && i < s.ProgramWords.size(); ++i) {
        s.ProgramWords[i] = w[i];
      }
      break;
    case 9:
      if (model == 6) {
        s.Ct1 = w[0];
        s.Ct2 = w[1];
        s.EventBits = w[7];
      }
      break;
    case 10:
      if (model == 6) s.RemoteInput = w[0];
      break;
    default:
      break;
  }
}

// Model code 0's parameter kinds, each written into the shared block whichever slot replied; kinds
// 16 and 17 also refresh the slot's decimal code, mode, run state, write switch and output level,
// and kinds other than 15 to 19 and 25 are ignored.
void storeModelZero(ParameterBlock& b, Slot& es, Kind kind, Words w) {
  switch (number(kind)) {
    case 15:
      b.LockState = w[0];
      break;
    case 16:
      b.InputType = w[0];
      b.ControlMethod = w[1];
      b.Period1 = w[2];
      // Offsets are stored ten times their signed value: 0xFFFB becomes -50.
      b.PdOffset = signedWord(w[3]) * 10;
      b.PvOffset = w[4];
      b.Alarm1Mode = w[5];
      b.Alarm2Mode = w[6];
      b.Unit = w[7];
      es.DecimalCode = modelZeroDecimalCode(b.InputType);
      break;
    case 17:
      b.HeatCool = w[0];
      es.HeatCoolMode = w[0];
      es.RunState = w[1];
      es.ComWriteEnabled = w[2];
      es.Out1Level = signedWord(w[6]) * 10;
      break;
    case 18:
      b.ProportionalBand = w[0];
      b.IntegralTime = w[1];
      b.DerivativeTime = w[2];
      b.Hysteresis1 = w[3];
      b.TuneOutHigh = w[4];
      b.TuneOutLow = w[5];
      b.IntegralOffset = signedWord(w[6]) * 10;
      break;
    case 19:
      b.SV = w[0];
      b.Alarm1Up = w[1];
      b.Alarm1Down = w[2];
      b.Alarm2Up = w[3];
      b.Alarm2Down = w[4];
      b.RangeHigh = w[5];
      b.RangeLow = w[6];
      break;
    case 25:
      b.OutputType1 = w[0];
      b.RtdOffset = w[1];
      b.RtdGain = w[2];
      b.ColdJunctionOffset = w[3];
      b.TcGain = w[6];
      b.TcOffset = w[7];
      break;
    default:
      break;
  }
}

// Model codes 1, 2 and 6, and controllers of an unknown family, which get the same requests.
void storeCommon(ParameterBlock& b, Slot& es, int model, int securityLevel, Kind kind, Words w) {
  // Model codes 1 and 6 carry a third alarm, decimal point, heat/cool word and lock state in this
  // layout; model code 2 reads its output uses from those places and derives its lock state from
  // the security level.
  const bool oneOrSix = model == 1 || model == 6;
  switch (number(kind)) {
    case 15:
      b.Alarm1Mode = w[0];
      b.Alarm2Mode = w[1];
      if (oneOrSix) b.Alarm3Mode = w[2];
      es.RunState = w[3];
      b.Unit = w[4];
      if (oneOrSix) {
        b.DecimalPoint = w[5];
        es.DecimalCode = decimalCodeForUnit(b.DecimalPoint, b.Unit);
      }
      es.ComWriteEnabled = w[6];
      break;
    case 16:
      b.PdOffset = w[0];
      b.Coefficient = w[1];
      b.DeadBand = w[2];
      b.Hysteresis1 = w[3];
      b.Hysteresis2 = w[4];
      // On model code 6 words 5 and 6 are the output levels, so its tuning output limits are not
      // set by this kind.
      if (model == 6) {
        es.Out1Level = w[5];
        es.Out2Level = w[6];
      } else {
        b.TuneOutHigh = w[5];
        b.TuneOutLow = w[6];
      }
      b.FunctionBits = w[7];
      break;
    case 17:
      b.InputType = w[0];
      b.ControlMethod = w[1];
      if (oneOrSix) {
        b.HeatCool = w[2];
        es.HeatCoolMode = w[2];
        b.LockState = w[6];
      }
      if (model == 1) b.SystemAlarm = w[7];
      if (model == 6) {
        b.HardwareOptions = w[7];
        es.HardwareOptions = w[7];
      }
      if (model == 2) {
        b.Output1Use = w[2];
        b.Output2Use = w[7];
        es.Out1Function = w[2];
        es.Out2Function = w[7];
        // Model code 2's lock state comes from the security level, not a reply word: level 5 gives
        // 1, level 4 gives 2, level 0 or 8 gives 0.
        b.LockState = lockStateIndex(2, 0, securityLevel);
      }
      b.Period1 = w[3];
      b.Period2 = w[4];
      b.PvOffset = w[5];
      break;
    case 18:
      b.Alarm2Up = w[0];
      b.Alarm2Down = w[1];
      b.Alarm3Up = w[2];
      b.Alarm3Down = w[3];
      b.ProportionalBand = w[4];
      b.IntegralTime = w[5];
      b.DerivativeTime = w[6];
      b.IntegralOffset = w[7];
      break;
    case 19:
      b.SV = w[0];
      b.RangeHigh = w[3];
      b.RangeLow = w[4];
      b.Alarm1Up = w[5];
      b.Alarm1Down = w[6];
      break;
    case 20:
      b.AlarmOptions1 = w[0] & 0xFF;
      b.AlarmOptions2 = w[1] & 0xFF;
      b.AlarmOptions3 = w[2] & 0xFF;
      b.AlarmDelay1 = w[3];
      b.AlarmDelay2 = w[4];
      b.AlarmDelay3 = w[5];
      break;
    case 21:
      b.Analog1High = w[0];
      b.Analog1Low = w[1];
      b.Analog2High = w[2];
      b.Analog2Low = w[3];
      b.RetransHigh = w[4];
      b.RetransLow = w[5];
      break;
    case 22:
      b.SvControl = w[0];
      b.RemoteOffset = w[1];
      b.RemoteGain = w[2];
      b.FuzzyGain = w[7];
      break;
    case 23:
      b.PvGain = w[0];
      b.FilterRange = w[1];
      b.FilterFactor = w[2];
      b.OutputInvert = w[3];
      b.SvSlope = w[4];
      b.RemoteType = w[5];
      b.TuneMode = w[6];
      break;
    case 24:
      b.PidSet = w[0];
      break;
    case 25:
      b.OutputType1 = w[0];
      b.OutputType2 = w[1];
      b.RtdOffset = w[2];
      b.RtdGain = w[3];
      b.TcOffset = w[4];
      b.TcGain = w[5];
      b.ColdJunctionOffset = w[6];
      break;
    case 26:
      b.LinearOffset = w[0];
      b.LinearGain = w[1];
      break;
    case 27:
      b.FuzzyDeadband = w[0];
      // Any nonzero word becomes 1, so the CT types are only 0 or 1.
      b.Ct1Type = w[4] != 0 ? 1 : 0;
      b.Ct2Type = w[5] != 0 ? 1 : 0;
      b.RemoteHigh = w[6];
      b.RemoteLow = w[7];
      break;
    case 28:
      b.StartStep = w[0];
      b.StartPattern = w[7];
      break;
    case 29:
      es.OptionWord = w[0];
      break;
    case 30:
      b.Event1Mode = w[0];
      b.Event2Mode = w[1];
      b.Event3Mode = w[2];
      break;
    case 31:
      b.Out1LimitHigh = w[0];
      b.Out1LimitLow = w[1];
      b.Out2LimitHigh = w[2];
      b.Out2LimitLow = w[3];
      b.WaitSv = w[4];
      b.WaitTime = w[5];
      b.ProgramStartSlope = w[6];
      break;
    case 32:
      // A set number the table has no entry for is dropped rather than stored out of bounds.
      if (b.PidSet >= 0 && b.PidSet <= kAutoPidSet) es.PidSetSv[b.PidSet] = w[0];
      break;
    case 33:
    case 34:
    case 35:
    case 36: {
      // Eight words per kind: kind 33 fills PidGroups 0 to 7, 34 fills 8 to 15, 35 fills 16 to 23
      // and 36 only 24 to 29, where the 30-entry table ends.
      const std::size_t first = 8 * static_cast<std::size_t>(number(kind) - 33);
      for (std::size_t i = 0; i < w.size() && first + i < b.PidGroups.size(); ++i) {
        b.PidGroups[first + i] = w[i];
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

int signedWord(int word) {
  // Masking first makes any int wrap to 16 bits: 0x8000 gives -32768, 0x1FFFF gives -1 and 0x7FFF
  // stays 32767.
  word &= 0xFFFF;
  return word > 0x7FFF ? word - 0x10000 : word;
}

int modelZeroDecimalCode(int inputType) {
  // The listed input types get decimal code 1; every other value, unknown ones included, gets 255.
  switch (inputType) {
    case 1:
    case 3:
    case 5:
    case 11:
    case 12:
    case 14:
    case 15:
      return 1;
    default:
      return 255;
  }
}

int decimalCodeForUnit(int decimals, int unit) {
  // A zero decimal point with unit 0 or 1 maps to 255; any other pair keeps the decimal point: (0,
  // 2) gives 0, (1, 0) gives 1.
  return decimals == 0 && (unit == 0 || unit == 1) ? 255 : decimals;
}

int lockStateIndex(int modelCode, int word, int securityLevel) {
  switch (modelCode) {
    case 0:
      // Word 37 gives 37 / 15 = 2 plus (37 % 10) / 2 = 3, so 5.
      return word / 15 + (word % 10) / 2;
    case 2:
      // Model code 2 ignores the word, and bit 0 of the level wins over bits 1 and 2: level 3
      // gives 1, level 6 gives 2 and level 8 gives 0.
      if (securityLevel & 1) return 1;
      if (securityLevel & 6) return 2;
      return 0;
    default:
      // The tens and units digits are added: 23 gives 5.
      return word / 10 + word % 10;
  }
}

int expectedWords(const MonitorState& state, int slot, Kind kind) {
  if (slot < 0 || slot >= kSlotCount) return 0;
  const Slot& s = state.Slots[slot];
  // Identify is always looked up as model code 1, whatever family the slot holds; a slot out of
  // range or a kind with no request gives 0, which decodePollReply treats as a reply to drop.
  const auto request =
      pollRequest(kind, kind == Kind::Identify ? 1 : s.modelCode(), s.SecurityLevel);
  return request ? request->count : 0;
}

namespace {

void keepSelectedWords(MonitorState& state, int slot, Kind kind, Words words) {
  if (!isSelected(state, slot)) return;
  const Slot& s = state.Slots[slot];
  const auto request = pollRequest(kind, s.modelCode(), s.SecurityLevel);
  if (!request) return;
  ReadRegisters& kept = state.SelectedRegisters;
  // The follow-up of an identification: it may be another controller at that address.
  if (kept.slot != slot || kept.modelCode != s.modelCode() || kind == Kind::FollowUp) {
    // Starting anew drops every register kept from the earlier controller, and blockSeen and
    // Complete with them.
    kept = ReadRegisters{};
    kept.slot = slot;
    kept.modelCode = s.modelCode();
  }
  // The registers are consecutive: one search, then each goes in beside the one before.
  auto at = kept.words.lower_bound(request->reg);
  for (int i = 0; i < request->count && i < static_cast<int>(words.size()); ++i) {
    // Words are kept as 16-bit values: a request at register 0x1130 with count 8 fills keys 0x1130
    // to 0x1137, and reply words past the count are not kept.
    at = kept.words.insert_or_assign(at, request->reg + i,
                                     words[static_cast<std::size_t>(i)] & 0xFFFF);
    ++at;
  }
  // Complete needs a parameter kind and then a status kind, in that order; status replies before
  // any block read leave it false.
  if (!isStatusKind(kind)) {
    kept.blockSeen = true;
  } else if (kept.blockSeen) {
    kept.Complete = true;
  }
}

}  // namespace

// The slot range check lives in expectedWords, which gives 0 outside 0 to 3; a reply with fewer
// words than the request counts returns false with the state untouched.
bool decodePollReply(MonitorState& state, int slot, Kind kind, Words words) {
  const int needed = expectedWords(state, slot, kind);
  if (needed == 0 || static_cast<int>(words.size()) < needed) return false;
  // The raw words are kept before decoding, for status and parameter kinds alike.
  keepSelectedWords(state, slot, kind, words);
  if (isStatusKind(kind)) {
    decodeStatus(state, slot, kind, words);
    return true;
  }
  Slot& s = state.Slots[slot];
  // Model code 0 has its own layout; every other code, unknown families (model code -1) included,
  // takes the common one.
  if (s.modelCode() == 0) {
    storeModelZero(state.Block, s, kind, words);
  } else {
    storeCommon(state.Block, s, s.modelCode(), s.SecurityLevel, kind, words);
  }
  return true;
}

}  // namespace velkor::monitor
