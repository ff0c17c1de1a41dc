/*
 * Builds the designed start state of every parameter-panel control in one Controls collection
 * indexed by control name. A Builder records visibility, enabling, text, maximum length, list
 * items and selection, colour, the front flag and hints. The group functions fill it box by box,
 * and designedPanel runs them and moves the result into a PanelModel. Every call on a name writes
 * into that name's entry, so a later front or hint call adds its field without clearing what box,
 * list or edit set. Numbered names such as ALM1Mode to ALM3Mode are built in loops over 1 to 3.
 */
#include "params/panel_controls.h"

#include <string>

#include "params/item_lists.h"

namespace velkor::params {

namespace {

// Default maximum length of an edit box; callers pass a shorter length where a field needs one,
// such as 3 for WaitTime and 2 for FuzzyGain.
constexpr int kEditLength = 5;

class Builder {
 public:
  // Each helper takes a reference to the entry for its name and writes only its own fields, so
  // calls on one name add up.
  PanelModel::Controls controls;

  // Captions of boxes and labels are the form's: the panel's rules set only those that change.
  void box(const char* name, bool enabled = true, bool visible = true) {
    ControlState& c = controls[name];
    c.visible = visible;
    c.enabled = enabled;
  }
  // Only visibility is set, so the label keeps the caption and colour the form gave it.
  void label(const char* name, bool visible = true) { controls[name].visible = visible; }
  // The text defaults to "0"; ProgStartSlope, WaitTemper and WaitTime pass "" and start empty.
  void edit(const char* name, bool visible = true, const char* text = "0",
            int length = kEditLength) {
    ControlState& c = controls[name];
    c.text = text;
    c.visible = visible;
    c.maxLength = length;
  }
  // The items come from itemTexts for the same name; index -1 leaves nothing selected, Unit and
  // Pointer pass 1 and the Pass lists pass 0.
  void list(const char* name, bool visible = true, int index = -1) {
    ControlState& c = controls[name];
    c.visible = visible;
    c.items = itemTexts(name);
    c.itemIndex = index;
  }
  // A group of radio buttons named after it with the item's number: SLevel0, SLevel1, ...
  void radioGroup(const char* name, int index = 0) {
    box(name);
    controls[name].itemIndex = index;
  }
  // A toggle starts as a ButtonFace label; Painter::bit turns it Purple when its bit is set.
  void toggle(const char* name, bool visible = true) {
    label(name, visible);
    controls[name].colour = Colour::ButtonFace;
  }
  // The flag marks the control as drawn over others sharing its place; bringToFront clears it on
  // those others.
  void front(const char* name) { controls[name].front = true; }
  void hint(const char* name, const char* text) { controls[name].hint = text; }
};

// CtrlBox and CtrlXBox share a place, and CtrlBox starts in front; the output selection and output
// type rows start hidden.
void controlBoxes(Builder& b) {
  b.box("CtrlBox");
  b.front("CtrlBox");
  b.list("CtrlSet");
  b.list("RunStop");
  b.label("HeatCoolLb");
  b.list("HeatCool");
  b.list("Out1Sel", false);
  b.label("ComWLb");
  b.list("ComWrite");
  b.list("Out2Sel", false);
  b.list("LockStatus");
  b.label("ATLb");
  b.list("AT");
  b.label("OutType1LB", false);
  b.list("OutputType1", false);
  b.label("OutType2LB", false);
  b.list("OutputType2", false);

  b.box("CtrlXBox");
  b.list("CtrlPVSetX");
  b.list("RunStopX");
  b.label("HeatCoolXLb");
  b.list("HeatCoolX");
  b.label("ComWXLb");
  b.list("ComWriteX");
  b.list("LockStatusX");
  b.label("ATXLb");
  b.list("ATX");
  b.list("CtrlSVSetX");
  b.label("TuneModeXLb");
  b.list("TuneModeX");
  b.label("StartPatternStepXLb", false);
  b.list("StartPatternX", false);
  b.hint("StartPatternX", "Start Pattern");
  b.list("StartStepX", false);
  b.hint("StartStepX", "Start Step");
  b.label("RemoteTypeXLb", false);
  b.list("RemoteTypeX", false);
}

void inputBox(Builder& b) {
  // TempBox starts disabled; InputA is flagged front among the three input lists that share its
  // place.
  b.box("TempBox", false);
  b.list("InputA");
  b.front("InputA");
  b.list("InputB");
  b.list("InputG");
  // Unit and Pointer start with their second item, index 1, selected.
  b.list("Unit", true, 1);
  b.edit("SV");
  b.list("ProgDisp", false);
  b.edit("RangeHi");
  b.edit("RangeLo");
  b.label("PointerLb");
  b.list("Pointer", true, 1);
  b.label("SVSlopeLb", false);
  b.edit("SVSlope", false);
  b.list("SlopeUnit", false);
  b.label("ProgStartSlopeLb", false);
  b.edit("ProgStartSlope", false, "");
  b.label("RemoteTopLb", false);
  b.edit("RemoteTop", false);
  b.hint("RemoteTop", "Remote High Limit");
  b.label("WaitTemperTimeLb", false);
  b.edit("WaitTemper", false, "");
  b.edit("WaitTime", false, "", 3);
  b.label("RemoteBottomLb", false);
  b.edit("RemoteBottom", false);
  b.hint("RemoteBottom", "Remote Low Limit");
}

void modeBoxes(Builder& b) {
  // PIDBox starts in front of OnOffBox and ManuBox, which share its place.
  b.box("PIDBox", false);
  b.front("PIDBox");
  b.edit("Pb");
  b.edit("Ti");
  b.edit("Td");
  b.label("PERIOD1Lb");
  b.edit("HCPeriodPID1");
  b.label("PDOffsetLb");
  b.edit("PDOffset");
  b.label("IOffsetLb");
  b.edit("IOffset");
  // The integral offset pair starts in front of the PD offset pair; paintKind18 swaps them
  // depending on whether IntegralTime is zero.
  b.front("IOffsetLb");
  b.front("IOffset");
  b.label("PERIOD2Lb");
  b.edit("HCPeriodPID2");
  b.label("CoeffLb");
  b.edit("Coeff");
  b.label("DeadLb1");
  b.edit("DeadBand1");
  b.label("PIDitemLb", false);
  b.list("PIDitemX", false);
  b.label("PidSVLb", false);
  b.edit("PidSV", false);
  b.label("FuzzyGainLb", false);
  b.edit("FuzzyGain", false, "0", 2);
  b.label("FuzzyDeadbandLb", false);
  b.edit("FuzzyDeadband", false);

  b.box("OnOffBox", false);
  b.label("Hyst1Lb");
  b.edit("Hyst1");
  b.label("Hyst2Lb");
  b.edit("Hyst2");
  b.label("DeadLb2");
  b.edit("DeadBand2");

  b.box("ManuBox", false);
  b.label("OUTQ1Lb");
  b.edit("OUTQ1");
  b.label("CPeriod1Lb");
  b.edit("HCPeriod1");
  b.label("OUTQ2Lb");
  b.edit("OUTQ2");
  b.label("CPeriod2Lb");
  b.edit("HCPeriod2");
  b.edit("CurrHi");
  b.edit("CurrLo");
  // The analog output trims of model code 6, brought up in manual control.
  b.box("TuneOutPL", true, false);
  b.label("CurrX1Lb");
  b.edit("CurrX1Hi");
  b.edit("CurrX1Lo");
  b.label("CurrX2Lb");
  b.edit("CurrX2Hi");
  b.edit("CurrX2Lo");
  b.edit("CurrX3Hi");
  b.edit("CurrX3Lo");
}

void alarmBoxes(Builder& b) {
  b.box("AlmBox", false);
  b.front("AlmBox");
  b.box("AlmXBox", false);
  // Each n builds the plain alarm set and the X set, e.g. n = 2 gives ALM2MLb, ALM2Mode, UpLimit2,
  // DnLimit2 and ALMX2Mode, PeakHX2, DLSetX2.
  for (int n = 1; n <= 3; ++n) {
    const std::string i = std::to_string(n);
    b.label(("ALM" + i + "MLb").c_str());
    b.list(("ALM" + i + "Mode").c_str());
    b.label(("UP" + i + "LLb").c_str());
    b.edit(("UpLimit" + i).c_str());
    b.label(("DN" + i + "LLb").c_str());
    b.edit(("DnLimit" + i).c_str());

    b.label(("ALMX" + i + "MLb").c_str());
    b.list(("ALMX" + i + "Mode").c_str());
    b.toggle(("ALMX" + i + "SbyPL").c_str());
    b.toggle(("ALMX" + i + "PeakPL").c_str());
    b.toggle(("ALMX" + i + "InvPL").c_str());
    b.toggle(("ALMX" + i + "HoldPL").c_str());
    b.edit(("PeakHX" + i).c_str());
    b.edit(("PeakLX" + i).c_str());
    b.label(("UPX" + i + "LLb").c_str());
    b.edit(("UpLimitX" + i).c_str());
    b.label(("DNX" + i + "LLb").c_str());
    b.edit(("DnLimitX" + i).c_str());
    b.label(("DLX" + i + "LLb").c_str());
    b.edit(("DLSetX" + i).c_str());
  }
  // The system alarm row is created visible; applyVisibility keeps it only for model code 1.
  b.label("SAlmLb");
  b.list("SALMode");
}

void adjustBox(Builder& b) {
  // The calibration rows start hidden; ShowFactoryControls shows them.
  b.box("AdjustBox", false);
  b.label("PVTuneLb");
  b.edit("PVTune");
  b.label("PVTuneXLb");
  b.edit("PVTuneX");
  b.edit("PVGainX");
  b.label("RTDOfsLb", false);
  b.edit("RTDOfs", false);
  b.label("RTDGainLb", false);
  b.edit("RTDGain", false);
  b.label("TCOfsLb", false);
  b.edit("TCOfs", false);
  b.label("TCGainLb", false);
  b.edit("TCGain", false);
  b.label("ColdJLb", false);
  b.edit("ColdJ", false);
  b.label("mVOfsLb", false);
  b.edit("mVOfs", false);
  b.label("mVGainLb", false);
  b.edit("mVGain", false);
  b.label("ClearBt1", false);
  b.label("ClearBt2", false);
}

void sidePanels(Builder& b) {
  // AddFuncPL starts visible; Exec9PL, Exec10PL and Exec12PL start hidden because paintSvControl
  // shows them only for certain SV sources.
  b.box("AddFuncPL");
  b.edit("PVFilter");
  b.edit("PVFilterRange");
  b.edit("Out1LimitH");
  b.edit("Out1LimitL");
  b.edit("Out2LimitH");
  b.edit("Out2LimitL");
  b.toggle("Exec8PL");
  b.toggle("Exec9PL", false);
  b.toggle("Exec10PL", false);
  b.toggle("Exec11PL");
  b.toggle("Exec12PL", false);
  b.label("RemoteTuneLb", false);
  b.edit("RemoteOfs", false);
  b.edit("RemoteGain", false);
  for (int n = 1; n <= 3; ++n) {
    const std::string i = std::to_string(n);
    b.label(("Evt" + i + "MXLb").c_str());
    b.list(("Evt" + i + "MX").c_str());
  }
  b.label("CT1PL");
  b.list("CT1MX");
  b.label("CT2PL");
  b.list("CT2MX");
  b.toggle("Out1InvPL");
  b.toggle("Out2InvPL");

  // SecurityPL starts enabled but hidden.
  b.box("SecurityPL", true, false);
  for (int n = 1; n <= 3; ++n) {
    const std::string i = std::to_string(n);
    b.label(("PassLb" + i).c_str());
    // Unlike the other lists, the three password lists start with their first item selected.
    b.list(("Pass" + i).c_str(), true, 0);
  }
  b.radioGroup("SLevel");
  b.box("PIDGroupBox", true, false);
  b.list("PIDGroup");
  b.edit("GroupSV");
}

}  // namespace

// Each call uses a fresh Builder, so every call returns a complete, separate start state.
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
