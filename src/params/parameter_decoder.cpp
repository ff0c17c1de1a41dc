// The parameter block read of the selected controller: which word of which kind is which
// parameter, per register layout (model code 0 has its own, 1, 2 and 6 share the common one).
#include "params/decoding_rules.h"
#include "params/reply_decoders.h"

namespace velkor::params {

namespace {

// Stores a model code 0 reply into the block and the slot's editor fields, by kind. A kind the
// switch does not list stores nothing, and word positions it skips are never read.
void storeModelZero(ParameterBlock& b, EditorSlot& es, int kind, ReplyWords w) {
  switch (kind) {
    case 15:
      b.LockState = w[0];
      break;
    case 16:
      b.InputType = w[0];
      b.ControlMethod = w[1];
      b.Period1 = w[2];
      // The block keeps this signed word times ten, so a signedWord of -5 stores -50; Out1Level
      // and IntegralOffset are stored the same way.
      b.PdOffset = signedWord(w[3]) * 10;
      b.PvOffset = w[4];
      b.Alarm1Mode = w[5];
      b.Alarm2Mode = w[6];
      b.Unit = w[7];
      // Derived after InputType is stored from this same reply, so the slot's decimal code follows
      // the latest input type word.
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
void storeCommon(ParameterBlock& b, EditorSlot& es, int model, int securityLevel, int kind,
                 ReplyWords w) {
  // Model codes 1 and 6 share the alarm 3, decimal point and heat-cool words. Model 2 and unknown
  // families skip those positions or read other meanings from them.
  const bool oneOrSix = model == 1 || model == 6;
  switch (kind) {
    case 15:
      b.Alarm1Mode = w[0];
      b.Alarm2Mode = w[1];
      if (oneOrSix) b.Alarm3Mode = w[2];
      es.RunState = w[3];
      b.Unit = w[4];
      if (oneOrSix) {
        b.DecimalPoint = w[5];
        // Model 2 and unknown families never set DecimalCode here, so the slot keeps the code it
        // already held.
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
      // Model code 6 carries its output levels where the other models carry the tuning output
      // limits.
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
      if (model == 6) b.HardwareOptions = w[7];
      // Model 2 reads output uses from positions 2 and 7. Its LockState comes from the slot's
      // security level, not from word 6.
      if (model == 2) {
        b.Output1Use = w[2];
        b.Output2Use = w[7];
        es.Out1Function = w[2];
        es.Out2Function = w[7];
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
      // Only the low byte of each word is kept.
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
      // Any nonzero word becomes type 1.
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
      // Each of kinds 33..36 fills eight consecutive table entries: kind 33 from entry 0, kind 35
      // from 16 and kind 36 from 24. The loop stops at the reply's last word or at the table's
      // end, whichever comes first.
      const std::size_t first = 8 * static_cast<std::size_t>(kind - 33);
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

bool storeParameters(monitor::MonitorState& monitor, EditorState& editor, int slot, int kind,
                     ReplyWords words) {
  // Zero means this kind sends nothing to this controller. In that case, or for a short reply,
  // false is returned before anything is touched.
  const int needed = expectedWords(monitor, slot, kind);
  if (needed == 0 || static_cast<int>(words.size()) < needed) return false;
  const monitor::Slot& ms = monitor.Slots[slot];
  const int model = ms.modelCode();
  // Only model code 0 has its own layout; every other model code, known or not, goes through
  // storeCommon.
  if (model == 0) {
    storeModelZero(editor.Block, editor.slot(slot), kind, words);
  } else {
    storeCommon(editor.Block, editor.slot(slot), model, ms.SecurityLevel, kind, words);
  }
  return true;
}

}  // namespace velkor::params
