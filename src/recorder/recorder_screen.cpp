/*
 * Runs the recorder window: it keeps the named control states, turns button and box events into
 * calls on the sampling engine, the file writer, the replay store and the chart, and receives the
 * engine's callbacks for each value, cycle, skipped or given-up slot and stop. Recording takes
 * slot addresses from the address boxes, optionally creates a file with a header, then starts the
 * engine; each finished cycle stores its time, draws and writes its record. Replay loads a file
 * into a ReplayStore, then steps or seeks the chart through it. One timer serves a pending seek, a
 * playback step or a sampling tick, checked in that order, with changed() called after each tick.
 */
#include "recorder/recorder_screen.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "comm/messages.h"
#include "recorder/recording_loader.h"

namespace velkor::recorder {

namespace msg = comm::msg;
using screen::Colour;

namespace {

std::string slotName(std::string_view prefix, int slot) {
  // ("PV", 3) gives "PV3"; slots count from 0 here while the Device labels count from 1.
  return std::string(prefix) + std::to_string(slot);
}

// Both filters of the save and open dialogs, one after the other.
std::string recordFilter() {
  return std::string(msg::RecordFilesFilter.text) + "|" + std::string(msg::CsvFilesFilter.text);
}

std::string fileNameOf(const std::string& path) {
  // The last path component, shown in the overwrite question.
  return std::filesystem::path(path).filename().string();
}

// Whole numbers only, leading and trailing spaces allowed (the counter's own text has one).
std::optional<long long> wholeNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // An empty or all-space text is no position.
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // " 42 " gives 42; "-3" and "4a" give nothing.
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::set<std::string, std::less<>> recorderControlNames() {
  std::set<std::string, std::less<>> names{
      "BackGndP",   "StartBt",  "ErrMess",    "LoopCnt",   "ExecCntLb", "PSampleTime",
      "SampleTime", "SecPl",    "SampleEdit", "ComAddrPL", "SaveBt",    "RePlayBt",
      "PlayPL",     "PlayBt",   "PauseBt",    "StopBt",    "TrackBar",  "DisplayMd",
      "MaxScale",   "MinScale", "BGColor",    "RecdIme",   "ExitBt3"};
  // Three names per slot join the fixed ones: ComAddr, DevicePL and PV with the slot number, e.g.
  // ComAddr0.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    names.insert(slotName("ComAddr", slot));
    names.insert(slotName("DevicePL", slot));
    names.insert(slotName("PV", slot));
  }
  return names;
}

RecorderScreen::RecorderScreen(Parts parts)
    : m_parts(std::move(parts)),
      m_chart(m_slots, m_states),
      m_engine(*m_parts.port, *m_parts.clock, *m_parts.timer, *m_parts.time, m_slots, *this),
      m_writer(*m_parts.time) {
  m_states.setKnownNames(recorderControlNames());
  m_engine.link().setOwnerWord(m_parts.ownerWord);
  // The handler points back at this screen; the destructor stops the timer and empties the
  // handler.
  m_parts.timer->setHandler([this] { timerTick(); });

  // The designed look.
  m_boxAddress[0] = 1;
  // Slot 0's box starts at address 1; each box shows its m_boxAddress in white, the colour of a
  // chart-visible slot.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto& box = m_states.at(slotName("ComAddr", slot));
    box.value = m_boxAddress[static_cast<std::size_t>(slot)];
    box.colour = Colour::White;
    m_states.at(slotName("DevicePL", slot)).text = "Device " + std::to_string(slot + 1);
    m_states.at(slotName("PV", slot)).text = "";
  }
  m_states.at("ErrMess").text = "No error";
  m_states.at("ErrMess").visible = false;
  m_states.at("ExecCntLb").text = "Counter";
  m_states.at("LoopCnt").text = std::string(kCounterCleared);
  m_states.at("LoopCnt").enabled = false;
  m_states.at("PSampleTime").text = "Sampling time";
  m_states.at("SecPl").text = "seconds";
  m_states.at("SampleTime").value = m_period;
  m_states.at("SampleEdit").text = "0.5";
  m_states.at("SampleEdit").visible = false;
  m_states.at("SaveBt").checked = false;
  m_states.at("SaveBt").hint = "Save recording data";
  m_states.at("RePlayBt").checked = false;
  m_states.at("RePlayBt").hint = "Re-Draw record";
  m_states.at("PlayPL").visible = false;
  m_states.at("PlayBt").enabled = true;
  m_states.at("PauseBt").enabled = false;
  m_states.at("StopBt").enabled = false;
  m_states.at("TrackBar").maximum = 0;
  m_states.at("TrackBar").value = 0;
  m_states.at("DisplayMd").items = std::vector<std::string>{"Auto", "Fix"};
  m_states.at("DisplayMd").itemIndex = 0;
  m_states.at("MaxScale").text = "100";
  m_states.at("MaxScale").hint = "Max. scale";
  m_states.at("MinScale").text = "0";
  m_states.at("MinScale").hint = "Min. scale";
  m_states.at("BGColor").itemIndex = 15;  // white
  m_states.at("ExitBt3").hint = "Exit this window";
  // Ends in the stopped look, with the scale boxes editable only in Fix mode.
  showStopped();
}

RecorderScreen::~RecorderScreen() {
  m_parts.timer->stop();
  m_parts.timer->setHandler({});
}

// ---- window

void RecorderScreen::opened(int formHeight) {
  // Stops the timer, makes every slot chart-visible again and lays the chart out for the form
  // height on a blank image.
  m_parts.timer->stop();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    m_slots[static_cast<std::size_t>(slot)].chartVisible = true;
    m_states.at(slotName("ComAddr", slot)).colour = Colour::White;
  }
  m_chart.setGeometry(ChartGeometry::forFormHeight(formHeight));
  m_chart.clear();
}

void RecorderScreen::resized(int formHeight) {
  const ChartGeometry geometry = ChartGeometry::forFormHeight(formHeight);
  // Only a change in column count or image height is acted on.
  if (geometry.columns == m_chart.geometry().columns &&
      geometry.imageHeight == m_chart.geometry().imageHeight)
    return;
  m_chart.setGeometry(geometry);
  // With data on screen, recording or playing, the ring is redrawn at the new size; otherwise the
  // image is blanked.
  if (m_chart.someVisible() && (recording() || m_playing))
    m_chart.redraw(newestSample());
  else
    m_chart.clear();
}

void RecorderScreen::closed() {
  // A recording ends with its window: the file is closed and the line given back.
  if (recording()) stopRecording();
  // Pausing stops the playback timer; the loaded recording stays.
  if (m_playState == PlayState::Play) pausePressed();
  m_seekPending = false;
  m_parts.timer->stop();
  m_engine.link().close();
}

// ---- entries

void RecorderScreen::addressChanged(int slot, int address) {
  if (slot < 0 || slot >= kSlotCount) return;
  // Only the box value changes here; slots take it at the next addressesFromBoxes, such as when
  // recording starts.
  m_boxAddress[static_cast<std::size_t>(slot)] = std::clamp(address, 0, 247);
  m_states.at(slotName("ComAddr", slot)).value = m_boxAddress[static_cast<std::size_t>(slot)];
}

void RecorderScreen::samplePeriodChanged(int period) {
  // Held in 0..99; SampleEdit shows only for a period of 0.
  m_period = std::clamp(period, 0, 99);
  m_states.at("SampleTime").value = m_period;
  m_states.at("SampleEdit").visible = m_period == 0;
}

void RecorderScreen::displayModeChosen(int index) {
  // Index 1 is Fix, any other index Auto. The limit boxes can be edited only in Fix mode and not
  // while recording.
  const bool fix = index == 1;
  m_chart.setMode(fix ? DisplayMode::Fix : DisplayMode::Auto);
  m_states.at("DisplayMd").itemIndex = fix ? 1 : 0;
  m_states.at("MaxScale").enabled = fix && !recording();
  m_states.at("MinScale").enabled = fix && !recording();
}

void RecorderScreen::scaleTextsChanged(std::string top, std::string bottom) {
  m_states.at("MaxScale").text = top;
  m_states.at("MinScale").text = bottom;
  // The chart reads these texts at its next prepare.
  m_chart.setFixLimits(std::move(top), std::move(bottom));
}

void RecorderScreen::backgroundChosen(int index) {
  // Only the 16 background choices are taken.
  if (index < 0 || index > 15) return;
  m_chart.setBackground(index);
  m_states.at("BGColor").itemIndex = index;
  // The ring is redrawn in the new colours up to the newest sample.
  if (m_chart.someVisible())
    m_chart.redraw(newestSample());
  else
    m_chart.clear();
}

void RecorderScreen::slotLabelClicked(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  // Given-up slots (failedAt set) keep the address they have; a slot whose address is 0 cannot be
  // toggled.
  addressesFromBoxes(true);
  RecorderSlot& clicked = m_slots[static_cast<std::size_t>(slot)];
  if (clicked.address == 0) return;
  clicked.chartVisible = !clicked.chartVisible;
  m_states.at(slotName("ComAddr", slot)).colour =
      clicked.chartVisible ? Colour::White : Colour::Silver;
  // Outside recording and playing only the visibility and box colour change.
  if (!recording() && !m_playing) return;
  // In replay the chart is rebuilt by seeking to the current position, which reloads ring and
  // extremes from the store.
  if (!m_chart.someVisible())
    m_chart.clear();
  else if (recording())
    m_chart.redraw(newestSample());
  else
    seekTo(std::to_string(m_position));
}

// ---- recording

void RecorderScreen::startPressed() {
  if (recording())
    stopRecording();
  else
    startRecording();
}

void RecorderScreen::startRecording() {
  m_states.at("ErrMess").text = "";
  // Every box, given-up slots included, supplies its address.
  addressesFromBoxes(false);
  const bool any = std::any_of(m_slots.begin(), m_slots.end(),
                               [](const RecorderSlot& slot) { return slot.address != 0; });
  // With every address 0 nothing starts.
  if (!any) {
    showStopped();
    return;
  }
  // The file is created at the first start after arming; a later start onto the same file asks
  // before overwriting, and cancelling disarms saving.
  if (m_saveArmed && !m_writer.isOpen()) {
    if (m_headerWritten &&
        !m_parts.dialogs->askOkCancel(std::string(msg::OverWriteFile) + fileNameOf(m_savePath))) {
      disarmSaving();
      showStopped();
      return;
    }
    // The header holds each slot's address and the period.
    RecordingHeader header;
    for (int slot = 0; slot < kSlotCount; ++slot)
      header.addresses[static_cast<std::size_t>(slot)] =
          m_slots[static_cast<std::size_t>(slot)].address;
    header.period = m_period;
    if (!m_writer.create(m_savePath, header)) {
      // Nothing starts rather than a recording that silently goes nowhere.
      m_parts.dialogs->inform(msg::FailToSaveFile);
      disarmSaving();
      showStopped();
      return;
    }
    m_headerWritten = true;
  }

  m_chart.clear();
  // The image is blanked before the engine starts; a failed start closes any new file and shows
  // the engine's error.
  if (!m_engine.start(m_parts.line(), m_period)) {
    m_writer.close();
    m_parts.dialogs->inform(m_engine.openError());
    showStopped();
    return;
  }
  m_states.at("BackGndP").colour = Colour::Red;
  m_states.at("StartBt").text = std::string(msg::Stop);
  m_states.at("StartBt").hint = std::string(msg::EndOfAcquire);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    m_states.at(slotName("ComAddr", slot)).colour =
        m_slots[static_cast<std::size_t>(slot)].chartVisible ? Colour::White : Colour::Silver;
  }
  // Controls that would change a running recording stay locked until showStopped.
  for (const char* name :
       {"MaxScale", "MinScale", "DisplayMd", "SaveBt", "RePlayBt", "SampleTime", "ComAddrPL"})
    m_states.at(name).enabled = false;
  m_states.at("LoopCnt").text = std::string(kCounterCleared);
}

void RecorderScreen::stopRecording() {
  m_engine.stop();
  m_writer.close();
  showStopped();
}

void RecorderScreen::showStopped() {
  m_states.at("BackGndP").colour = Colour::Lime;
  m_states.at("StartBt").text = std::string(msg::Start);
  m_states.at("StartBt").hint = std::string(msg::StartGettingData);
  for (const char* name : {"SaveBt", "RePlayBt", "SampleTime", "ComAddrPL", "DisplayMd"})
    m_states.at(name).enabled = true;
  const bool fix = m_chart.mode() == DisplayMode::Fix;
  // Scale boxes are editable only in Fix mode.
  m_states.at("MaxScale").enabled = fix;
  m_states.at("MinScale").enabled = fix;
}

void RecorderScreen::disarmSaving() {
  m_saveArmed = false;
  m_states.at("SaveBt").checked = false;
}

void RecorderScreen::valueStored(int slot, int value, long long sampleCount) {
  // Each value goes straight into the chart's ring.
  m_chart.storeValue(slot, value, sampleCount);
}

void RecorderScreen::errorMessage(std::string_view text) {
  m_states.at("ErrMess").text = std::string(text);
  changed();
}

void RecorderScreen::slotGivenUp(int slot) {
  // The box turns red; its slot is not redrawn until addresses are taken from the boxes again.
  m_states.at(slotName("ComAddr", slot)).colour = Colour::Red;
  changed();
}

void RecorderScreen::cycleEnded(const SampleRecord& record, const TimeBytes& time,
                                long long sampleCount, bool& clearRecord) {
  // The time is stored even with nothing visible, so the chart's newest complete sample keeps up.
  m_chart.storeTime(sampleCount, time);
  if (m_chart.someVisible()) m_chart.drawNewSample(sampleCount);
  if (!m_writer.isOpen()) return;
  // A written record lets the engine clear it through clearRecord; on failure it is left as it
  // was.
  if (m_writer.write(record)) {
    clearRecord = true;
    return;
  }
  // Once: the file is closed and saving disarmed, while sampling goes on.
  m_writer.close();
  disarmSaving();
  changed();
  // With the writer closed, later cycles return before writing, so this message comes once.
  m_parts.dialogs->inform(msg::FailToSaveFile);
}

void RecorderScreen::slotSkipped(int slot) {
  m_chart.zeroAtDrawingColumn(slot);
}

void RecorderScreen::sampleCounted(long long sampleCount) {
  m_states.at("LoopCnt").text = counterText(sampleCount);
  changed();
}

void RecorderScreen::recordingStopped(StopCause cause, std::string_view reason) {
  // Every stop cause closes the file and restores the stopped look; only PortLost also shows its
  // reason.
  m_writer.close();
  showStopped();
  changed();
  // Slots given up show as red address boxes; a line gone away needs saying.
  if (cause == StopCause::PortLost) m_parts.dialogs->inform(reason);
}

// ---- saving

void RecorderScreen::savePressed(bool down) {
  // Pressing while armed, or releasing, disarms; a fresh press asks for a file.
  if (m_saveArmed || !down) {
    disarmSaving();
    return;
  }
  std::optional<std::string> chosen = m_parts.dialogs->chooseSaveFile(recordFilter());
  // Cancelling or an empty name disarms.
  if (!chosen || chosen->empty()) {
    disarmSaving();
    return;
  }
  std::string path = *chosen;
  // The dialog's default extension.
  if (std::filesystem::path(path).extension().empty()) path += ".rec";
  // The error_code form does not throw; on an error exists reads false, so no question is asked.
  std::error_code error;
  if (std::filesystem::exists(path, error) &&
      !m_parts.dialogs->askOkCancel(std::string(msg::OverWriteFile) + fileNameOf(path))) {
    disarmSaving();
    return;
  }
  armSavingTo(path);
}

void RecorderScreen::armSavingTo(const std::string& path) {
  m_savePath = path;
  m_saveArmed = true;
  // The user has just agreed to overwrite, so the first start does not ask again.
  m_headerWritten = false;
  m_states.at("SaveBt").checked = true;
}

// ---- replay

void RecorderScreen::replayPressed(bool down) {
  if (!down) {
    // Leaving replay also ends a paused playback: nothing may step on behind the hidden panel.
    m_parts.timer->stop();
    m_seekPending = false;
    m_playing = false;
    endLoad(false);
    return;
  }
  // Pressing loads a file; success or failure sets the replay look.
  endLoad(load());
}

bool RecorderScreen::load() {
  prepareLoad();
  const std::optional<std::string> path = m_parts.dialogs->chooseOpenFile(recordFilter());
  return path && loadFile(*path);
}

void RecorderScreen::replayFrom(const std::string& path) {
  prepareLoad();
  endLoad(loadFile(path));
}

void RecorderScreen::prepareLoad() {
  m_writer.close();
  // Any file being written is closed, saving disarmed and the engine's link closed before a file
  // is read; the value boxes are emptied.
  if (m_saveArmed || m_states.get("SaveBt").checked == true) disarmSaving();
  m_engine.link().close();
  for (int slot = 0; slot < kSlotCount; ++slot) m_states.at(slotName("PV", slot)).text = "";
}

bool RecorderScreen::loadFile(const std::string& path) {
  std::optional<LoadedRecording> loaded = loadRecording(path);
  if (!loaded) {
    // On failure the error is shown and the previous store stays in place.
    m_parts.dialogs->askOkCancel(msg::CannotOpenSeekRead, msg::FileError);
    return false;
  }
  // Without a header the current addresses and period stay.
  if (loaded->header) takeHeader(*loaded->header, loaded->periodText);
  // The track bar's maximum is held to what an int holds.
  m_states.at("TrackBar").maximum =
      static_cast<int>(std::min<long long>(loaded->store.total, INT32_MAX));
  m_states.at("LoopCnt").enabled = true;
  m_loadedPath = path;
  m_loadedFormat = loaded->format;
  m_store = std::move(loaded->store);
  return true;
}

void RecorderScreen::takeHeader(const RecordingHeader& header, std::string_view periodText) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    // Each slot becomes visible and not failed, with the file's address in both slot and box.
    m_slots[i].chartVisible = true;
    m_slots[i].failedAt = -1;
    m_slots[i].address = header.addresses[i];
    m_boxAddress[i] = header.addresses[i];
    auto& box = m_states.at(slotName("ComAddr", slot));
    box.value = header.addresses[i];
    box.colour = Colour::White;
  }
  m_period = std::clamp(header.period, 0, 99);
  m_states.at("SampleTime").value = m_period;
  // The period comes from the file and stays locked while it is loaded; endLoad(false) unlocks it.
  m_states.at("SampleTime").enabled = false;
  m_states.at("SampleEdit").text = std::string(periodText);
  m_states.at("SampleEdit").visible = m_period == 0;
  m_states.at("LoopCnt").text = std::string(kCounterCleared);
  m_states.at("TrackBar").value = 0;
}

void RecorderScreen::endLoad(bool ok) {
  m_position = 0;
  m_playing = false;
  m_playState = PlayState::Stop;
  // m_replayLoaded makes newestSample follow the replay position.
  m_replayLoaded = ok;
  m_chart.clear();
  m_states.at("RePlayBt").checked = ok;
  m_states.at("PlayPL").visible = ok;
  // The play panel replaces the recording panel while a file is loaded, and saving is off.
  m_states.at("BackGndP").visible = !ok;
  m_states.at("SaveBt").enabled = !ok;
  if (ok) {
    m_states.at("PlayBt").enabled = true;
    m_states.at("PauseBt").enabled = false;
    m_states.at("StopBt").enabled = false;
    m_states.at("TrackBar").enabled = true;
  } else {
    m_states.at("SampleTime").enabled = true;
    m_states.at("LoopCnt").enabled = false;
  }
}

void RecorderScreen::playPressed() {
  m_playState = PlayState::Play;
  for (const char* name : {"TrackBar", "RePlayBt", "LoopCnt", "PlayBt"})
    m_states.at(name).enabled = false;
  m_states.at("PauseBt").enabled = true;
  m_states.at("StopBt").enabled = true;
  m_seekPending = false;
  // At or past the end nothing plays: the controls are restored and the position set back to 0.
  if (m_position >= m_store.total) {
    // Nothing left to play: the end, without drawing.
    endReplay();
    return;
  }
  // With no slot visible the timer is not started and nothing steps.
  if (!m_chart.someVisible()) return;
  m_playing = true;
  m_parts.timer->start(20);  // 50 samples a second
}

void RecorderScreen::pausePressed() {
  m_playState = PlayState::Pause;
  // The position is kept; track bar and counter become usable for seeking.
  m_parts.timer->stop();
  m_states.at("TrackBar").enabled = true;
  m_states.at("LoopCnt").enabled = true;
  m_states.at("PlayBt").enabled = true;
  m_states.at("PauseBt").enabled = false;
}

void RecorderScreen::stopPressed() {
  m_playState = PlayState::Stop;
  m_parts.timer->stop();
  m_seekPending = false;
  for (const char* name : {"TrackBar", "RePlayBt", "LoopCnt", "PlayBt"})
    m_states.at(name).enabled = true;
  m_states.at("PauseBt").enabled = false;
  m_states.at("StopBt").enabled = false;
  // Stopping rewinds to position 0.
  m_position = 0;
  m_states.at("LoopCnt").text = std::string(kCounterCleared);
  m_states.at("TrackBar").value = 0;
  m_playing = false;
}

void RecorderScreen::replayStep() {
  if (m_position >= m_store.total) {
    endReplay();
    return;
  }
  // A position outside the held window loads a window starting there; a CSV recording, held whole,
  // fails here only beyond what it holds.
  if (!m_store.holds(m_position) && !readWindowAt(m_position)) {
    failReplay();
    return;
  }
  m_chart.replayStep(m_store, m_position);
  // Advanced after drawing, so newestSample, m_position - 1, is the last drawn sample.
  ++m_position;
  showPosition(m_position);
  // The last step ends replay at once, without waiting for another tick.
  if (m_position >= m_store.total) endReplay();
}

void RecorderScreen::endReplay() {
  for (const char* name : {"TrackBar", "RePlayBt", "LoopCnt", "PlayBt"})
    m_states.at(name).enabled = true;
  m_states.at("PauseBt").enabled = false;
  m_states.at("StopBt").enabled = false;
  m_parts.timer->stop();
  m_playState = PlayState::Stop;
  // Back to position 0; failedAt is cleared and addresses restored from the boxes, undoing the
  // address 0 drawColumn gave slots with error markers.
  m_position = 0;
  m_playing = false;
  for (RecorderSlot& slot : m_slots) slot.failedAt = -1;
  addressesFromBoxes(false);
}

bool RecorderScreen::readWindowAt(long long start) {
  // A CSV recording is held whole; only a binary file is read window by window.
  if (m_loadedFormat != RecordFormat::Binary) return m_store.holds(start);
  return readWindow(m_loadedPath, start, m_store);
}

void RecorderScreen::failReplay() {
  m_parts.dialogs->askOkCancel(msg::CannotOpenSeekRead, msg::FileError);
  // The error also stops playback and rewinds to 0.
  stopPressed();
}

void RecorderScreen::positionKeyReleased(std::string_view text, bool enter) {
  // Ignored while playing.
  if (m_playState == PlayState::Play) return;
  m_positionText = std::string(text);
  if (enter) {
    m_seekPending = false;
    m_parts.timer->stop();
    seekTo(m_positionText);
    return;
  }
  // Seek once typing rests for two seconds.
  m_seekPending = true;
  // Each key calls start(2000) again; onTimer then seeks to the last text kept.
  m_parts.timer->start(2000);
}

void RecorderScreen::trackBarMoved(int position) {
  if (m_playState == PlayState::Play) return;
  // The counter shows the new position at once; the seek follows after 1000 ms.
  m_positionText = counterText(position);
  m_states.at("LoopCnt").text = m_positionText;
  m_seekPending = true;
  m_parts.timer->start(1000);
}

void RecorderScreen::seekTo(std::string_view text) {
  // Addresses come back from the boxes, so slots zeroed by error markers are drawn again.
  addressesFromBoxes(false);
  const std::optional<long long> typed = wholeNumber(text);
  if (!typed || *typed > m_store.total) {
    // Beyond the end (or not a position at all): back to the start, nothing drawn.
    m_position = 0;
    showPosition(0);
    return;
  }
  const long long position = *typed;
  // The ring needs samples first..position - 1; 720 columns and position 5000 give 4280..4999. A
  // window starting at first is read when that span is not held, unless first is past the end.
  const long long first = std::max(0LL, position - m_chart.geometry().columns);
  if ((position >= m_store.windowEnd || first < m_store.windowStart) && first < m_store.total &&
      !readWindowAt(first)) {
    failReplay();
    return;
  }
  m_chart.seek(m_store, position);
  // The chart is drawn up to position - 1, so the next step plays position itself.
  m_position = position;
  showPosition(position);
}

void RecorderScreen::showPosition(long long position) {
  m_states.at("LoopCnt").text = counterText(position);
  // The track bar holds an int, so larger positions show at its maximum.
  m_states.at("TrackBar").value = static_cast<int>(std::min<long long>(position, INT32_MAX));
}

void RecorderScreen::timerTick() {
  onTimer();
  // changed() runs after every tick, whatever the tick did.
  changed();
}

void RecorderScreen::onTimer() {
  // A pending seek is served only when not recording; the timer is stopped first so the seek runs
  // once.
  if (m_seekPending && !recording()) {
    m_parts.timer->stop();
    m_seekPending = false;
    seekTo(m_positionText);
    return;
  }
  // Playback steps come next; with neither, a running recording takes its sampling tick.
  if (m_playing && m_playState == PlayState::Play) {
    replayStep();
    return;
  }
  if (recording()) m_engine.sampleTick();
}

void RecorderScreen::addressesFromBoxes(bool keepGivenUp) {
  for (std::size_t i = 0; i < m_slots.size(); ++i) {
    // keepGivenUp leaves slots with failedAt set untouched.
    if (keepGivenUp && m_slots[i].failedAt != -1) continue;
    // Box values are clamped to 0..247, so they fit the byte.
    m_slots[i].address = static_cast<std::uint8_t>(m_boxAddress[i]);
  }
}

long long RecorderScreen::newestSample() const {
  // In replay the newest drawn sample is one before the position; while recording it is one before
  // the engine's sampleCount.
  if (m_replayLoaded) return m_position - 1;
  return m_engine.sampleCount() - 1;
}

}  // namespace velkor::recorder
