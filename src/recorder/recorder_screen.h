#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "comm/clock.h"
#include "comm/dialogs.h"
#include "comm/port_owner.h"
#include "comm/repeating_timer.h"
#include "comm/serial_port.h"
#include "recorder/record_file.h"
#include "recorder/recorder_chart.h"
#include "recorder/recorder_slots.h"
#include "recorder/replay_store.h"
#include "recorder/sampling_engine.h"
#include "recorder/time_of_day.h"
#include "screen/control_state.h"

namespace velkor::recorder {

// The control names of the recorder window.
std::set<std::string, std::less<>> recorderControlNames();

// The recorder window's rules: what Start, Save, Load, Play, Pause, Stop, the position box, the
// track bar, the slot labels and the display options do, and what every control shows. It owns
// the sampling engine, the record file, the chart and the replay store, and lives for the whole
// run: a window made anew at each opening shows the states it left behind.
class RecorderScreen : private SamplingObserver {
 public:
  struct Parts {
    comm::SerialPort* port = nullptr;  // the recorder's own port
    const comm::Clock* clock = nullptr;
    comm::RepeatingTimer* timer = nullptr;  // the window's sample and replay clock
    const TimeOfDaySource* time = nullptr;
    comm::Dialogs* dialogs = nullptr;
    comm::PortOwner* ownerWord = nullptr;
    std::function<SamplingEngine::Line()> line;  // the PC's line settings at each Start
  };

  explicit RecorderScreen(Parts parts);
  ~RecorderScreen() override;
  RecorderScreen(const RecorderScreen&) = delete;
  RecorderScreen& operator=(const RecorderScreen&) = delete;

  screen::ControlStates& states() { return m_states; }
  RecorderChart& chart() { return m_chart; }
  SamplingEngine& engine() { return m_engine; }
  const RecorderSlots& recorderSlots() const { return m_slots; }
  const ReplayStore& store() const { return m_store; }

  // The window was made and shown at formHeight; it was closed.
  void opened(int formHeight);
  void closed();
  // The window took another height: the chart's geometry follows.
  void resized(int formHeight);

  // The user's entries.
  void addressChanged(int slot, int address);
  void samplePeriodChanged(int period);
  void startPressed();
  void savePressed(bool down);
  void replayPressed(bool down);
  // What the save and open dialogs lead to, for a caller that knows the file already.
  void armSavingTo(const std::string& path);
  void replayFrom(const std::string& path);
  void playPressed();
  void pausePressed();
  void stopPressed();
  // A key released in the position box with its text; enter seeks at once.
  void positionKeyReleased(std::string_view text, bool enter);
  void trackBarMoved(int position);
  void slotLabelClicked(int slot);
  void displayModeChosen(int index);
  void scaleTextsChanged(std::string top, std::string bottom);
  void backgroundChosen(int index);

  // Told after states changed by the line or the timer rather than by an entry.
  void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

  // Each tick of the window's timer: the seek waiting for the user to stop typing, the replay
  // step, or the sample tick.
  void timerTick();

  bool recording() const { return m_engine.recording(); }
  bool replayLoaded() const { return m_replayLoaded; }
  bool playing() const { return m_playing; }
  bool saveArmed() const { return m_saveArmed; }
  long long position() const { return m_position; }

 private:
  enum class PlayState { Stop, Play, Pause };

  // SamplingObserver
  void valueStored(int slot, int value, long long sampleCount) override;
  void errorMessage(std::string_view text) override;
  void slotGivenUp(int slot) override;
  void cycleEnded(const SampleRecord& record, const TimeBytes& time, long long sampleCount,
                  bool& clearRecord) override;
  void slotSkipped(int slot) override;
  void sampleCounted(long long sampleCount) override;
  void recordingStopped(StopCause cause, std::string_view reason) override;

  void onTimer();
  void startRecording();
  void stopRecording();
  void showStopped();
  void disarmSaving();
  bool load();
  void prepareLoad();
  bool loadFile(const std::string& path);
  void endLoad(bool ok);
  void takeHeader(const RecordingHeader& header, std::string_view periodText);
  void replayStep();
  void endReplay();
  void seekTo(std::string_view text);
  bool readWindowAt(long long start);
  void failReplay();
  void addressesFromBoxes(bool keepGivenUp);
  long long newestSample() const;
  void showPosition(long long position);

  void changed() {
    if (m_changed) m_changed();
  }

  Parts m_parts;
  std::function<void()> m_changed;
  screen::ControlStates m_states;
  RecorderSlots m_slots;
  std::array<int, kSlotCount> m_boxAddress{};
  int m_period = 1;
  RecorderChart m_chart;
  SamplingEngine m_engine;
  RecordWriter m_writer;

  // Saving.
  bool m_saveArmed = false;
  std::string m_savePath;
  bool m_headerWritten = false;

  // Replay.
  bool m_replayLoaded = false;
  std::string m_loadedPath;
  RecordFormat m_loadedFormat = RecordFormat::Binary;
  ReplayStore m_store;
  PlayState m_playState = PlayState::Stop;
  bool m_playing = false;
  bool m_seekPending = false;
  std::string m_positionText;
  long long m_position = 0;
};

}  // namespace velkor::recorder
