/*
 * Holds the fixed item texts of every list control of the parameter panel and finds them by
 * control name. Each list is a constant array, and kLists pairs a control name with a view of one
 * array; several names share the same array. itemsOf searches kLists, itemTexts copies its result
 * into owned strings, and listNames gives the names in kLists order. All the data is built at
 * compile time and is never changed afterwards.
 */
#include "params/item_lists.h"

#include <algorithm>
#include <array>

namespace velkor::params {

namespace {

using Items = std::span<const std::string_view>;

// An item's position in its array is its index in the list control, so inserting or reordering an
// entry shifts every later index. The three input lists differ in length, with 19, 18 and 20
// items.
constexpr std::string_view kInputA[] = {"K-Type1", "K-Type2",  "J-Type1",  "J-Type2", "T-Type1",
                                        "T-Type2", "E-Type",   "N-Type",   "R-Type",  "S-Type",
                                        "B-Type",  "JPt100-1", "JPt100-2", "Pt100-1", "Pt100-2",
                                        "Pt100-3", "L-Type",   "U-Type",   "TXK"};
constexpr std::string_view kInputB[] = {"K-Type", "J-Type", "T-Type", "E-Type", "N-Type", "R-Type",
                                        "S-Type", "B-Type", "L-Type", "U-Type", "TXK",    "JPt100",
                                        "Pt100",  "0~5V",   "0~10V",  "0~20mA", "4~20mA", "0~50mV"};
constexpr std::string_view kInputG[] = {"K-Type", "J-Type", "T-Type", "E-Type", "N-Type",
                                        "R-Type", "S-Type", "B-Type", "L-Type", "U-Type",
                                        "TXK",    "JPt100", "Pt100",  "Ni120",  "Cu50",
                                        "0~5V",   "0~10V",  "0~20mA", "4~20mA", "0~50mV"};
constexpr std::string_view kUnit[] = {"F", "C", "EU"};
constexpr std::string_view kPointer[] = {"None", "1", "2", "3"};
constexpr std::string_view kCtrlSet[] = {"PID", "ON-OFF", "Manual", "Ramp Soak"};
constexpr std::string_view kCtrlPVSetX[] = {"PID", "ON-OFF", "Manual", "FUZZY"};
constexpr std::string_view kRunStop[] = {"Stop", "Run", "Stop Program", "Hold Program"};
constexpr std::string_view kHeatCool[] = {"Heat", "Cool", "Heat/Cool", "Cool/Heat"};
// Items 6 and 7, "Heat" and "Cool", are the last two entries, so dropping them from the end leaves
// indexes 0 to 5 unchanged.
constexpr std::string_view kHeatCoolX[] = {"Heat/Heat",    "Cool/Heat",    "Heat/Cool", "Cool/Cool",
                                           "Heat/Alarm 3", "Cool/Alarm 3", "Heat",      "Cool"};
constexpr std::string_view kOut1Sel[] = {"Heat", "Cool", "Alarm", "ReTransmission"};
constexpr std::string_view kOut2Sel[] = {"Heat", "Cool", "Alarm"};
constexpr std::string_view kDisableEnable[] = {"Disable", "Enable"};
constexpr std::string_view kLockStatus[] = {"Normal", "Lock All", "Not SV"};
constexpr std::string_view kStopStart[] = {"Stop", "Start"};
constexpr std::string_view kTuneModeX[] = {"AT", "ST"};
// kAlarmMode has 19 items and kAlarmModeX has 20, ordered differently, so the same index names
// different modes in the two families.
constexpr std::string_view kAlarmMode[] = {"Alarm Disable",
                                           "Up-Down Limit",
                                           "Up Limit",
                                           "Down Limit",
                                           "Reverse Up-Down Limit",
                                           "Absolute Up-Down Limit",
                                           "Absolute Up Limit",
                                           "Absolute Down Limit",
                                           "Standby Up-Down Limit",
                                           "Standby Up Limit",
                                           "Standby Down Limit",
                                           "Hysterics Up Limit",
                                           "Hysterics Down Limit",
                                           "CT Alarm",
                                           "Program End",
                                           "Program Ramp Up",
                                           "Program Ramp Down",
                                           "Program Soak",
                                           "Program Run"};
constexpr std::string_view kAlarmModeX[] = {
    "Alarm Disable",      "Up-Down Limit", "Up Limit",        "Down Limit",
    "Abs. Up-Down Limit", "Abs. Up Limit", "Abs. Down Limit", "Hys. Up Limit",
    "Hys. Down Limit",    "Disconnection", "Timer Alarm",     "CT1 Alarm",
    "CT2 Alarm",          "SOAK",          "RAMP UP",         "RAMP DOWN",
    "Prog. RUN",          "Prog. HOLD",    "Prog. STOP",      "Prog. END"};
constexpr std::string_view kSALMode[] = {"Disable", "Alarm1", "Alarm2", "Alarm3"};
constexpr std::string_view kCtrlSVSetX[] = {"Const SV", "Slope SV", "Ramp Soak", "Remote SV"};
constexpr std::string_view kSlopeUnit[] = {"/min", "/sec"};
constexpr std::string_view kRemoteTypeX[] = {"0~20mA", "4~20mA", "0~5V", "1~5V", "0~10V"};
constexpr std::string_view kEventMode[] = {"Disable", "Run/Stop", "SV2", "Manual", "Prog. Hold"};
constexpr std::string_view kCtType[] = {"30A", "100A"};
// Index and text agree here: item 5 reads "5", for indexes 0 to 15.
constexpr std::string_view kStartPattern[] = {"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                              "8", "9", "10", "11", "12", "13", "14", "15"};
// Same sixteen indexes as kStartPattern, each text with a leading minus sign.
constexpr std::string_view kStartStep[] = {"-0", "-1", "-2",  "-3",  "-4",  "-5",  "-6",  "-7",
                                           "-8", "-9", "-10", "-11", "-12", "-13", "-14", "-15"};
// Indexes 0 to 5 read as their digits; index 6 is "AUTO".
constexpr std::string_view kPIDitemX[] = {"0", "1", "2", "3", "4", "5", "AUTO"};
constexpr std::string_view kPIDGroup[] = {"0", "1", "2", "3", "4"};
constexpr std::string_view kProgDisp[] = {"Pattern-Step", "SV", "Time Left"};
constexpr std::string_view kOutputType1[] = {"Relay", "Voltage Pulse", "4~20mA",
                                             "0~5V",  "0~10V",         "None"};
constexpr std::string_view kOutputType2[] = {"Relay", "Voltage Pulse", "None"};

// A name paired with a non-owning span over one of the static arrays above, which live for the
// whole program.
struct Entry {
  std::string_view name;
  Items items;
};

// Lookup scans this table in order and takes the first match, so a repeated name would hide its
// later entry. Pairs such as RunStop and RunStopX, or Pass1 to Pass3, point to one shared array,
// so editing that array changes every list that uses it.
constexpr Entry kLists[] = {
    {"InputA", kInputA},
    {"InputB", kInputB},
    {"InputG", kInputG},
    {"Unit", kUnit},
    {"Pointer", kPointer},
    {"CtrlSet", kCtrlSet},
    {"CtrlPVSetX", kCtrlPVSetX},
    {"RunStop", kRunStop},
    {"RunStopX", kRunStop},
    {"HeatCool", kHeatCool},
    {"HeatCoolX", kHeatCoolX},
    {"Out1Sel", kOut1Sel},
    {"Out2Sel", kOut2Sel},
    {"ComWrite", kDisableEnable},
    {"ComWriteX", kDisableEnable},
    {"Pass1", kDisableEnable},
    {"Pass2", kDisableEnable},
    {"Pass3", kDisableEnable},
    {"LockStatus", kLockStatus},
    {"LockStatusX", kLockStatus},
    {"AT", kStopStart},
    {"ATX", kStopStart},
    {"TuneModeX", kTuneModeX},
    {"ALM1Mode", kAlarmMode},
    {"ALM2Mode", kAlarmMode},
    {"ALM3Mode", kAlarmMode},
    {"ALMX1Mode", kAlarmModeX},
    {"ALMX2Mode", kAlarmModeX},
    {"ALMX3Mode", kAlarmModeX},
    {"SALMode", kSALMode},
    {"CtrlSVSetX", kCtrlSVSetX},
    {"SlopeUnit", kSlopeUnit},
    {"RemoteTypeX", kRemoteTypeX},
    {"Evt1MX", kEventMode},
    {"Evt2MX", kEventMode},
    {"Evt3MX", kEventMode},
    {"CT1MX", kCtType},
    {"CT2MX", kCtType},
    {"StartPatternX", kStartPattern},
    {"StartStepX", kStartStep},
    {"PIDitemX", kPIDitemX},
    {"PIDGroup", kPIDGroup},
    {"ProgDisp", kProgDisp},
    {"OutputType1", kOutputType1},
    {"OutputType2", kOutputType2},
};

// Built at compile time from kLists in the same order, so listNames needs no allocation and index
// i names the same list as kLists[i].
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kLists)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kLists[i].name;
  return names;
}();

}  // namespace

// Linear search by exact, case-sensitive name; an unknown name gives an empty span rather than an
// error.
std::span<const std::string_view> itemsOf(std::string_view listName) {
  const auto it = std::find_if(std::begin(kLists), std::end(kLists),
                               [&](const Entry& e) { return e.name == listName; });
  return it == std::end(kLists) ? Items{} : it->items;
}

// Copies the views into strings; an unknown name gives an empty vector.
std::vector<std::string> itemTexts(std::string_view listName) {
  const Items items = itemsOf(listName);
  return {items.begin(), items.end()};
}

// The span refers to static storage, so it stays valid for the program's lifetime.
std::span<const std::string_view> listNames() {
  return kNames;
}

}  // namespace velkor::params
