#include "params/panel_controls.h"

#include <string>

#include "params/item_lists.h"

namespace velkor::params {

namespace {

constexpr int kEditLength = 5;

class Builder {
 public:
  PanelModel::Controls controls;

  void box(const char* name, const char* caption, bool enabled = true, bool visible = true) {
    ControlState& c = controls[name];
    c.text = caption;
    c.visible = visible;
    c.enabled = enabled;
  }
  void label(const char* name, const char* caption, bool visible = true) {
    ControlState& c = controls[name];
    c.text = caption;
    c.visible = visible;
  }
  void edit(const char* name, bool visible = true, const char* text = "0",
            int length = kEditLength) {
    ControlState& c = controls[name];
    c.text = text;
    c.visible = visible;
    c.maxLength = length;
  }
  void list(const char* name, bool visible = true, int index = -1) {
    ControlState& c = controls[name];
    c.visible = visible;
    c.items = itemTexts(name);
    c.itemIndex = index;
  }
  void toggle(const char* name, const char* caption, bool visible = true) {
    label(name, caption, visible);
    controls[name].colour = Colour::ButtonFace;
  }
  void front(const char* name) { controls[name].front = true; }
  void hint(const char* name, const char* text) { controls[name].hint = text; }
};

void controlBoxes(Builder& b) {
  b.box("CtrlBox", "Control");
  b.front("CtrlBox");
  b.list("CtrlSet");
  b.list("RunStop");
  b.label("HeatCoolLb", "Heat/Cool");
  b.list("HeatCool");
  b.list("Out1Sel", false);
  b.label("ComWLb", "Com. Write");
  b.list("ComWrite");
  b.list("Out2Sel", false);
  b.list("LockStatus");
  b.label("ATLb", "Auto tuning");
  b.list("AT");
  b.label("OutType1LB", "Output Type1", false);
  b.list("OutputType1", false);
  b.label("OutType2LB", "Output Type2", false);
  b.list("OutputType2", false);

  b.box("CtrlXBox", "Control");
  b.list("CtrlPVSetX");
  b.list("RunStopX");
  b.label("HeatCoolXLb", "Heat/Cool");
  b.list("HeatCoolX");
  b.label("ComWXLb", "Com. Write");
  b.list("ComWriteX");
  b.list("LockStatusX");
  b.label("ATXLb", "Auto tuning");
  b.list("ATX");
  b.list("CtrlSVSetX");
  b.label("TuneModeXLb", "Tune Mode");
  b.list("TuneModeX");
  b.label("StartPatternStepXLb", "Start Pat-Step", false);
  b.list("StartPatternX", false);
  b.hint("StartPatternX", "Start Pattern");
  b.list("StartStepX", false);
  b.hint("StartStepX", "Start Step");
  b.label("RemoteTypeXLb", "Remo. Type", false);
  b.list("RemoteTypeX", false);
}

void inputBox(Builder& b) {
  b.box("TempBox", "Input", false);
  b.list("InputA");
  b.front("InputA");
  b.list("InputB");
  b.list("InputG");
  b.list("Unit", true, 1);
  b.edit("SV");
  b.list("ProgDisp", false);
  b.edit("RangeHi");
  b.edit("RangeLo");
  b.label("PointerLb", "Decimal");
  b.list("Pointer", true, 1);
  b.label("SVSlopeLb", "SV slope/unit", false);
  b.edit("SVSlope", false);
  b.list("SlopeUnit", false);
  b.label("ProgStartSlopeLb", "Start Slope", false);
  b.edit("ProgStartSlope", false, "");
  b.label("RemoteTopLb", "Remote Hi", false);
  b.edit("RemoteTop", false);
  b.hint("RemoteTop", "Remote High Limit");
  b.label("WaitTemperTimeLb", "Wait SV/Time", false);
  b.edit("WaitTemper", false, "");
  b.edit("WaitTime", false, "", 3);
  b.label("RemoteBottomLb", "Remote Lo", false);
  b.edit("RemoteBottom", false);
  b.hint("RemoteBottom", "Remote Low Limit");
}

void modeBoxes(Builder& b) {
  b.box("PIDBox", "PID Parameter", false);
  b.front("PIDBox");
  b.edit("Pb");
  b.edit("Ti");
  b.edit("Td");
  b.label("PERIOD1Lb", "Ctrl. Period1");
  b.edit("HCPeriodPID1");
  b.label("PDOffsetLb", "PD Offset");
  b.edit("PDOffset");
  b.label("IOffsetLb", "I Offset");
  b.edit("IOffset");
  b.front("IOffsetLb");
  b.front("IOffset");
  b.label("PERIOD2Lb", "Ctrl. Period2");
  b.edit("HCPeriodPID2");
  b.label("CoeffLb", "P Coefficient");
  b.edit("Coeff");
  b.label("DeadLb1", "DeadBand");
  b.edit("DeadBand1");
  b.label("PIDitemLb", "PID Sets", false);
  b.list("PIDitemX", false);
  b.label("PidSVLb", "PID SV", false);
  b.edit("PidSV", false);
  b.label("FuzzyGainLb", "Fuzzy Gain", false);
  b.edit("FuzzyGain", false, "0", 2);
  b.label("FuzzyDeadbandLb", "Fuzzy Deadband", false);
  b.edit("FuzzyDeadband", false);

  b.box("OnOffBox", "ON-OFF", false);
  b.label("Hyst1Lb", "Hystersis 1");
  b.edit("Hyst1");
  b.label("Hyst2Lb", "Hysterisis 2");
  b.edit("Hyst2");
  b.label("DeadLb2", "DeadBand");
  b.edit("DeadBand2");

  b.box("ManuBox", "Manual", false);
  b.label("OUTQ1Lb", "Output 1 %");
  b.edit("OUTQ1");
  b.label("CPeriod1Lb", "Ctrl. Period1");
  b.edit("HCPeriod1");
  b.label("OUTQ2Lb", "Output 2 %");
  b.edit("OUTQ2");
  b.label("CPeriod2Lb", "Ctrl. Period2");
  b.edit("HCPeriod2");
  b.edit("CurrHi");
  b.edit("CurrLo");
  // The analog output trims of model code 6, brought up in manual control.
  b.box("TuneOutPL", "", true, false);
  b.label("CurrX1Lb", "AOut1 Hi/Lo ");
  b.edit("CurrX1Hi");
  b.edit("CurrX1Lo");
  b.label("CurrX2Lb", "AOut2 Hi/Lo ");
  b.edit("CurrX2Hi");
  b.edit("CurrX2Lo");
  b.edit("CurrX3Hi");
  b.edit("CurrX3Lo");
}

void alarmBoxes(Builder& b) {
  b.box("AlmBox", "Alarm", false);
  b.front("AlmBox");
  b.box("AlmXBox", "Alarm", false);
  for (int n = 1; n <= 3; ++n) {
    const std::string i = std::to_string(n);
    const std::string mode = "Alarm " + i + " Mode";
    b.label(("ALM" + i + "MLb").c_str(), mode.c_str());
    b.list(("ALM" + i + "Mode").c_str());
    b.label(("UP" + i + "LLb").c_str(), "Up");
    b.edit(("UpLimit" + i).c_str());
    b.label(("DN" + i + "LLb").c_str(), "Down");
    b.edit(("DnLimit" + i).c_str());

    b.label(("ALMX" + i + "MLb").c_str(), mode.c_str());
    b.list(("ALMX" + i + "Mode").c_str());
    b.toggle(("ALMX" + i + "SbyPL").c_str(), "Stb.");
    b.toggle(("ALMX" + i + "PeakPL").c_str(), "Peak");
    b.toggle(("ALMX" + i + "InvPL").c_str(), "Inv.");
    b.toggle(("ALMX" + i + "HoldPL").c_str(), "Hold");
    b.edit(("PeakHX" + i).c_str());
    b.edit(("PeakLX" + i).c_str());
    b.label(("UPX" + i + "LLb").c_str(), "Up");
    b.edit(("UpLimitX" + i).c_str());
    b.label(("DNX" + i + "LLb").c_str(), "Dwn");
    b.edit(("DnLimitX" + i).c_str());
    b.label(("DLX" + i + "LLb").c_str(), "Del.");
    b.edit(("DLSetX" + i).c_str());
  }
  b.label("SAlmLb", "System Alarm");
  b.list("SALMode");
}

void adjustBox(Builder& b) {
  b.box("AdjustBox", "PV tuning", false);
  b.label("PVTuneLb", "PV Offset");
  b.edit("PVTune");
  b.label("PVTuneXLb", "PV offset/gain");
  b.edit("PVTuneX");
  b.edit("PVGainX");
  b.label("RTDOfsLb", "RTD Offset", false);
  b.edit("RTDOfs", false);
  b.label("RTDGainLb", "RTD Gain", false);
  b.edit("RTDGain", false);
  b.label("TCOfsLb", "TC Offset", false);
  b.edit("TCOfs", false);
  b.label("TCGainLb", "TC Gain", false);
  b.edit("TCGain", false);
  b.label("ColdJLb", "Cold-J Offset", false);
  b.edit("ColdJ", false);
  b.label("mVOfsLb", "Linear Offset", false);
  b.edit("mVOfs", false);
  b.label("mVGainLb", "Linear Gain", false);
  b.edit("mVGain", false);
  b.label("ClearBt1", "Restore Default Setting", false);
  b.label("ClearBt2", "Clear PV Adjust Value ", false);
}

void sidePanels(Builder& b) {
  b.box("AddFuncPL", "Alternate Function");
  b.edit("PVFilter");
  b.edit("PVFilterRange");
  b.edit("Out1LimitH");
  b.edit("Out1LimitL");
  b.edit("Out2LimitH");
  b.edit("Out2LimitL");
  b.toggle("Exec8PL", "Retr. Inv.");
  b.toggle("Exec9PL", "Prog. Sec.", false);
  b.toggle("Exec10PL", "Remo. Inv.", false);
  b.toggle("Exec11PL", "Cold Junction");
  b.toggle("Exec12PL", "Prog. Resume", false);
  b.label("RemoteTuneLb", "Remo.offset/gain", false);
  b.edit("RemoteOfs", false);
  b.edit("RemoteGain", false);
  for (int n = 1; n <= 3; ++n) {
    const std::string i = std::to_string(n);
    b.label(("Evt" + i + "MXLb").c_str(), ("Evt" + i + " mode").c_str());
    b.list(("Evt" + i + "MX").c_str());
  }
  b.label("CT1PL", "CT1 type");
  b.list("CT1MX");
  b.label("CT2PL", "CT2 type");
  b.list("CT2MX");
  b.toggle("Out1InvPL", "Out1 Inv.");
  b.toggle("Out2InvPL", "Out2 Inv.");

  b.box("SecurityPL", "Security ", true, false);
  b.box("PIDGroupBox", "PID Group", true, false);
  b.list("PIDGroup");
  b.edit("GroupSV");
}

}  // namespace

PanelModel designedPanel() {
  Builder b;
  controlBoxes(b);
  inputBox(b);
  modeBoxes(b);
  alarmBoxes(b);
  adjustBox(b);
  sidePanels(b);
  return PanelModel(std::move(b.controls));
}

}  // namespace velkor::params
