// Each kind's fields into their controls, with the scaling of each field.
#include "params/panel_repaint.h"

#include <string>

#include "monitor/slot_display.h"
#include "params/decoding_rules.h"
#include "params/panel_layout.h"
#include "params/parameter_catalogue.h"

namespace velkor::params {

namespace {

constexpr int kPurpleBitsOfFunctionSwitches = 8;  // Exec8PL is bit 8, Exec12PL bit 12
constexpr int kHeatCoolXSingleItems = 6;          // items 6 and 7: "Heat", "Cool"

// Holds the context, its panel and the model code read once at construction, so every write of one
// reply uses the same model code.
class Painter {
 public:
  explicit Painter(EditorContext& ctx) : m_ctx(ctx), m_panel(ctx.panel), m_model(ctx.model()) {}

  int model() const { return m_model; }
  int decimalCode() const { return m_ctx.selected().DecimalCode; }

  // The word is turned into text by monitor::FormatReading with the given decimal code, e.g. code
  // 1 for output levels and alarm peaks.
  void value(const std::string& name, int word, int code) {
    m_panel.setText(name, monitor::FormatReading(word, code));
  }
  // A parameter's reading, with the decimals the parameter catalogue gives its control.
  void parameter(const std::string& name, int word) {
    // The decimals come from panelDecimals for this control name, the model code and the slot's
    // DecimalCode.
    value(name, word, panelDecimals(name, m_model, decimalCode()));
  }
  void item(const std::string& name, int index) { m_panel.setItemIndex(name, index); }
  void copyText(const char* to, const char* from) { m_panel.setText(to, m_panel.text(from)); }
  // E.g. field 0b0100 with bitNo 2 gives Purple, with bitNo 1 gives ButtonFace.
  void bit(const std::string& name, int field, int bitNo) {
    m_panel.setColour(name, (field >> bitNo) & 1 ? Colour::Purple : Colour::ButtonFace);
  }
  void visible(const std::string& name, bool shown) { m_panel.setVisible(name, shown); }
  // "a / b": the first for model codes 0, 1 and 2, the second for model code 6.
  std::string pick(const char* common, const char* six) const {
    // Any model code other than 6 gets the common name.
    return m_model == 6 ? six : common;
  }

 private:
  EditorContext& m_ctx;
  PanelModel& m_panel;
  int m_model;
};

std::string numbered(const char* prefix, int n, const char* suffix = "") {
  return prefix + std::to_string(n) + suffix;
}

// With bit 3 of hardwareOptions clear, "Heat" and "Cool" are added as items 6 and 7; with it set,
// items past 6 are cut off. Checking the item count first means repeated replies never add the two
// items twice.
void applyHeatCoolItems(PanelModel& panel, int hardwareOptions) {
  const bool singleOutputChoice = (hardwareOptions & (1 << 3)) == 0;
  std::vector<std::string> items = panel.items("HeatCoolX");
  const bool present = items.size() > kHeatCoolXSingleItems;
  if (!singleOutputChoice && present) {
    items.resize(kHeatCoolXSingleItems);
    panel.setItems("HeatCoolX", std::move(items));
  } else if (singleOutputChoice && !present) {
    items.push_back("Heat");
    items.push_back("Cool");
    panel.setItems("HeatCoolX", std::move(items));
  }
}

// Output 1 trims are shown when bit 0 is clear, and output 2 trims when bits 1 and 10 are both
// clear; e.g. hw = 0x400 hides only the second set.
void applyTrimVisibility(PanelModel& panel, int hw) {
  const bool out1 = (hw & 0x01) == 0;
  const bool out2 = (hw & (0x02 | 0x400)) == 0;
  for (const char* name : {"CurrX1Lb", "CurrX1Hi", "CurrX1Lo"}) panel.setVisible(name, out1);
  for (const char* name : {"CurrX2Lb", "CurrX2Hi", "CurrX2Lo"}) panel.setVisible(name, out2);
}

// Model code 0 takes only its lock state from this kind. Model code 6 edit boxes get length 6 when
// DecimalPoint is 3, otherwise 5.
void paintKind15(EditorContext& ctx, Painter& p) {
  const ParameterBlock& b = ctx.monitor.Block;
  const monitor::Slot& slot = ctx.selected();
  if (p.model() == 0) {
    p.item("LockStatus", lockStateIndex(0, b.LockState, 0));
    return;
  }
  if (p.model() == 6) {
    const int length = b.DecimalPoint == 3 ? 6 : 5;
    for (const char* name : {"SV", "PidSV", "RangeHi", "RangeLo", "RemoteTop", "RemoteBottom"}) {
      ctx.panel.setMaxLength(name, length);
    }
  }
  p.item(p.pick("ALM1Mode", "ALMX1Mode"), b.Alarm1Mode);
  p.item(p.pick("ALM2Mode", "ALMX2Mode"), b.Alarm2Mode);
  if (p.model() == 1 || p.model() == 6) {
    p.item(p.pick("ALM3Mode", "ALMX3Mode"), b.Alarm3Mode);
    // Only model codes 1 and 6 take the pointer from the block; model code 2 keeps the user's
    // choice.
    p.item("Pointer", b.DecimalPoint);
  }
  p.item(p.pick("RunStop", "RunStopX"), runStateIndex(slot.RunState));
  p.item("Unit", b.Unit);
  p.item(p.pick("ComWrite", "ComWriteX"), slot.ComWriteEnabled);
  if (p.model() == 2) {
    // The decimal point of a model code 2 controller is the user's display choice.
    const int chosen = ctx.panel.itemIndex("Pointer");
    // With no Pointer item selected (-1), the slot's own DecimalCode is used.
    const int code = decimalCodeForUnit(chosen >= 0 ? chosen : slot.DecimalCode, b.Unit);
    if (ctx.engine) ctx.engine->showDecimals(code);
  }
}

void paintKind16(EditorContext& ctx, Painter& p) {
  const ParameterBlock& b = ctx.monitor.Block;
  // Model code 0 carries its input, control method, period, offsets, alarm modes and unit in this
  // kind, so it returns early.
  if (p.model() == 0) {
    p.item("InputA", b.InputType);
    p.item("CtrlSet", b.ControlMethod);
    p.parameter("HCPeriod1", b.Period1);
    p.parameter("PDOffset", b.PdOffset);
    p.parameter("PVTune", b.PvOffset);
    p.item("ALM1Mode", b.Alarm1Mode);
    p.item("ALM2Mode", b.Alarm2Mode);
    p.item("Unit", b.Unit);
    return;
  }
  const monitor::Slot& slot = ctx.selected();
  p.parameter("PDOffset", b.PdOffset);
  p.parameter("Coeff", b.Coefficient);
  p.parameter("DeadBand1", b.DeadBand);
  // The same dead band is shown in the PID and ON/OFF boxes, so DeadBand2 copies DeadBand1's text.
  p.copyText("DeadBand2", "DeadBand1");
  p.parameter("Hyst1", b.Hysteresis1);
  p.parameter("Hyst2", b.Hysteresis2);
  if (p.model() == 6) {
    p.value("OUTQ1", slot.Out1Level, 1);
    p.value("OUTQ2", slot.Out2Level, 1);
    // k = 0..4 colours Exec8PL..Exec12PL from bits 8..12 of FunctionBits.
    for (int k = 0; k < 5; ++k) {
      p.bit(numbered("Exec", 8 + k, "PL"), b.FunctionBits, kPurpleBitsOfFunctionSwitches + k);
    }
    // Bit 9, which also colours Exec9PL, selects the slope unit item.
    p.item("SlopeUnit", (b.FunctionBits >> 9) & 1);
  } else {
    p.parameter("CurrHi", b.TuneOutHigh);
    p.parameter("CurrLo", b.TuneOutLow);
  }
}

// Ends with ShowControlMethod, so the boxes follow the ControlMethod written here; for model code
// 0 that method came in kind 16.
void paintKind17(EditorContext& ctx, Painter& p) {
  const ParameterBlock& b = ctx.monitor.Block;
  const monitor::Slot& slot = ctx.selected();
  if (p.model() == 0) {
    p.item("HeatCool", b.HeatCool);
    p.item("RunStop", runStateIndex(slot.RunState));
    p.item("ComWrite", slot.ComWriteEnabled);
  } else {
    p.item(p.model() == 6 ? "InputG" : "InputB", b.InputType);
    p.item(p.pick("CtrlSet", "CtrlPVSetX"), b.ControlMethod);
    if (p.model() == 6) {
      applyHeatCoolItems(ctx.panel, b.HardwareOptions);
      applyTrimVisibility(ctx.panel, b.HardwareOptions);
    }
    if (p.model() == 1 || p.model() == 6) {
      p.item(p.pick("HeatCool", "HeatCoolX"), b.HeatCool);
      p.item(p.pick("LockStatus", "LockStatusX"), lockStateIndex(p.model(), b.LockState, 0));
    }
    if (p.model() == 1) p.item("SALMode", b.SystemAlarm);
    if (p.model() == 2) {
      p.item("Out1Sel", b.Output1Use);
      p.item("Out2Sel", b.Output2Use);
      // The model code 2 lock item comes from SecurityLevel instead of the block's LockState.
      p.item("LockStatus", lockStateIndex(2, 0, ctx.monitor.selected().SecurityLevel));
    }
    p.parameter("HCPeriod1", b.Period1);
    p.parameter("HCPeriod2", b.Period2);
    p.parameter(p.pick("PVTune", "PVTuneX"), b.PvOffset);
  }
  // The PID box shows the same periods, copied as text from the manual box.
  p.copyText("HCPeriodPID1", "HCPeriod1");
  p.copyText("HCPeriodPID2", "HCPeriod2");
  ShowControlMethod(ctx);
}

void paintKind18(EditorContext& ctx, Painter& p) {
  const ParameterBlock& b = ctx.monitor.Block;
  if (p.model() == 0) {
    p.parameter("Hyst1", b.Hysteresis1);
    p.parameter("CurrHi", b.TuneOutHigh);
    p.parameter("CurrLo", b.TuneOutLow);
  } else {
    p.parameter(p.pick("UpLimit2", "UpLimitX2"), b.Alarm2Up);
    p.parameter(p.pick("DnLimit2", "DnLimitX2"), b.Alarm2Down);
    p.parameter(p.pick("UpLimit3", "UpLimitX3"), b.Alarm3Up);
    p.parameter(p.pick("DnLimit3", "DnLimitX3"), b.Alarm3Down);
  }
  p.parameter("Pb", b.ProportionalBand);
  p.parameter("Ti", b.IntegralTime);
  p.parameter("Td", b.DerivativeTime);
  p.parameter("IOffset", b.IntegralOffset);
  // Zero integral time means PD control: the PD offset pair comes in front, otherwise the integral
  // offset pair.
  const bool pdOffset = b.IntegralTime == 0;
  bringToFront(ctx.panel, pdOffset ? "PDOffsetLb" : "IOffsetLb");
  bringToFront(ctx.panel, pdOffset ? "PDOffset" : "IOffset");
}

// The last kind of a block read: ends with ShowPanelLayout, which also sets Alarm3Available for
// the alarm options of the next kind.
void paintKind19(EditorContext& ctx, Painter& p) {
  const ParameterBlock& b = ctx.monitor.Block;
  const monitor::Slot& slot = ctx.selected();
  p.parameter("SV", b.SV);
  p.parameter("RangeHi", b.RangeHigh);
  p.parameter("RangeLo", b.RangeLow);
  p.parameter(p.pick("UpLimit1", "UpLimitX1"), b.Alarm1Up);
  p.parameter(p.pick("DnLimit1", "DnLimitX1"), b.Alarm1Down);
  if (p.model() == 0) {
    p.parameter("UpLimit2", b.Alarm2Up);
    p.parameter("DnLimit2", b.Alarm2Down);
  }
  if (b.ControlMethod == 2) {
    // Output levels are shown only in manual control (method 2); model code 0 uses decimal code
    // 255, and only model codes 1 and 2 have a second level here.
    p.value("OUTQ1", slot.Out1Level, p.model() == 0 ? 255 : 1);
    if (p.model() == 1 || p.model() == 2) p.value("OUTQ2", slot.Out2Level, 1);
  }
  ShowPanelLayout(ctx);
}

// Option bits 0..3 colour the standby, invert, hold and peak toggles. The toggles are shown when
// the alarm is available and its mode is non-zero, and the peak boxes when bit 3 is set; e.g. o =
// 0x09 with mode 1 shows everything, with standby and peak Purple. Alarm 3 also needs
// Alarm3Available.
void paintAlarmOptions(EditorContext& ctx, Painter& p) {
  const ParameterBlock& b = ctx.monitor.Block;
  const int options[3] = {b.AlarmOptions1, b.AlarmOptions2, b.AlarmOptions3};
  const int modes[3] = {b.Alarm1Mode, b.Alarm2Mode, b.Alarm3Mode};
  const int delays[3] = {b.AlarmDelay1, b.AlarmDelay2, b.AlarmDelay3};
  for (int n = 1; n <= 3; ++n) {
    const int o = options[n - 1];
    p.parameter(numbered("DLSetX", n), delays[n - 1]);
    p.bit(numbered("ALMX", n, "SbyPL"), o, 0);
    p.bit(numbered("ALMX", n, "InvPL"), o, 1);
    p.bit(numbered("ALMX", n, "HoldPL"), o, 2);
    p.bit(numbered("ALMX", n, "PeakPL"), o, 3);
    const bool available = n < 3 || ctx.editor.Alarm3Available;
    const bool panels = available && modes[n - 1] != 0;
    const bool peaks = available && (o & 0x08) != 0;
    for (const char* part : {"SbyPL", "InvPL", "HoldPL", "PeakPL"}) {
      p.visible(numbered("ALMX", n, part), panels);
    }
    p.visible(numbered("PeakHX", n), peaks);
    p.visible(numbered("PeakLX", n), peaks);
  }
}

// Source 1 shows the slope rows, 2 the ramp/soak rows, 3 the remote rows; 0 or any other value
// hides all three groups.
void paintSvControl(EditorContext& ctx, Painter& p) {
  const int source = ctx.monitor.Block.SvControl;
  p.item("CtrlSVSetX", source);
  const bool slope = source == 1;
  const bool rampSoak = source == 2;
  const bool remote = source == 3;
  for (const char* name : {"SVSlopeLb", "SVSlope", "SlopeUnit"}) p.visible(name, slope);
  for (const char* name :
       {"StartPatternStepXLb", "StartPatternX", "StartStepX", "WaitTemperTimeLb", "WaitTemper",
        "WaitTime", "ProgStartSlopeLb", "ProgStartSlope", "Exec9PL", "Exec12PL"}) {
    p.visible(name, rampSoak);
  }
  for (const char* name :
       {"Exec10PL", "RemoteTuneLb", "RemoteOfs", "RemoteGain", "RemoteTypeXLb", "RemoteTypeX",
        "RemoteTopLb", "RemoteBottomLb", "RemoteTop", "RemoteBottom"}) {
    p.visible(name, remote);
  }
}

// OptionWord bits: 0 current transformer 1, 2 event 1, 3 current transformer 2, 4 Exec8PL, 5 event
// 2, 8 event 3.
void paintOptionWord(EditorContext& ctx, Painter& p) {
  const int w = ctx.selected().OptionWord;
  const auto has = [w](int bitNo) { return ((w >> bitNo) & 1) != 0; };
  p.visible("Evt1MXLb", has(2));
  p.visible("Evt1MX", has(2));
  p.visible("Evt2MXLb", has(5));
  p.visible("Evt2MX", has(5));
  p.visible("Evt3MXLb", has(8));
  p.visible("Evt3MX", has(8));
  p.visible("Exec8PL", has(4));
  p.visible("CT1PL", has(0));
  p.visible("CT1MX", has(0));
  // A single control output leaves no room for the second current transformer.
  const bool ct2 = has(3) && ctx.selected().HeatCoolMode <= 3;
  p.visible("CT2PL", ct2);
  p.visible("CT2MX", ct2);
}

// The first factory kind carries output types and the RTD/thermocouple trims, the other the linear
// trims; both show the factory controls while the monitor is in FactoryMode.
void paintFactory(EditorContext& ctx, Painter& p, monitor::Kind kind) {
  const ParameterBlock& b = ctx.monitor.Block;
  if (kind == monitor::Kind::FirstFactory) {
    p.item("OutputType1", b.OutputType1);
    if (p.model() != 0) p.item("OutputType2", b.OutputType2);
    p.parameter("RTDOfs", b.RtdOffset);
    p.parameter("RTDGain", b.RtdGain);
    p.parameter("TCOfs", b.TcOffset);
    p.parameter("TCGain", b.TcGain);
    p.parameter("ColdJ", b.ColdJunctionOffset);
    if (p.model() == 6) {
      const bool alarm2 = b.OutputType1 != 2;  // a current output takes alarm 2's place
      for (const char* name : {"ALMX2MLb", "ALMX2Mode", "UPX2LLb", "DNX2LLb", "DLX2LLb",
                               "UpLimitX2", "DnLimitX2", "DLSetX2"}) {
        p.visible(name, alarm2);
      }
    }
  } else {
    p.parameter("mVOfs", b.LinearOffset);
    p.parameter("mVGain", b.LinearGain);
  }
  if (ctx.monitor.FactoryMode) ShowFactoryControls(ctx, true);
}

void paintParameters(EditorContext& ctx, Painter& p, monitor::Kind kind) {
  const ParameterBlock& b = ctx.monitor.Block;
  const monitor::Slot& slot = ctx.selected();
  // Kinds 15 to 32 are painted here; anything else changes nothing.
  switch (number(kind)) {
    case 15:
      return paintKind15(ctx, p);
    case 16:
      return paintKind16(ctx, p);
    case 17:
      return paintKind17(ctx, p);
    case 18:
      return paintKind18(ctx, p);
    case 19:
      return paintKind19(ctx, p);
    case 20:
      return paintAlarmOptions(ctx, p);
    case 21:
      p.parameter("CurrX1Hi", b.Analog1High);
      p.parameter("CurrX1Lo", b.Analog1Low);
      p.parameter("CurrX2Hi", b.Analog2High);
      p.parameter("CurrX2Lo", b.Analog2Low);
      p.parameter("CurrX3Hi", b.RetransHigh);
      p.parameter("CurrX3Lo", b.RetransLow);
      return;
    case 22:
      p.parameter("RemoteOfs", b.RemoteOffset);
      p.parameter("RemoteGain", b.RemoteGain);
      p.parameter("FuzzyGain", b.FuzzyGain);
      return paintSvControl(ctx, p);
    case 23:
      p.parameter("PVGainX", b.PvGain);
      p.parameter("PVFilterRange", b.FilterRange);
      p.parameter("PVFilter", b.FilterFactor);
      p.bit("Out1InvPL", b.OutputInvert, 0);
      p.bit("Out2InvPL", b.OutputInvert, 1);
      p.parameter("SVSlope", b.SvSlope);
      p.item("RemoteTypeX", b.RemoteType);
      p.item("TuneModeX", b.TuneMode);
      ctx.panel.setText("ATXLb", b.TuneMode != 0 ? "Self tuning" : "Auto tuning");
      return;
    case 24:
      p.item(p.model() == 6 ? "PIDitemX" : "PIDGroup", b.PidSet);
      return;
    case 25:
    case 26:
      return paintFactory(ctx, p, kind);
    case 27:
      p.parameter("FuzzyDeadband", b.FuzzyDeadband);
      p.item("CT1MX", b.Ct1Type);
      p.item("CT2MX", b.Ct2Type);
      p.parameter("RemoteTop", b.RemoteHigh);
      p.parameter("RemoteBottom", b.RemoteLow);
      return;
    case 28:
      p.item("StartStepX", b.StartStep);
      p.item("StartPatternX", b.StartPattern);
      return;
    case 29:
      return paintOptionWord(ctx, p);
    case 30:
      p.item("Evt1MX", b.Event1Mode);
      p.item("Evt2MX", b.Event2Mode);
      p.item("Evt3MX", b.Event3Mode);
      return;
    case 31:
      p.parameter("Out1LimitH", b.Out1LimitHigh);
      p.parameter("Out1LimitL", b.Out1LimitLow);
      p.parameter("Out2LimitH", b.Out2LimitHigh);
      p.parameter("Out2LimitL", b.Out2LimitLow);
      p.parameter("WaitTemper", b.WaitSv);
      p.parameter("WaitTime", b.WaitTime);
      p.parameter("ProgStartSlope", b.ProgramStartSlope);
      return;
    case 32:
      // PidSet equal to kAutoPidSet gives "PID SV(auto)", other sets their number, e.g. 3 gives
      // "PID SV3".
      ctx.panel.setText("PidSVLb", b.PidSet == kAutoPidSet ? std::string("PID SV(auto)")
                                                           : "PID SV" + std::to_string(b.PidSet));
      // The value is read only for sets 0 to kAutoPidSet; other PidSet values leave PidSV
      // unchanged.
      if (b.PidSet >= 0 && b.PidSet <= kAutoPidSet) p.parameter("PidSV", slot.PidSetSv[b.PidSet]);
      return;
    default:
      return;  // kinds 33..36 belong to the PID group window
  }
}

}  // namespace

// Kinds 12 and up are painted only for the selected slot; below 12 only kinds 2, 6 and 7 change
// anything. The PIDitemLb hint is set whether or not the slot is selected, when the replying slot
// is model code 6 and the selected controller's firmware reaches kPidGroupFirmware.
void repaintAfterReply(EditorContext& ctx, int slot, monitor::Kind kind) {
  Painter p(ctx);
  const bool selected = slot == ctx.monitor.SelectedSlot;
  const int k = number(kind);
  if (k == 2 && ctx.monitor.Slots[slot].modelCode() == 6 &&
      ctx.monitor.selected().FirmwareVersion >= kPidGroupFirmware) {
    ctx.panel.setHint("PIDitemLb", "Double Click to edit");
  }
  if (k >= 12) {
    if (selected) paintParameters(ctx, p, kind);
    return;
  }
  if (!selected) return;
  const int model = ctx.monitor.Slots[slot].modelCode();
  const monitor::Slot& es = ctx.monitor.Slots[slot];
  // The auto-tune state comes in kind 2 for model code 0 and in kind 6 for the others, except for
  // a locked model code 2 controller.
  if ((k == 2 && model == 0) || (k == 6 && model != 0 && !es.lockedModel2())) {
    p.item(model == 6 ? "ATX" : "AT", es.AtState);
  } else if (k == 7 && model == 6) {
    static const char* const kPeaks[] = {"PeakHX1", "PeakLX1", "PeakHX2",
                                         "PeakLX2", "PeakHX3", "PeakLX3"};
    // AlarmPeak holds high and low in alternation for alarms 1 to 3, matching the kPeaks order.
    for (int i = 0; i < 6; ++i) p.value(kPeaks[i], ctx.monitor.Block.AlarmPeak[i], 1);
  }
}

}  // namespace velkor::params
