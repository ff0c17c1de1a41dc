// Which boxes and rows the selected controller gets, and whether they can be changed.
#include "params/panel_layout.h"

#include <array>
#include <initializer_list>
#include <string>

#include "comm/messages.h"
#include "params/decoding_rules.h"

namespace velkor::params {

namespace {

using Names = std::initializer_list<const char*>;

// Each row lists controls that occupy one place on the panel; bringToFront shows one member of a
// row in front and puts the rest behind.
constexpr std::array<Names, 6> kPlaces{{
    {"CtrlBox", "CtrlXBox"},
    {"InputA", "InputB", "InputG"},
    {"PIDBox", "OnOffBox", "ManuBox"},
    {"AlmBox", "AlmXBox"},
    {"PDOffsetLb", "IOffsetLb"},
    {"PDOffset", "IOffset"},
}};

// Rows shown only for model code 6 with certain control methods; ArrangeParameterBoxes hides them
// for other models, and ShowControlMethod sets them by method.
constexpr Names kPidSetRows{"PIDitemLb", "PIDitemX", "PidSVLb", "PidSV"};
constexpr Names kFuzzyRows{"FuzzyGainLb", "FuzzyGain", "FuzzyDeadbandLb", "FuzzyDeadband"};
constexpr Names kTuneModeRows{"TuneModeXLb", "TuneModeX"};
constexpr Names kAutoTuneXRows{"ATXLb", "ATX"};
constexpr Names kAutoTuneRows{"ATLb", "AT"};

// Rows of output 1 across the PID, ON/OFF and manual boxes, shown or hidden together; kOutput2Rows
// does the same for output 2.
constexpr Names kOutput1Rows{"CPeriod1Lb", "HCPeriod1", "HCPeriodPID1", "PERIOD1Lb",
                             "OUTQ1",      "OUTQ1Lb",   "Hyst1",        "Hyst1Lb"};
constexpr Names kOutput2Rows{"CPeriod2Lb", "HCPeriod2", "HCPeriodPID2", "PERIOD2Lb",
                             "OUTQ2",      "OUTQ2Lb",   "Hyst2",        "Hyst2Lb"};
// The dead band and coefficient rows, shown only when the controller has both a heating and a
// cooling output.
constexpr Names kDeadBandRows{"DeadBand1", "DeadLb1", "DeadBand2", "DeadLb2", "Coeff", "CoeffLb"};

// Group one follows factory mode alone; group two also needs the polled slot's model code to be
// non-zero.
constexpr Names kFactoryGroupOne{"OutType1LB", "OutputType1", "RTDOfsLb", "RTDOfs",   "RTDGainLb",
                                 "RTDGain",    "TCOfsLb",     "TCOfs",    "TCGainLb", "TCGain",
                                 "ColdJLb",    "ColdJ",       "ClearBt1", "ClearBt2"};
constexpr Names kFactoryGroupTwo{"OutType2LB", "OutputType2", "mVOfsLb",
                                 "mVOfs",      "mVGainLb",    "mVGain"};

// Values a locked model code 2 controller does not give away.
constexpr Names kNotAvailableValues{
    "PVTune",   "ALM1Mode", "ALM2Mode",     "ALM3Mode",  "UpLimit1",     "DnLimit1",  "UpLimit2",
    "DnLimit2", "UpLimit3", "DnLimit3",     "SALMode",   "OUTQ1",        "OUTQ2",     "CurrHi",
    "CurrLo",   "Hyst1",    "Hyst2",        "HCPeriod1", "HCPeriod2",    "DeadBand2", "Pb",
    "Ti",       "Td",       "HCPeriodPID1", "IOffset",   "HCPeriodPID2", "Coeff",     "DeadBand1"};
// Lists left with no selection when a locked model code 2 controller shows "N/A".
constexpr Names kNoSelectionLists{"InputA",    "InputB",     "InputG",  "Unit",     "Pointer",
                                  "CtrlSet",   "CtrlPVSetX", "RunStop", "RunStopX", "HeatCool",
                                  "HeatCoolX", "Out1Sel",    "Out2Sel", "AT",       "ATX"};

// Model code 6 controls enabled or greyed from ComWriteEnabled; CtrlXBox itself stays enabled.
constexpr Names kModelSixFlagControls{"ATX",         "CtrlPVSetX", "RunStopX",  "HeatCoolX",
                                      "LockStatusX", "CtrlSVSetX", "TuneModeX", "StartPatternX",
                                      "StartStepX",  "AlmXBox",    "AddFuncPL"};
// Boxes enabled or greyed from the same flag for every model code in ShowPanelEnabling.
constexpr Names kFlagBoxes{"AdjustBox", "AlmBox",  "ManuBox", "OnOffBox",
                           "PIDBox",    "TempBox", "CtrlBox"};

void setVisible(PanelModel& panel, Names names, bool visible) {
  for (const char* name : names) panel.setVisible(name, visible);
}

// E.g. ("UPX", 2, "LLb") gives "UPX2LLb", and ("UpLimit", 1, "") gives "UpLimit1".
std::string alarmName(const char* prefix, int n, const char* suffix) {
  return prefix + std::to_string(n) + suffix;
}

// The label, mode and limit controls of alarm n, in the style of the controller.
void setAlarmVisible(PanelModel& panel, int model, int n, bool visible) {
  // Model code 6 uses the X set, which also has the delay row DLXnLLb/DLSetXn that the plain set
  // lacks.
  if (model == 6) {
    for (const char* part : {"MLb", "Mode"}) {
      panel.setVisible(alarmName("ALMX", n, part), visible);
    }
    panel.setVisible(alarmName("UPX", n, "LLb"), visible);
    panel.setVisible(alarmName("UpLimitX", n, ""), visible);
    panel.setVisible(alarmName("DNX", n, "LLb"), visible);
    panel.setVisible(alarmName("DnLimitX", n, ""), visible);
    panel.setVisible(alarmName("DLX", n, "LLb"), visible);
    panel.setVisible(alarmName("DLSetX", n, ""), visible);
    return;
  }
  for (const char* part : {"MLb", "Mode"}) panel.setVisible(alarmName("ALM", n, part), visible);
  panel.setVisible(alarmName("UP", n, "LLb"), visible);
  panel.setVisible(alarmName("UpLimit", n, ""), visible);
  panel.setVisible(alarmName("DN", n, "LLb"), visible);
  panel.setVisible(alarmName("DnLimit", n, ""), visible);
}

// Model code 1 has alarm 3 only for HeatCoolMode 0 or 1, and model code 6 only when bit 10 of
// HardwareOptions is set; any other model code never has it.
bool alarm3Available(const EditorContext& ctx) {
  switch (ctx.model()) {
    case 1:
      return ctx.selected().HeatCoolMode < 2;
    case 6:
      return (ctx.monitor.Block.HardwareOptions & (1 << 10)) != 0;
    default:
      return false;
  }
}

// Any use of 1 or below counts as a control output; 2, which shows the alarm rows in
// applyVisibility, does not.
bool isOutputSelection(int use) {
  return use <= 1;
}  // 0 heating, 1 cooling

// Sets visibility from the model code, the slot's output functions and hardware bits, and stores
// Alarm3Available and the menu flags in ctx.editor; paintAlarmOptions reads Alarm3Available
// afterwards.
void applyVisibility(EditorContext& ctx) {
  PanelModel& panel = ctx.panel;
  const int model = ctx.model();
  const monitor::Slot& slot = ctx.selected();
  const ParameterBlock& b = ctx.monitor.Block;
  const int hw = b.HardwareOptions;
  // Model code 2 outputs are chosen per slot; the block may still hold another controller's.
  const int use1 = slot.Out1Function;
  const int use2 = slot.Out2Function;
  // For an unknown model code the alarm rows keep their state, but the system alarm and pointer
  // rows below are still hidden.
  const bool known = model == 0 || model == 1 || model == 2 || model == 6;

  if (known) {
    // Model code 2 shows alarm 1 only when output 1's function is 2 (alarm), and alarm 2 likewise
    // from output 2; other models always show both.
    setAlarmVisible(panel, model, 1, model != 2 || use1 == 2);
    setAlarmVisible(panel, model, 2, model != 2 || use2 == 2);
    ctx.editor.Alarm3Available = alarm3Available(ctx);
    setAlarmVisible(panel, model, 3, ctx.editor.Alarm3Available);
  }

  setVisible(panel, {"SAlmLb", "SALMode"}, model == 1);

  const bool hasPointer = model == 1 || model == 2 || model == 6;
  setVisible(panel, {"PointerLb", "Pointer"}, hasPointer);
  // Locked means either of the two low bits of SecurityLevel is set: level 1 or 3 locks, level 4
  // or 8 does not.
  const bool keyLocked = model == 2 && (ctx.monitor.selected().SecurityLevel & 0x03) != 0;
  ctx.editor.Menus.RampSoakProgram = hasPointer && !keyLocked;
  ctx.editor.Menus.Upload = !keyLocked;

  switch (model) {
    case 0:
      setVisible(panel, kOutput1Rows, true);
      setVisible(panel, kOutput2Rows, false);
      setVisible(panel, kDeadBandRows, false);
      break;
    case 1:
      setVisible(panel, kOutput1Rows, true);
      setVisible(panel, kOutput2Rows, slot.HeatCoolMode > 1);
      setVisible(panel, kDeadBandRows, slot.HeatCoolMode > 1);
      break;
    case 2:
      // E.g. use1 = 0 and use2 = 1 show both output rows and the dead band; use1 = use2 = 0 hides
      // output 2 and the dead band.
      setVisible(panel, kOutput1Rows, use1 <= 1);
      setVisible(panel, kOutput2Rows, use2 <= 1);
      setVisible(panel, kDeadBandRows,
                 isOutputSelection(use1) && isOutputSelection(use2) && use1 != use2);
      break;
    case 6:
      // Model code 6 reads output 1, output 2 and the dead band from bits 8, 9 and 4 of
      // HardwareOptions.
      setVisible(panel, kOutput1Rows, (hw & (1 << 8)) != 0);
      setVisible(panel, kOutput2Rows, (hw & (1 << 9)) != 0);
      setVisible(panel, kDeadBandRows, (hw & (1 << 4)) != 0);
      break;
    default:
      break;
  }

  // While the factory word is in the password box, SecurityPL (model code 2) and AddFuncPL (model
  // code 6) stay hidden.
  const bool factoryCode = ctx.editor.FactoryCodeInPasswordBox;
  if (model == 2) {
    panel.setVisible("SecurityPL", !factoryCode);
    setVisible(panel, {"PVTuneLb", "PVTune"}, true);
    setVisible(panel, {"PVTuneXLb", "PVTuneX", "PVGainX"}, false);
    panel.setVisible("AddFuncPL", false);
    // Model code 2 reuses the HeatCool and ComWrite rows for its output selections: the labels get
    // the Out1/Out2 captions and Out1Sel/Out2Sel replace the lists.
    panel.setText("HeatCoolLb", std::string(comm::msg::Out1));
    panel.setText("ComWLb", std::string(comm::msg::Out2));
    setVisible(panel, {"ComWrite", "HeatCool"}, false);
    setVisible(panel, {"Out1Sel", "Out2Sel"}, true);
  } else if (model == 6) {
    panel.setVisible("AddFuncPL", !factoryCode);
    setVisible(panel, {"PVTuneLb", "PVTune"}, false);
    setVisible(panel, {"PVTuneXLb", "PVTuneX", "PVGainX"}, true);
    panel.setVisible("SecurityPL", false);
    panel.setText("HeatCoolXLb", std::string(comm::msg::HeatCool));
    panel.setText("ComWXLb", std::string(comm::msg::ComWrite));
    setVisible(panel, {"ComWriteX", "HeatCoolX"}, true);
  } else if (model == 0 || model == 1) {
    setVisible(panel, {"PVTuneLb", "PVTune"}, true);
    setVisible(panel, {"PVTuneXLb", "PVTuneX", "PVGainX"}, false);
    setVisible(panel, {"SecurityPL", "AddFuncPL"}, false);
    panel.setText("HeatCoolLb", std::string(comm::msg::HeatCool));
    panel.setText("ComWLb", std::string(comm::msg::ComWrite));
    setVisible(panel, {"ComWrite", "HeatCool"}, true);
    setVisible(panel, {"Out1Sel", "Out2Sel"}, false);
  }
}

// The locked model code 2 view: AT is greyed and cleared, SV is enabled only at level 2, and
// LockStatus shows item 2 at level 2 and item 1 otherwise.
void showNotAvailable(EditorContext& ctx) {
  PanelModel& panel = ctx.panel;
  const int level = ctx.monitor.selected().SecurityLevel;
  panel.setEnabled("AT", false);
  panel.setItemIndex("AT", -1);
  panel.setEnabled("SV", level == 2);
  panel.setItemIndex("LockStatus", level == 2 ? 2 : 1);
  for (const char* name : kNotAvailableValues) {
    // Edit boxes have no items and get the text itself; lists keep their items and show the text
    // with no selection.
    if (panel.items(name).empty()) {
      panel.setText(name, std::string(comm::msg::NotAvailable));
    } else {
      panel.showTextWithoutSelection(name, std::string(comm::msg::NotAvailable));
    }
  }
  panel.setText("RangeHi", "");
  panel.setText("RangeLo", "");
  for (const char* name : kNoSelectionLists) panel.setItemIndex(name, -1);
}

}  // namespace

// Finds the first kPlaces row that holds name, flags only name as front in it and the others of
// the row as behind, then returns; e.g. "OnOffBox" puts PIDBox and ManuBox behind. A name in no
// row is flagged front and nothing else changes.
void bringToFront(PanelModel& panel, const char* name) {
  const std::string_view wanted(name);
  for (const Names& place : kPlaces) {
    bool inPlace = false;
    for (const char* member : place) inPlace = inPlace || wanted == member;
    if (!inPlace) continue;
    for (const char* member : place) panel.setFront(member, wanted == member);
    return;
  }
  panel.setFront(name, true);
}

// Model code 0 shows InputA, 1 and 2 show InputB, 6 shows InputG; an unknown model code only gets
// the PID set and fuzzy rows hidden.
void ArrangeParameterBoxes(EditorContext& ctx) {
  PanelModel& panel = ctx.panel;
  const int model = ctx.model();
  switch (model) {
    case 0:
    case 1:
    case 2:
      bringToFront(panel, model == 0 ? "InputA" : "InputB");
      bringToFront(panel, "AlmBox");
      bringToFront(panel, "CtrlBox");
      // The rows on the panel itself that the model code 6 box covered.
      setVisible(panel, {"ComWLb"}, true);
      // Model code 2 keeps ComWrite hidden because its row holds Out2Sel.
      setVisible(panel, {"ComWrite"}, model != 2);
      break;
    case 6:
      bringToFront(panel, "InputG");
      bringToFront(panel, "AlmXBox");
      bringToFront(panel, "CtrlXBox");
      // The control box of model code 6 covers these rows of the panel itself.
      setVisible(panel, {"ComWLb", "ComWrite", "ATLb", "AT"}, false);
      break;
    default:
      break;
  }
  if (model != 6) {
    setVisible(panel, kPidSetRows, false);
    setVisible(panel, kFuzzyRows, false);
  }
  if (model == 2) {
    // A model code 2 controller shows readings with the decimals the user picks for it; the
    // list must not carry another controller's decimal point into it.
    if (ctx.engine) ctx.engine->showDecimals(1);
    // Pointer goes back to item 1, the same value passed to showDecimals above.
    panel.setItemIndex("Pointer", 1);
  }
}

// Model codes other than 6 choose among the PID, ON/OFF and manual boxes and set the auto-tune
// rows and PID group box; model code 6 also sets the tune mode, PID set and fuzzy rows, and has
// method 3 (PID box with fuzzy rows). An unknown method brings the PID box to the front, and for
// other models it leaves the rows as they were.
void ShowControlMethod(EditorContext& ctx) {
  PanelModel& panel = ctx.panel;
  const int method = ctx.monitor.Block.ControlMethod;
  if (ctx.model() != 6) {
    // The PID group box belongs only to model code 1 with PID control and without the factory
    // word.
    const bool groups = ctx.model() == 1 && !ctx.editor.FactoryCodeInPasswordBox;
    switch (method) {
      case 0:
        bringToFront(panel, "PIDBox");
        setVisible(panel, kAutoTuneRows, true);
        panel.setVisible("PIDGroupBox", groups);
        break;
      case 1:
        bringToFront(panel, "OnOffBox");
        setVisible(panel, kAutoTuneRows, false);
        panel.setVisible("PIDGroupBox", false);
        break;
      case 2:
        bringToFront(panel, "ManuBox");
        // TuneOutPL is only for model code 6's manual box, so it is hidden and put behind.
        panel.setFront("TuneOutPL", false);
        panel.setVisible("TuneOutPL", false);
        setVisible(panel, kAutoTuneRows, false);
        panel.setVisible("PIDGroupBox", false);
        break;
      default:
        bringToFront(panel, "PIDBox");
        break;
    }
    return;
  }
  switch (method) {
    case 0:
      bringToFront(panel, "PIDBox");
      setVisible(panel, kAutoTuneXRows, true);
      setVisible(panel, kTuneModeRows, true);
      setVisible(panel, kPidSetRows, true);
      setVisible(panel, kFuzzyRows, false);
      break;
    case 1:
    case 2:
      bringToFront(panel, method == 1 ? "OnOffBox" : "ManuBox");
      if (method == 2) {
        panel.setFront("TuneOutPL", true);
        panel.setVisible("TuneOutPL", true);
      }
      setVisible(panel, kAutoTuneXRows, false);
      setVisible(panel, kTuneModeRows, false);
      setVisible(panel, kPidSetRows, false);
      setVisible(panel, kFuzzyRows, false);
      break;
    case 3:
      bringToFront(panel, "PIDBox");
      setVisible(panel, kAutoTuneXRows, true);
      setVisible(panel, kPidSetRows, true);
      setVisible(panel, kFuzzyRows, true);
      setVisible(panel, kTuneModeRows, false);
      break;
    default:
      bringToFront(panel, "PIDBox");
      setVisible(panel, kAutoTuneXRows, true);
      setVisible(panel, kTuneModeRows, false);
      setVisible(panel, kPidSetRows, false);
      setVisible(panel, kFuzzyRows, false);
      break;
  }
}

// flag decides the boxes in kFlagBoxes. For model code 2 it is true only at SecurityLevel 8: below
// 4 the panel shows "N/A", and levels 4 to 7 enable AT and SV but leave the boxes greyed. For the
// others flag is ComWriteEnabled == 1.
void ShowPanelEnabling(EditorContext& ctx) {
  PanelModel& panel = ctx.panel;
  const int model = ctx.model();
  bool flag;
  if (model == 2) {
    const int level = ctx.monitor.selected().SecurityLevel;
    flag = level == 8;
    if (level < 4) {
      showNotAvailable(ctx);
    } else {
      panel.setEnabled("AT", true);
      panel.setEnabled("SV", true);
      const int code = ctx.selected().DecimalCode;
      // Tenths shown as whole units are what "None" gives with unit F or C.
      panel.setItemIndex("Pointer", code == 255 ? 0 : code);
    }
  } else {
    flag = ctx.selected().ComWriteEnabled == 1;
    if (model == 6) {
      panel.setEnabled("CtrlXBox", true);
      for (const char* name : kModelSixFlagControls) panel.setEnabled(name, flag);
    } else if (model == 0 || model == 1) {
      panel.setEnabled("CtrlXBox", false);
      panel.setEnabled("AT", flag);
    }
    panel.setEnabled("SV", flag);
  }
  for (const char* name : kFlagBoxes) panel.setEnabled(name, flag);
}

// Visibility runs before enabling; showNotAvailable, reached from enabling, then writes into
// controls that are already shown or hidden.
void ShowPanelLayout(EditorContext& ctx) {
  applyVisibility(ctx);
  ShowPanelEnabling(ctx);
}

void ShowFactoryControls(EditorContext& ctx, bool shown) {
  setVisible(ctx.panel, kFactoryGroupOne, shown);
  // A PolledSlot at or past kSlotCount falls back to slot 0.
  const int polled =
      ctx.monitor.Slots[ctx.monitor.PolledSlot < monitor::kSlotCount ? ctx.monitor.PolledSlot : 0]
          .modelCode();
  setVisible(ctx.panel, kFactoryGroupTwo, shown && polled != 0);
}

// Does nothing while no controller is selected; the trace words change nothing here.
void ShowPasswordWord(EditorContext& ctx, monitor::HiddenWord word) {
  if (!ctx.monitor.hasSelection()) return;
  const int model = ctx.model();
  switch (word) {
    case monitor::HiddenWord::Factory:
      // Where factoryModeAllowed refuses, the factory word leaves the panel unchanged.
      if (!monitor::factoryModeAllowed(model, ctx.selected().ComWriteEnabled)) return;
      ctx.panel.setVisible("SecurityPL", false);
      ctx.panel.setVisible("AddFuncPL", false);
      if (model == 1) ctx.panel.setVisible("PIDGroupBox", false);
      return;
    case monitor::HiddenWord::Other:
      ShowFactoryControls(ctx, false);
      if (model == 2 || ctx.selected().ComWriteEnabled == 1) {
        ctx.panel.setVisible("SecurityPL", true);
      }
      if (model == 6) ctx.panel.setVisible("AddFuncPL", true);
      // Model code 1 gets SecurityPL back when its CtrlSet list stands at item 0.
      if (model == 1 && ctx.panel.itemIndex("CtrlSet") == 0) {
        ctx.panel.setVisible("SecurityPL", true);
      }
      return;
    case monitor::HiddenWord::TraceUp:
    case monitor::HiddenWord::TraceOut:
      return;
  }
}

}  // namespace velkor::params
