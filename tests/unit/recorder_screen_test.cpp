// The recorder window's rules with everything real but time: the sampling engine on a simulated
// port to the simulator's controllers, the record files on disk, the chart's ring and the replay.
#include "recorder/recorder_screen.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scripted_dialogs.h"
#include "support/sim_on_clock.h"
#include "support/virtual_repeating_timer.h"

namespace velkor::recorder {
namespace {

namespace fs = std::filesystem;
using screen::Colour;

// A missing file gives an empty vector, which the size checks then see as 0 bytes.
std::vector<unsigned char> bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Binary mode keeps CR LF, so lines can be counted by LF.
std::string textOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Controllers at addresses 1 and 3 on 9600 7E1 ASCII, and the recorder's rules on their line.
struct Rig : ::testing::Test, velkor::testing::SimOnClock {
  // mkdtemp needs a writable array, since it rewrites the XXXXXX in place with a unique name as it
  // creates the folder.
  Rig() : SimOnClock(Options{}) {
    addDevice(device(1, 6));
    addDevice(device(3, 1));
    char pattern[] = "/tmp/velkor-recorder-XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  // The error_code overload reports failure through ignored instead of throwing from the
  // destructor.
  ~Rig() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // The screen gets pointers to the rig's own port, clock, timer, time source, dialogs and owner
  // word. line is a lambda, so the settings and framing are read each time it is called.
  RecorderScreen::Parts parts() {
    RecorderScreen::Parts p;
    p.port = &port;
    p.clock = &clock;
    p.timer = &timer;
    p.time = &time;
    p.dialogs = &dialogs;
    p.ownerWord = &owner;
    // lineSettings() and framing() come from SimOnClock, so the recorder uses the same line as the
    // simulated controllers.
    p.line = [this] { return SamplingEngine::Line{lineSettings(), framing()}; };
    return p;
  }

  // Looks up a control's state by the name the screen uses for it.
  const screen::ControlState& state(std::string_view name) { return screen.states().get(name); }

  // Addresses 1 and 3 in the first two boxes, the others 0.
  void twoSlots() {
    screen.addressChanged(0, 1);
    screen.addressChanged(1, 3);
  }
  // The scripted save dialog returns this path, and Save is pressed as checked.
  void armSaving(const fs::path& path) {
    dialogs.file = path.string();
    screen.savePressed(true);
  }
  // Runs until the counter shows count samples.
  bool runSamples(long long count) {
    return runUntil([&] { return screen.engine().sampleCount() >= count; }, 60'000);
  }

  // Assigned in the constructor body, after all the members below are built.
  fs::path folder;
  comm::VirtualRepeatingTimer timer{clock};
  ClockTimeOfDay time{clock};
  velkor::testing::ScriptedDialogs dialogs;
  comm::PortOwner owner = comm::PortOwner::None;
  // Declared last, so parts() runs after the timer, time source, dialogs and owner word it points
  // to are built.
  RecorderScreen screen{parts()};
};

TEST_F(Rig, StartAndStopShowTheRunningStateAndHoldTheLineMeanwhile) {
  twoSlots();
  screen.opened(600);
  screen.startPressed();
  EXPECT_TRUE(screen.recording());
  // While recording, the owner word names the recorder as the holder of the port.
  EXPECT_EQ(owner, comm::PortOwner::Recorder);
  EXPECT_EQ(state("StartBt").text, "Stop");
  EXPECT_EQ(state("StartBt").hint, "End of acquire data");
  EXPECT_EQ(state("BackGndP").colour, Colour::Red);
  for (const char* name :
       {"SaveBt", "RePlayBt", "SampleTime", "ComAddrPL", "DisplayMd", "MaxScale", "MinScale"})
    EXPECT_EQ(state(name).enabled, false) << name;
  // Before any sample the counter shows eight zeros, one more digit than the seven that
  // counterText writes once sampling counts.
  EXPECT_EQ(state("LoopCnt").text, " 00000000");

  ASSERT_TRUE(runSamples(3));
  EXPECT_EQ(state("LoopCnt").text, " 0000003");
  EXPECT_NE(state("PV0").text.valueOr(""), "");
  EXPECT_NE(state("PV1").text.valueOr(""), "");
  // The third box has address 0 and shows 0.0.
  EXPECT_EQ(state("PV2").text, "0.0");

  screen.startPressed();
  EXPECT_FALSE(screen.recording());
  EXPECT_EQ(owner, comm::PortOwner::None);
  // Stopping closes the port and sets the owner word back to None.
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(state("StartBt").text, "START");
  EXPECT_EQ(state("StartBt").hint, "Start to getting data");
  EXPECT_EQ(state("BackGndP").colour, Colour::Lime);
  for (const char* name : {"SaveBt", "RePlayBt", "SampleTime", "ComAddrPL", "DisplayMd"})
    EXPECT_EQ(state(name).enabled, true) << name;
  EXPECT_EQ(state("MaxScale").enabled, false);  // Auto
  // Every control name the screen used exists in the state table.
  EXPECT_TRUE(screen.states().unknownNames().empty());
}

TEST_F(Rig, NoAddressStartsNothing) {
  screen.addressChanged(0, 0);
  // With address 0 in the first box and the rest untouched, Start opens nothing and shows no
  // dialog.
  screen.startPressed();
  EXPECT_FALSE(screen.recording());
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(owner, comm::PortOwner::None);
  EXPECT_EQ(state("StartBt").text, "START");
  EXPECT_TRUE(dialogs.silent());
}

TEST_F(Rig, APortThatCannotBeOpenedSaysSoAndStartsNothing) {
  port.failNextOpen("COM1 is in use by another program");
  const fs::path path = folder / "run.rec";
  armSaving(path);
  screen.startPressed();
  EXPECT_FALSE(screen.recording());
  EXPECT_EQ(owner, comm::PortOwner::None);
  EXPECT_EQ(state("BackGndP").colour, Colour::Lime);
  ASSERT_EQ(dialogs.informed.size(), 1u);
  // The message carries the port's own reason for the failure.
  EXPECT_NE(dialogs.informed[0].find("in use"), std::string::npos);
}

TEST_F(Rig, ARecordingSavedAsCsvLoadsBackForReplay) {
  twoSlots();
  const fs::path path = folder / "run.csv";
  armSaving(path);
  EXPECT_EQ(state("SaveBt").checked, true);
  screen.opened(600);
  screen.startPressed();
  ASSERT_TRUE(runSamples(3));
  screen.startPressed();

  const std::string text = textOf(path);
  // rfind from position 0 matches only at the start of the text. Address 3 is written as 03, and
  // the period field here is 01.
  ASSERT_EQ(text.rfind("01,03,00,00,00,00,00,00,00,00,01,00\r\n", 0), 0u) << text;
  // Three sample lines after the header, each with ten values and a time.
  int lines = 0;
  for (char c : text) lines += c == '\n';
  // Four LF: the header line and three sample lines.
  EXPECT_EQ(lines, 4);
  EXPECT_NE(text.find(",0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,"), std::string::npos) << text;

  // Replay: the same file through the open dialog.
  screen.addressChanged(0, 9);
  dialogs.file = path.string();
  screen.replayPressed(true);
  EXPECT_TRUE(screen.replayLoaded());
  EXPECT_EQ(screen.store().total, 3);
  EXPECT_EQ(state("RePlayBt").checked, true);
  EXPECT_EQ(state("PlayPL").visible, true);
  EXPECT_EQ(state("BackGndP").visible, false);
  EXPECT_EQ(state("SaveBt").enabled, false);
  EXPECT_EQ(state("ComAddr0").value, 1);
  EXPECT_EQ(state("ComAddr1").value, 3);
  // The track bar's maximum is the recording's total sample count.
  EXPECT_EQ(state("TrackBar").maximum, 3);
  EXPECT_EQ(state("SampleTime").enabled, false);

  screen.playPressed();
  EXPECT_EQ(state("PlayBt").enabled, false);
  EXPECT_EQ(state("PauseBt").enabled, true);
  // Three samples play out within 1000 ms of virtual time.
  ASSERT_TRUE(runUntil([&] { return !screen.playing(); }, 1000));
  // The end: back to the stopped buttons, the timer at rest.
  EXPECT_EQ(state("PlayBt").enabled, true);
  EXPECT_EQ(state("PauseBt").enabled, false);
  EXPECT_EQ(state("StopBt").enabled, false);
  EXPECT_EQ(state("LoopCnt").text, " 0000003");
  EXPECT_FALSE(timer.active());

  screen.replayPressed(false);
  EXPECT_EQ(state("PlayPL").visible, false);
  EXPECT_EQ(state("BackGndP").visible, true);
  EXPECT_EQ(state("SaveBt").enabled, true);
}

TEST_F(Rig, TheSecondStartAsksBeforeWritingOverTheFile) {
  twoSlots();
  const fs::path path = folder / "run.rec";
  armSaving(path);
  screen.startPressed();
  ASSERT_TRUE(runSamples(2));
  screen.startPressed();
  // 62 bytes: the header and two records.
  EXPECT_EQ(bytesOf(path).size(), 12u + 2 * 25u);
  EXPECT_TRUE(dialogs.asked.empty());

  dialogs.answer = false;  // Cancel
  // With the same file still armed, the next Start asks first. Cancelling disarms saving and
  // starts nothing, and the file is left untouched.
  screen.startPressed();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0], "Over write file : run.rec");
  EXPECT_FALSE(screen.recording());
  EXPECT_FALSE(screen.saveArmed());
  EXPECT_EQ(state("SaveBt").checked, false);
  EXPECT_EQ(bytesOf(path).size(), 12u + 2 * 25u);

  // Without saving, a recording writes nothing.
  screen.startPressed();
  ASSERT_TRUE(runSamples(2));
  screen.startPressed();
  EXPECT_EQ(bytesOf(path).size(), 12u + 2 * 25u);
}

TEST_F(Rig, ChoosingAnExistingFileAsksAndANameWithoutExtensionGetsRec) {
  { std::ofstream(folder / "old.csv") << "kept"; }
  dialogs.answer = false;
  armSaving(folder / "old.csv");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0], "Over write file : old.csv");
  EXPECT_FALSE(screen.saveArmed());
  EXPECT_EQ(state("SaveBt").checked, false);

  dialogs.answer = true;
  // A name without an extension gets ".rec" added, so the binary writer is used.
  armSaving(folder / "fresh");
  EXPECT_TRUE(screen.saveArmed());
  twoSlots();
  screen.startPressed();
  ASSERT_TRUE(runSamples(1));
  screen.startPressed();
  EXPECT_EQ(bytesOf(folder / "fresh.rec").size(), 12u + 25u);
  // The declined old.csv was never opened for writing.
  EXPECT_EQ(textOf(folder / "old.csv"), "kept");
}

TEST_F(Rig, ARecordFileThatCannotBeCreatedStartsNothing) {
  twoSlots();
  armSaving(folder / "no-such-folder" / "run.rec");
  screen.startPressed();
  EXPECT_FALSE(screen.recording());
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(owner, comm::PortOwner::None);
  ASSERT_EQ(dialogs.informed.size(), 1u);
  // The record file fails, and the port is not left open.
  EXPECT_EQ(dialogs.informed[0], "Fail to save file");
  EXPECT_EQ(state("SaveBt").checked, false);
  EXPECT_EQ(state("StartBt").text, "START");
}

TEST_F(Rig, AWriteThatFailsMidRunIsToldOnceAndSamplingGoesOn) {
  twoSlots();
  const fs::path path = folder / "run.rec";
  armSaving(path);
  screen.startPressed();
  ASSERT_TRUE(runSamples(2));
  // The disk fills up: no file may grow past the header and two records.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit full = old;
  // 62 bytes: the header and two records; the next record cannot fit.
  full.rlim_cur = 12 + 2 * 25;
  ::setrlimit(RLIMIT_FSIZE, &full);
  const bool ran = runSamples(6);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(screen.recording());
  // Several writes fail while the counter goes from two to six samples, yet only one message is
  // shown, because saving is disarmed after the first failure.
  ASSERT_EQ(dialogs.informed.size(), 1u);
  EXPECT_EQ(dialogs.informed[0], "Fail to save file");
  EXPECT_FALSE(screen.saveArmed());
  EXPECT_EQ(bytesOf(path).size(), 12u + 2 * 25u);
  screen.startPressed();
}

TEST_F(Rig, ClosingTheWindowEndsTheRecordingClosesTheFileAndGivesTheLineBack) {
  twoSlots();
  const fs::path path = folder / "run.rec";
  armSaving(path);
  screen.startPressed();
  ASSERT_TRUE(runSamples(2));
  screen.closed();
  EXPECT_FALSE(screen.recording());
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(owner, comm::PortOwner::None);
  EXPECT_FALSE(timer.active());
  const auto size = bytesOf(path).size();
  // Closing leaves the file on whole 25-byte records after the 12-byte header; more than two
  // records may already be written.
  EXPECT_EQ((size - 12) % 25, 0u);
  EXPECT_GE(size, 12u + 2 * 25u);
  // Opened again: stopped, and Start starts anew after the overwrite question.
  screen.opened(600);
  EXPECT_EQ(state("StartBt").text, "START");
  // The armed file already holds data, so Start asks first, and the scripted answer lets recording
  // go ahead.
  screen.startPressed();
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(screen.recording());
  screen.startPressed();
}

TEST_F(Rig, TheOnlySlotGivenUpStopsTheRecordingWithoutAMessage) {
  // With only this box set and no controller at address 9, giving up this slot leaves nothing to
  // sample.
  screen.addressChanged(0, 9);  // nobody answers there
  const fs::path path = folder / "run.rec";
  armSaving(path);
  screen.startPressed();
  ASSERT_TRUE(runUntil([&] { return !screen.recording(); }, 60'000));
  EXPECT_EQ(owner, comm::PortOwner::None);
  EXPECT_EQ(state("ComAddr0").colour, Colour::Red);
  EXPECT_EQ(state("ErrMess").text, "DEVICE  1Received data time out error");
  EXPECT_EQ(state("StartBt").text, "START");
  EXPECT_TRUE(dialogs.informed.empty());
  // The cycle in progress was still written, with the marker.
  const auto bytes = bytesOf(path);
  ASSERT_EQ(bytes.size(), 12u + 25u);
  // The first value of the only record, bytes 12 and 13 right after the header, holds the marker
  // 0x80A5.
  EXPECT_EQ(bytes[12], 0x80);
  EXPECT_EQ(bytes[13], 0xA5);
  // Byte 36 is 12 + 24, the record's closing 'Z'.
  EXPECT_EQ(bytes[36], 'Z');
}

TEST_F(Rig, ThePortLostMidRunStopsWithAMessage) {
  twoSlots();
  screen.startPressed();
  ASSERT_TRUE(runSamples(1));
  // The port goes away with a reason, which the message must carry.
  port.vanish("device removed");
  ASSERT_TRUE(runUntil([&] { return !screen.recording(); }, 5000));
  EXPECT_EQ(owner, comm::PortOwner::None);
  EXPECT_EQ(state("StartBt").text, "START");
  ASSERT_EQ(dialogs.informed.size(), 1u);
  EXPECT_NE(dialogs.informed[0].find("device removed"), std::string::npos);
}

// A binary recording of 5000 samples: slot 0 at address 1 holds the sample's number modulo 1000.
struct LongReplay : Rig {
  LongReplay() {
    path = folder / "long.rec";
    std::ofstream out(path, std::ios::binary);
    // Address 1 in the first box, period 1, and byte 11 zero.
    const unsigned char header[12] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    out.write(reinterpret_cast<const char*>(header), 12);
    for (int k = 0; k < 5000; ++k) {
      unsigned char record[25] = {};
      const int value = k % 1000;
      record[0] = static_cast<unsigned char>(value >> 8);
      record[1] = static_cast<unsigned char>(value & 0xFF);
      // The time is 10:mm:ss with mm = k / 60 % 60 and ss = k % 60. For example, k = 1199 gives
      // 10:19:59, the text checked after seeking to 1200.
      record[20] = 10;
      record[21] = static_cast<unsigned char>(k / 60 % 60);
      record[22] = static_cast<unsigned char>(k % 60);
      record[24] = 'Z';
      out.write(reinterpret_cast<const char*>(record), 25);
    }
  }
  void load() {
    screen.opened(600);
    dialogs.file = path.string();
    screen.replayPressed(true);
    ASSERT_TRUE(screen.replayLoaded());
  }
  fs::path path;
};

TEST_F(LongReplay, EnterInThePositionBoxSeeksAtOnce) {
  load();
  EXPECT_EQ(screen.store().total, 5000);
  EXPECT_EQ(state("LoopCnt").enabled, true);
  // The leading space is accepted, and Enter (true) seeks at once instead of waiting for typing to
  // rest.
  screen.positionKeyReleased(" 1200", true);
  EXPECT_EQ(screen.position(), 1200);
  EXPECT_EQ(state("LoopCnt").text, " 0001200");
  EXPECT_EQ(state("TrackBar").value, 1200);
  // The last sample drawn is 1199: value 199 in the column of 1199 (1199 mod 720 = 479).
  EXPECT_EQ(screen.chart().columnValue(0, 479), 199);
  // The 720 columns hold samples 480 to 1199, so column 480 holds sample 480, whose value is 480 %
  // 1000 = 480.
  EXPECT_EQ(screen.chart().columnValue(0, 480), 480);  // the oldest shown, 480
  EXPECT_EQ(state("ErrMess").text, "10:19:59");
}

TEST_F(LongReplay, PositionsThatAreNotWholeNumbersUpToTheEndGoBackToTheStart) {
  load();
  // Before each value the position is set to 100. Past-total, non-numeric, negative, fractional
  // and empty input all reset it to 0, while 5000, equal to total, is kept.
  for (const char* typed : {"5001", "abc", "-3", "12.5", ""}) {
    screen.positionKeyReleased("100", true);
    screen.positionKeyReleased(typed, true);
    EXPECT_EQ(screen.position(), 0) << typed;
    EXPECT_EQ(state("TrackBar").value, 0) << typed;
  }
  screen.positionKeyReleased("5000", true);
  EXPECT_EQ(screen.position(), 5000);
}

TEST_F(LongReplay, TypingAndTheTrackBarSeekOnceTheyRest) {
  load();
  // Without Enter no seek happens yet; each key starts the wait again, so "30" is reached between
  // 1900 and 2100 ms after the last key.
  screen.positionKeyReleased("3", false);
  clock.advanceBy(1000);
  screen.positionKeyReleased("30", false);
  clock.advanceBy(1900);
  EXPECT_EQ(screen.position(), 0);  // still typing
  ASSERT_TRUE(runUntil([&] { return screen.position() == 30; }, 200));
  EXPECT_FALSE(timer.active());

  // The counter follows the bar at once, while the seek itself waits until the bar has rested.
  screen.trackBarMoved(2500);
  EXPECT_EQ(state("LoopCnt").text, " 0002500");
  ASSERT_TRUE(runUntil([&] { return screen.position() == 2500; }, 1100));
  EXPECT_GE(clock.nowMs(), 4000);
}

TEST_F(LongReplay, PlayingOnReadsTheNextWindowAndPauseKeepsThePlace) {
  load();
  // 4090 lies in the first window; playing past 4095 needs the window from 4096, which playback
  // reads on its own.
  screen.positionKeyReleased("4090", true);
  screen.playPressed();
  ASSERT_TRUE(runUntil([&] { return screen.position() >= 4100; }, 1000));
  screen.pausePressed();
  EXPECT_EQ(screen.store().windowStart, 4096);
  EXPECT_EQ(screen.store().windowEnd, 5000);
  // Sample 4099 has value 4099 % 1000 = 99 and sits in column 4099 % 720 = 499.
  EXPECT_EQ(screen.chart().columnValue(0, 4099 % 720), 99);
  const long long paused = screen.position();
  // While paused, time passing leaves the position unchanged.
  clock.advanceBy(500);
  EXPECT_EQ(screen.position(), paused);
  EXPECT_EQ(state("PlayBt").enabled, true);
  EXPECT_EQ(state("PauseBt").enabled, false);
  EXPECT_EQ(state("StopBt").enabled, true);

  screen.stopPressed();
  EXPECT_EQ(screen.position(), 0);
  EXPECT_EQ(state("LoopCnt").text, " 00000000");
  EXPECT_EQ(state("RePlayBt").enabled, true);
}

TEST_F(LongReplay, PlayAtTheEndStopsWithoutDrawing) {
  load();
  // Position 5000 equals total, so there is nothing left to play.
  screen.positionKeyReleased("5000", true);
  screen.playPressed();
  EXPECT_FALSE(screen.playing());
  EXPECT_FALSE(timer.active());
  EXPECT_EQ(state("PlayBt").enabled, true);
}

TEST_F(LongReplay, AFileThatGoesAwayDuringReplayIsAFileError) {
  load();
  screen.positionKeyReleased("4090", true);
  // Removed after loading, so the first window is still in memory and the failure only shows when
  // playback needs the window from 4096.
  fs::remove(path);
  screen.playPressed();
  ASSERT_TRUE(runUntil([&] { return !screen.playing(); }, 1000));
  ASSERT_EQ(dialogs.asked.size(), 1u);
  // File errors go through the asking dialog, not the informing one, and the position goes back to
  // 0.
  EXPECT_EQ(dialogs.asked[0],
            "Can't perform one of the following file operations: Open, Seek, Read");
  EXPECT_EQ(screen.position(), 0);
}

TEST_F(Rig, ALoadThatFailsSaysFileErrorAndLeavesReplayOff) {
  {
    // The two-field "x,y" line comes before the last line, which fails the load just as in the CSV
    // loader tests.
    std::ofstream(folder / "bad.csv") << "01,00,00,00,00,00,00,00,00,00,01,00\r\nx,y\r\n1.0,2.0,3."
                                         "0,4.0,5.0,6.0,7.0,8.0,9.0,ten,10:00:00.000\r\n";
  }
  dialogs.file = (folder / "bad.csv").string();
  screen.replayPressed(true);
  EXPECT_FALSE(screen.replayLoaded());
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0],
            "Can't perform one of the following file operations: Open, Seek, Read");
  EXPECT_EQ(state("RePlayBt").checked, false);
  EXPECT_EQ(state("PlayPL").visible, false);
  EXPECT_EQ(state("BackGndP").visible, true);

  // An empty file choice means the dialog was cancelled, which adds no message.
  dialogs.file.reset();  // cancelled: no message
  screen.replayPressed(true);
  EXPECT_EQ(dialogs.asked.size(), 1u);
  EXPECT_FALSE(screen.replayLoaded());
}

TEST_F(Rig, ClickingASlotLabelHidesAndShowsItsLine) {
  twoSlots();
  // Slot 5 has address 0, so a click leaves it white.
  screen.slotLabelClicked(5);  // address 0: nothing
  EXPECT_EQ(state("ComAddr5").colour, Colour::White);
  // Each click on a slot that has an address toggles its chart line, shown silver when hidden and
  // white when shown.
  screen.slotLabelClicked(1);
  EXPECT_EQ(state("ComAddr1").colour, Colour::Silver);
  EXPECT_FALSE(screen.recorderSlots()[1].chartVisible);
  screen.slotLabelClicked(1);
  EXPECT_EQ(state("ComAddr1").colour, Colour::White);
}

TEST_F(Rig, PeriodZeroSamplesEveryHalfSecondAndShowsItsBox) {
  screen.samplePeriodChanged(0);
  EXPECT_EQ(state("SampleEdit").visible, true);
  twoSlots();
  screen.startPressed();
  // Period 0 runs the sampling timer every 500 ms.
  EXPECT_EQ(timer.interval(), 500);
  screen.startPressed();
  screen.samplePeriodChanged(2);
  EXPECT_EQ(state("SampleEdit").visible, false);
}

}  // namespace
}  // namespace velkor::recorder
