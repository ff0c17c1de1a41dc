/*
 * Turns the engine's MonitorState into the look of the monitor window's named controls. Each
 * handler looks controls up by name, or by name plus slot digit, and writes their text, colour,
 * visibility, font, alignment or front flags, then flush() calls the change callback once if
 * anything is pending. The screen only reads the state: the engine decodes each reply into the
 * slot record before calling pollReply, which picks what to repaint by the reply kind's number.
 * Window-life calls reset menus, slot panels and the trend view. Connection and selection reports
 * keep the slot looks, menus and front panel in step with Connected, ConnectedCount and
 * SelectedSlot.
 */
#include "monitor/monitor_screen.h"

#include <algorithm>
#include <string>

#include "comm/messages.h"

namespace velkor::monitor {

namespace {

// Builds a per-slot control name by appending the slot number, e.g. ("Adr", 2) gives "Adr2", to
// which callers may add a suffix such as "Lb".
std::string named(std::string_view base, int slot) {
  return std::string(base) + std::to_string(slot);
}

// Reads a word out of a reply, giving 0 for any index past the end, so a short reply reads as
// zeros.
int word(std::span<const int> words, std::size_t i) {
  return i < words.size() ? words[i] : 0;
}

// The front panel's lamps: greyed when the panel is cleared and raised in front of the panel
// picture when it is arranged.
constexpr std::string_view kFrontLamps[] = {"ATLED",   "O1LED",   "O2LED", "ALM1LED",
                                            "ALM2LED", "ALM3LED", "DegC",  "DegF"};

}  // namespace

MonitorScreen::MonitorScreen(const MonitorState& state) : m_state(state) {
  // -1 marks the LEDs of every slot as not yet shown, so the first LED reading of each slot is
  // painted.
  m_shownLeds.fill(-1);
  designedLook();
}

// Per-slot controls are named by the base name followed by the slot number.
ControlState& MonitorScreen::at(std::string_view name, int slot) {
  return m_controls.at(named(name, slot));
}

// Out-of-range slots are clamped before indexing the slot records.
bool MonitorScreen::lockedModel2(int slot) const {
  return m_state.Slots[clampSlot(slot)].lockedModel2();
}

void MonitorScreen::flush() {
  // Calls the change callback only when one is set and at least one control has a pending change,
  // so a handler that changed nothing reports nothing.
  if (m_changed && m_controls.pending()) m_changed();
}

// ---- window life ----

void MonitorScreen::designedLook() {
  // The window's starting look: the menus that need a connected controller or a backup start
  // disabled, and the diagnostics, progress and view panels start hidden.
  for (const char* menu : {"FILE1", "PARAMETERS1", "VIEW1", "SAVE1", "SAVEAS1", "UPLOAD1",
                           "DOWNLOAD1", "WRITEALL", "RAMPSOAK1", "MENUPROPERTY1", "PIDGROUPS1"}) {
    at(menu).enabled = false;
  }
  at("DebugPL").visible = false;
  at("ErrMessage").visible = false;
  at("ProgressBar").visible = false;
  at("ProgressLb").visible = false;
  at("ParaPL").visible = false;
  at("DrawIme").visible = false;
  at("FWVersion").front = true;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    at("O1Lb", slot).textColour = Colour::Red;
    at("O2Lb", slot).textColour = Colour::Blue;
    // The address label name is built in two steps, e.g. slot 1 gives "Adr1Lb".
    at(named("Adr", slot) + "Lb").colour = Colour::Gray;
  }
  at("O1Lb").textColour = Colour::Red;
  at("O2Lb").textColour = Colour::Blue;
  at("ErrMessage").colour = Colour::Teal;
  // Applies the stored height again, which also sets the readout fonts and flushes every change
  // made above.
  setDisplayHeight(m_displayHeight);
}

void MonitorScreen::setDisplayHeight(int height) {
  // A height of zero or less falls back to kDesignHeight. The trend view gets the same height, and
  // the two readout fonts are set again after the height is stored.
  m_displayHeight = height > 0 ? height : kDesignHeight;
  m_trend.setDisplayHeight(m_displayHeight);
  at("PVDisp").fontSize = font(26);
  at("SVDisp").fontSize = font(26);
  flush();
}

void MonitorScreen::windowShown() {
  at("RAMPSOAK1").enabled = false;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Clearing the shown LED cache makes the next LED reading of every slot repaint its lamps.
    m_shownLeds[slot] = -1;
    ResetSlotDisplay(slot);
  }
  ClearFrontPanel();
  // No slot counts as just connected after the window is shown, so the first selection arranges
  // the front panel as usual.
  m_justConnected = -1;
  m_programOnFront = false;
  m_trend.reset();
  flush();
}

void MonitorScreen::showBackupMenus(const BackupMenus& menus) {
  at("OPEN1").enabled = menus.open;
  at("SAVE1").enabled = menus.save;
  at("SAVEAS1").enabled = menus.saveAs;
  at("DOWNLOAD1").enabled = menus.writeSelected;
  at("WRITEALL").enabled = menus.writeAll;
  flush();
}

void MonitorScreen::showTransfer(std::string_view caption, int permille) {
  at("ProgressLb").visible = true;
  at("ProgressLb").text = std::string(caption);
  at("ProgressBar").visible = true;
  // The bar is limited to 0..1000, e.g. 1250 shows as 1000 and -5 as 0.
  at("ProgressBar").value = std::clamp(permille, 0, 1000);
  flush();
}

void MonitorScreen::hideTransfer() {
  at("ProgressLb").visible = false;
  at("ProgressBar").visible = false;
  // The bar is zeroed as well as hidden, so the next transfer does not start from the old level.
  at("ProgressBar").value = 0;
  flush();
}

void MonitorScreen::windowClosed() {
  // Only the menus that follow the connection are disabled here; the backup menus keep what
  // showBackupMenus last gave them.
  for (const char* menu : {"FILE1", "PARAMETERS1", "VIEW1"}) at(menu).enabled = false;
  at("SETTING1").checked = false;
  at("PVRECORD1").checked = false;
  m_trend.reset();
  flush();
}

// ---- slot looks ----

void MonitorScreen::ShowSlotConnected(int slot, bool connected) {
  at("RunLED", slot).colour = connected ? Colour::Lime : Colour::Gray;
  at(named("Adr", slot) + "Lb").colour = connected ? Colour::SkyBlue : Colour::Gray;
  // The run button offers the opposite of the current state: Cancel while connected, Connect while
  // not.
  at("RunBt", slot).text = std::string(connected ? comm::msg::Cancel : comm::msg::Connect);
  at(named("Device", slot) + "1").text = deviceMenuText(slot, connected);
}

void MonitorScreen::ShowSelection(int slot, bool selected) {
  if (slot < 0 || slot >= kSlotCount) return;
  at("SelPanel", slot).colour = selected ? Colour::Yellow : Colour::Silver;
  // The link lamp is set back to lime whether the slot is being selected or deselected.
  at("RunLED", slot).colour = Colour::Lime;
}

void MonitorScreen::SetLinkColour(int slot, Colour colour) {
  if (slot < 0 || slot >= kSlotCount) return;
  at("RunLED", slot).colour = colour;
}

// Puts a slot back to its disconnected look: zero readings, hidden output bars and alarm lamps,
// and silver event and selection panels.
void MonitorScreen::ResetSlotDisplay(int slot) {
  ShowSlotConnected(slot, false);
  at("PV", slot).text = "0";
  at("SV", slot).text = "0";
  for (const char* bar : {"OUT1", "OUT2"}) {
    ControlState& c = at(bar, slot);
    c.visible = false;
    c.value = 0;
  }
  at("O1Lb", slot).visible = false;
  at("O2Lb", slot).visible = false;
  at("StatusPl", slot).visible = false;
  for (const char* lamp : {"ALM1LED", "ALM2LED", "ALM3LED"}) {
    ControlState& c = at(lamp, slot);
    c.visible = false;
    c.colour = Colour::Silver;
  }
  for (const char* label : {"ALM1LB", "ALM2LB", "ALM3LB"}) at(label, slot).visible = false;
  at("EV1LED", slot).colour = Colour::Silver;
  at("EV2LED", slot).colour = Colour::Silver;
  at("SelPanel", slot).colour = Colour::Silver;
}

void MonitorScreen::ClearFrontPanel() {
  at("PVDisp").text = "";
  at("SVDisp").text = "";
  for (std::string_view lamp : kFrontLamps) at(lamp).colour = Colour::Gray;
  // Hides the parameter and trend panels and the front output bars along with the readouts.
  for (const char* name : {"ParaPL", "DrawIme", "O1Lb", "O2Lb", "Out1Qty", "Out2Qty"}) {
    at(name).visible = false;
  }
}

// ---- live values ----

void MonitorScreen::ShowReading(int slot) {
  const Slot& s = m_state.Slots[clampSlot(slot)];
  const SlotDisplay& d = s;
  // A nonzero PvStatus means the PV field shows a status text instead of a number, so it gets a
  // smaller font and, on the front panel, centred alignment.
  const bool status = d.PvStatus != 0;
  const std::string pv = pvReadingText(d);
  const std::string sv = FormatReading(d.SvRaw, d.DecimalCode);

  ControlState& pvField = at("PV", slot);
  pvField.fontSize = font(status ? 8 : 10);
  pvField.text = pv;
  // While a program is running, ShowProgramStatus owns the SV field, so the set value is written
  // only when no program runs.
  if (s.ProgramRunning == 0) at("SV", slot).text = sv;

  // Only the selected slot mirrors its readings onto the front panel.
  if (!isSelected(slot)) return;
  ControlState& front = at("PVDisp");
  front.fontSize = font(status ? 14 : 26);
  front.align = status ? Align::Centre : Align::Right;
  front.text = pv;
  if (s.ProgramRunning == 0) {
    at("SVDisp").text = sv;
    // Once a program stops, the front SV display goes back to the normal font that
    // ShowProgramStatus may have changed.
    if (m_programOnFront) {
      m_programOnFront = false;
      at("SVDisp").fontSize = font(26);
    }
  }
}

void MonitorScreen::ShowOutputs(int slot) {
  const Slot& s = m_state.Slots[clampSlot(slot)];
  const SlotDisplay& d = s;
  // With no slot selected, the hardware options passed to outputLook are 0.
  const int selectedOptions = m_state.hasSelection() ? m_state.selected().HardwareOptions : 0;
  const OutputLook look = outputLook(s.modelCode(), d, s.FirmwareVersion, selectedOptions);

  auto lampAndLabel = [&](const char* lamp, const char* label, bool shown) {
    at(lamp, slot).visible = shown;
    at(label, slot).visible = shown;
  };
  lampAndLabel("ALM1LED", "ALM1LB", look.alarm1);
  lampAndLabel("ALM2LED", "ALM2LB", look.alarm2);
  lampAndLabel("ALM3LED", "ALM3LB", look.alarm3);

  // Shows or hides one output label and gauge together. A hidden bar keeps its old colour and
  // level, and a shown one is blue and sky blue when cooling, red and fuchsia otherwise.
  auto bar = [&](std::string label, std::string gauge, bool shown, bool cooling, int level) {
    at(label).visible = shown;
    at(gauge).visible = shown;
    if (!shown) return;
    at(label).textColour = cooling ? Colour::Blue : Colour::Red;
    ControlState& g = at(gauge);
    g.colour = cooling ? Colour::SkyBlue : Colour::Fuchsia;
    g.value = level;
  };
  bar(named("O1Lb", slot), named("OUT1", slot), look.out1, look.out1Cooling, d.Out1Level);
  bar(named("O2Lb", slot), named("OUT2", slot), look.out2, look.out2Cooling, d.Out2Level);
  // The selected slot's output bars are copied to the front panel's O1Lb/Out1Qty and O2Lb/Out2Qty.
  if (isSelected(slot)) {
    bar("O1Lb", "Out1Qty", look.out1, look.out1Cooling, d.Out1Level);
    bar("O2Lb", "Out2Qty", look.out2, look.out2Cooling, d.Out2Level);
  }
}

void MonitorScreen::ShowLeds(int slot) {
  const Slot& s = m_state.Slots[clampSlot(slot)];
  // The raw LED word is first brought into one common bit layout according to the model code. Bit
  // 0 is alarm 3, 1 alarm 2, 2 °C, 3 °F, 4 alarm 1, 5 output 2, 6 output 1 and 7 auto-tune. For
  // example 0x44 lights °C and output 1.
  const int leds = canonicalLedByte(s.LedStatus, s.modelCode());
  auto on = [&](int bit) { return (leds >> bit) & 1; };
  at("ALM1LED", slot).colour = on(4) ? Colour::Red : Colour::Silver;
  at("ALM2LED", slot).colour = on(1) ? Colour::Red : Colour::Silver;
  at("ALM3LED", slot).colour = on(0) ? Colour::Red : Colour::Silver;
  at("DegLb", slot).text = std::string(unitTextOfLeds(leds));
  if (!isSelected(slot)) return;
  auto lamp = [&](const char* name, int bit, Colour lit) {
    // Front-panel lamps go grey when off, while the slot panel's alarm lamps go silver.
    at(name).colour = on(bit) ? lit : Colour::Gray;
  };
  lamp("ALM3LED", 0, Colour::Red);
  lamp("ALM2LED", 1, Colour::Red);
  lamp("DegC", 2, Colour::Yellow);
  lamp("DegF", 3, Colour::Yellow);
  lamp("ALM1LED", 4, Colour::Red);
  lamp("O2LED", 5, Colour::Lime);
  lamp("O1LED", 6, Colour::Lime);
  lamp("ATLED", 7, Colour::Lime);
}

void MonitorScreen::ShowProgramStatus(int slot) {
  const Slot& s = m_state.Slots[clampSlot(slot)];
  const std::span<const int> words(s.ProgramWords);
  const std::string text = programStatusText(words, s, m_state.FactoryMode);
  if (isSelected(slot)) {
    ControlState& sv = at("SVDisp");
    // When the first program word is 2, the status text gets a slightly smaller font.
    sv.fontSize = font(word(words, 0) == 2 ? 24 : 26);
    sv.text = text;
    // Records that the front SV display holds program text, so ShowReading restores the normal
    // font when the program ends.
    m_programOnFront = true;
  }
  at("SV", slot).text = text;
}

void MonitorScreen::ShowCurrentsAndEvents(int slot) {
  const SlotDisplay& d = m_state.Slots[clampSlot(slot)];
  // Event bits 1, 2 and 4 light event lamps 1 to 3 in red.
  at("EV1LED", slot).colour = (d.EventBits & 1) ? Colour::Red : Colour::Silver;
  at("EV2LED", slot).colour = (d.EventBits & 2) ? Colour::Red : Colour::Silver;
  at("EV3LED", slot).colour = (d.EventBits & 4) ? Colour::Red : Colour::Silver;
  at("CT1Dev", slot).text = "CT1= " + FormatReading(d.Ct1, 1) + " A";
  at("CT2Dev", slot).text = "CT2= " + FormatReading(d.Ct2, 1) + " A";
}

void MonitorScreen::ShowRemoteInput(int slot) {
  const SlotDisplay& d = m_state.Slots[clampSlot(slot)];
  // The selected controller's remote-input type (the panel's RemoteTypeX) decides for all.
  const int type = m_state.Block.RemoteType;
  // The type of the selected controller's block decides the unit for every slot: 0 or 1 reads as
  // mA, any other type as V.
  const char* unit = type == 0 || type == 1 ? "mA" : "V";
  at("RemoteDev", slot).text = "Rm= " + FormatReading(d.RemoteInput, 3) + unit;
}

void MonitorScreen::ShowOptionPanels(int slot) {
  const int options = m_state.Slots[clampSlot(slot)].OptionWord;
  auto bit = [&](int n) { return ((options >> n) & 1) != 0; };
  // Mask 0x12F covers bits 0, 1, 2, 3, 5 and 8, exactly the option bits tested below, so the
  // status panel is shown whenever any of its items is.
  at("StatusPl", slot).visible = (options & 0x12F) != 0;
  for (const char* name : {"EV1LB", "EV1LED"}) at(name, slot).visible = bit(2);
  for (const char* name : {"EV2LB", "EV2LED"}) at(name, slot).visible = bit(5);
  for (const char* name : {"EV3LB", "EV3LED"}) at(name, slot).visible = bit(8);
  at("CT1Dev", slot).visible = bit(0);
  at("RemoteDev", slot).visible = bit(1);
  // A selected controller with HeatCoolMode above 3 hides the CT2 reading on every slot.
  const bool singleOutput = m_state.hasSelection() && m_state.selected().HeatCoolMode > 3;
  at("CT2Dev", slot).visible = bit(3) && !singleOutput;
}

void MonitorScreen::ApplyStatusReply(int slot) {
  // Only the selected controller sets the menus. Models 0, 1 and 6 always allow upload and never
  // ramp/soak.
  if (!isSelected(slot)) return;
  const Slot& s = m_state.Slots[clampSlot(slot)];
  switch (s.modelCode()) {
    case 0:
    case 1:
    case 6:
      at("UPLOAD1").enabled = true;
      at("RAMPSOAK1").enabled = false;
      break;
    case 2: {
      // Model 2 opens both menus when either of security bits 2 and 3 (mask 0x0C) is set, e.g.
      // level 0x04. Other models leave the menus as they are.
      const bool open = (s.SecurityLevel & 0x0C) != 0;
      at("UPLOAD1").enabled = open;
      at("RAMPSOAK1").enabled = open;
      break;
    }
    default:
      break;
  }
}

void MonitorScreen::ArrangeFrontPanel() {
  if (!m_state.hasSelection()) return;
  const int tag = m_state.Slots[m_state.SelectedSlot].FamilyTag;
  const FrontPanelArrangement a = frontPanelArrangement(tag);
  // Family tags whose arrangement leaves the picture alone change nothing here.
  if (a.changesPicture) {
    at("ImeA1").front = !a.pictureB;
    at("ImeB1").front = a.pictureB;
    at("ALM3LED").visible = a.thirdAlarmAndOut2;
    at("O2LED").visible = a.thirdAlarmAndOut2;
    for (const char* lamp : {"ATLED", "O1LED", "ALM2LED"}) {
      // In the moved layout these three lamps shift left by kFrontLampShift; otherwise they go
      // back to offset 0.
      at(lamp).offsetX = a.lampsMovedLeft ? -kFrontLampShift : 0;
    }
    // The lamps sit on the picture: keep them in front of it.
    for (std::string_view lamp : kFrontLamps) at(lamp).front = true;
    at("PVDisp").front = true;
    at("SVDisp").front = true;
  }
}

// ---- commands ----

std::optional<bool> MonitorScreen::passwordEntered(std::string_view text) {
  const bool has = m_state.hasSelection();
  // With no selection the model is -1 and com-write is 255; the factory word is refused in that
  // case before either is used.
  const int model = has ? m_state.Slots[m_state.SelectedSlot].modelCode() : -1;
  const int comWrite = has ? m_state.selected().ComWriteEnabled : 255;
  // Empty result: the word asks nothing of factory mode. True turns it on and false turns it off.
  std::optional<bool> factoryMode;
  switch (hiddenWordOf(text)) {
    case HiddenWord::Factory:
      // The factory word grants factory mode only when factoryModeAllowed accepts the selected
      // controller's model and com-write setting; otherwise the result stays empty.
      if (has && factoryModeAllowed(model, comWrite)) factoryMode = true;
      break;
    case HiddenWord::TraceUp:
      at("DebugPL").visible = true;
      at("ErrMessage").visible = true;
      break;
    case HiddenWord::TraceOut:
      at("DebugPL").visible = false;
      at("ErrMessage").visible = false;
      break;
    case HiddenWord::Other:
      // Any word that is not one of the hidden words turns factory mode off.
      factoryMode = false;
      break;
  }
  // Whatever was typed, the firmware version label comes back in front of the password field.
  at("FWVersion").front = true;
  flush();
  return factoryMode;
}

void MonitorScreen::firmwareVersionDoubleClicked() {
  // Moves the version label back and shows the password label and field.
  at("FWVersion").front = false;
  at("PassLb").visible = true;
  at("PassEdit").visible = true;
  flush();
}

void MonitorScreen::passwordLabelClicked() {
  at("FWVersion").front = true;
  flush();
}

void MonitorScreen::countersCleared(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  at("ExecCnt", slot).text = "0";
  at("ErrCnt", slot).text = "0";
  // When no slot has errors left, the message line turns green and shows the no-error text.
  if (noErrorsLeft(m_state)) {
    ControlState& message = at("ErrMessage");
    message.textColour = Colour::Green;
    message.text = std::string(comm::msg::NoError);
  }
  flush();
}

void MonitorScreen::settingViewChosen() {
  at("ParaPL").visible = true;
  at("ParaPL").front = true;
  at("DrawIme").visible = false;
  at("SETTING1").checked = true;
  at("PVRECORD1").checked = false;
  m_trend.showSetting();
  flush();
}

void MonitorScreen::recordViewChosen() {
  at("ParaPL").visible = false;
  at("DrawIme").visible = true;
  at("DrawIme").front = true;
  at("SETTING1").checked = false;
  at("PVRECORD1").checked = true;
  m_trend.showRecord();
  flush();
}

bool MonitorScreen::trendTick() {
  return m_trend.sample();
}

void MonitorScreen::trendStatisticsCleared(int slot) {
  m_trend.clearSlot(slot);
}

// ---- engine reports ----

void MonitorScreen::slotIdentified(int slot) {
  // Arranging needs the model family, which is known once the slot has been identified.
  if (isSelected(slot)) ArrangeFrontPanel();
  flush();
}

void MonitorScreen::showLedsIfChanged(int slot) {
  const int leds = m_state.Slots[clampSlot(slot)].LedStatus;
  // Repaints the lamps only when the LED word differs from the one last painted for this slot.
  if (leds == m_shownLeds[clampSlot(slot)]) return;
  m_shownLeds[clampSlot(slot)] = leds;
  ShowLeds(slot);
}

void MonitorScreen::showDiagnostics(int slot) {
  // Only the selected controller's diagnostics are shown, and never for a locked model 2. The
  // cold-junction voltage exists only on model 6.
  if (!isSelected(slot) || lockedModel2(slot)) return;
  const Slot& s = m_state.Slots[clampSlot(slot)];
  at("UV").text = std::to_string(s.InputVoltage);
  at("ColdShow").text = FormatReading(s.ColdJunction, 1);
  if (s.modelCode() == 6) at("ColdmVShow").text = FormatReading(s.ColdJunctionVoltage, 1);
}

// The engine has decoded the reply into the slot record; this only shows what it holds.
void MonitorScreen::pollReply(int slot, Kind kind, std::span<const int> /*words*/) {
  if (slot < 0 || slot >= kSlotCount) return;
  const Slot& s = m_state.Slots[slot];
  const int model = s.modelCode();
  // A locked model 2 takes its panel from status data, so its output bars are not painted from
  // replies 3 and 5 below.
  const bool locked = lockedModel2(slot);

  switch (number(kind)) {
    case 1:
      ApplyStatusReply(slot);
      break;
    case 2:
      // Models 1 and 6 allow ramp/soak on the selected controller only when its ComWriteEnabled is
      // 1.
      if ((model == 1 || model == 6) && isSelected(slot)) {
        at("RAMPSOAK1").enabled = s.ComWriteEnabled == 1;
      }
      if (model == 6) {
        at("MENUPROPERTY1").enabled = true;
        // The PID groups menu also needs the selected controller's firmware word to be at least
        // 0x250.
        if (m_state.hasSelection() && m_state.selected().FirmwareVersion >= 0x250) {
          at("PIDGROUPS1").enabled = true;
        }
      }
      break;
    case 3:
    case 5:
      if (!locked) ShowOutputs(slot);
      ShowReading(slot);
      break;
    case 4:
      showLedsIfChanged(slot);
      break;
    case 6:
      showLedsIfChanged(slot);
      showDiagnostics(slot);
      break;
    case 8:
      ShowProgramStatus(slot);
      break;
    case 9:
      if (model == 6) ShowCurrentsAndEvents(slot);
      break;
    case 10:
      if (model == 6) ShowRemoteInput(slot);
      break;
    case 15:
      if (isSelected(slot)) at("FWVersion").text = firmwareVersionText(s.FirmwareVersion);
      // The block read may have changed the decimal point: the readings follow at once.
      ShowReading(slot);
      break;
    case 16:
      ShowReading(slot);
      break;
    case 29:
      if (model == 6) ShowOptionPanels(slot);
      break;
    // Reply kinds not listed change nothing on screen, but flush still runs.
    default:
      break;
  }
  flush();
}

void MonitorScreen::errorMessage(std::string_view text) {
  ControlState& message = at("ErrMessage");
  message.text = std::string(text);
  message.textColour = Colour::Red;
  flush();
}

void MonitorScreen::errorCountsChanged() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Error counts are repainted on every slot, since one report may change any of them.
    at("ErrCnt", slot).text = std::to_string(m_state.Slots[slot].ErrorCount);
  }
  flush();
}

void MonitorScreen::execCountChanged(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  at("ExecCnt", slot).text = std::to_string(m_state.Slots[slot].ExecCount);
  flush();
}

void MonitorScreen::linkLamp(int slot, LinkLamp colour) {
  SetLinkColour(slot, linkLampColour(colour));
  flush();
}

void MonitorScreen::slotConnectionChanged(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  if (m_state.Slots[slot].Connected) {
    // Remembered so that selectionChanged does not arrange the front panel for a slot whose model
    // is not yet known.
    m_justConnected = slot;
    ShowSlotConnected(slot, true);
    // The first connection enables the connection menus and starts in the setting view.
    if (m_state.ConnectedCount == 1) {
      for (const char* menu : {"FILE1", "PARAMETERS1", "VIEW1"}) at(menu).enabled = true;
      at("SETTING1").checked = true;
      at("PVRECORD1").checked = false;
    }
  } else {
    m_justConnected = -1;
    ResetSlotDisplay(slot);
    // Once the last controller disconnects, the menus are disabled and the trend view is reset.
    if (m_state.ConnectedCount == 0) {
      for (const char* menu : {"FILE1", "PARAMETERS1", "VIEW1"}) at(menu).enabled = false;
      at("SETTING1").checked = false;
      at("PVRECORD1").checked = false;
      m_trend.reset();
    }
  }
  flush();
}

void MonitorScreen::selectionChanged(int previous) {
  const int selected = m_state.SelectedSlot;
  // The previous slot loses its highlight. A slot that is still connected keeps a lime link lamp
  // through ShowSelection; a disconnected one only greys its panel.
  if (previous >= 0 && previous < kSlotCount && previous != selected) {
    if (m_state.Slots[previous].Connected) {
      ShowSelection(previous, false);
    } else {
      at("SelPanel", previous).colour = Colour::Silver;
    }
  }
  if (m_state.hasSelection()) {
    m_shownLeds[selected] = -1;  // the front panel's lamps are painted anew
    ShowSelection(selected, true);
    // A slot selected because it is the first one connected has no model yet.
    if (!(m_state.ConnectedCount == 1 && selected == m_justConnected)) ArrangeFrontPanel();
  }
  // The just-connected mark serves one selection change only.
  m_justConnected = -1;
  flush();
}

void MonitorScreen::pollingStopped() {
  ClearFrontPanel();
  flush();
}

void MonitorScreen::restingChanged(bool resting) {
  // Without the diagnostics strip the link lamps are all a technician sees of the rest.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (!m_state.Slots[slot].Connected) continue;
    ControlState& lamp = at("RunLED", slot);
    // While the loop rests on a foreign address, connected slots show a purple lamp with a hint;
    // lime and no hint come back when it starts again.
    lamp.colour = resting ? Colour::Purple : Colour::Lime;
    lamp.hint = resting ? std::string(kRestingHint) : std::string();
  }
  flush();
}

void MonitorScreen::closeWindow() {
  // Does nothing when no close callback is set.
  if (m_close) m_close();
}

void MonitorScreen::showParameterPanel() {
  at("ParaPL").visible = true;
  flush();
}

}  // namespace velkor::monitor
