// Jobs and the screens on the monitor engine against simulated controllers: how each job ends,
// and what the monitor screen and the parameter panel show as the engine decodes the replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/menu_jobs.h"
#include "monitor/monitor_screen.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "params/param_editor.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"

namespace velkor::monitor::scenario {
namespace {

// One ASCII request as it went on the line.
struct Frame {
  int address = 0;
  int function = 0;
  int reg = 0;
  int operand = 0;
};

std::vector<Frame> framesFrom(const EngineOnSim& e, std::size_t first = 0) {
  std::vector<Frame> frames;
  const auto& written = e.port.written();
  for (std::size_t i = first; i < written.size(); ++i) {
    const std::string text(written[i].bytes.begin(), written[i].bytes.end());
    if (text.size() < 13 || text[0] != ':') continue;
    auto hex = [&](std::size_t at, std::size_t n) {
      return std::stoi(text.substr(at, n), nullptr, 16);
    };
    frames.push_back({hex(1, 2), hex(3, 2), hex(5, 4), hex(9, 4)});
  }
  return frames;
}

struct Ends {
  std::vector<JobEnd> ends;
  std::vector<std::string> texts;
  int progress = 0;
  JobReport report() {
    return {[this](int permille) { progress = permille; },
            [this](JobEnd end, std::string_view text) {
              ends.push_back(end);
              texts.emplace_back(text);
            }};
  }
};

TEST(JobsOnSim, ARefusedMenuSelectEndsTheMenuJobAndPollingGoesOn) {
  EngineOnSim e;
  sim::Controller& controller = e.addDevice(1, 6);
  e.connect({0});
  e.runRequests(40);
  controller.frontPanelEdit(0x4726, 0);  // "Com. Write" off at the keys: writes are refused

  Ends job;
  std::vector<int> rows;
  ASSERT_TRUE(e.engine.raise(std::make_unique<MenuReadAllJob>(
      0, [&](int index) { rows.push_back(index); }, job.report())));
  e.runRequests(12);

  EXPECT_EQ(job.ends, std::vector<JobEnd>{JobEnd::Failed});
  EXPECT_EQ(job.texts, std::vector<std::string>{"Write error : illegal command  !!!"});
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(e.engine.hasJobs());
  // Four refused selects, then the status polls again, and no more menu requests.
  const std::vector<Frame> frames = framesFrom(e);
  int selects = 0;
  for (const Frame& f : frames) selects += f.function == 6 && f.reg == 0x112A;
  EXPECT_EQ(selects, 4);
  EXPECT_EQ(frames.back().function, 3);
  EXPECT_NE(frames.back().reg, 0x112A);
  EXPECT_NE(frames.back().reg, 0x112B);
  EXPECT_TRUE(e.state.Slots[0].Connected);
}

TEST(JobsOnSim, AWriteSequenceWhoseControllerIsDroppedStopsAndWritesNothingElsewhere) {
  EngineOnSim e;
  e.addDevice(1, 6);
  e.addDevice(2, 6);
  e.connect({0, 1});
  e.runRequests(30);
  ASSERT_EQ(e.state.SelectedSlot, 0);

  std::vector<WriteStep> steps;
  for (int i = 0; i < 153; ++i) steps.push_back({0x4706, i % 100});
  Ends job;
  ASSERT_TRUE(e.engine.raise(
      std::make_unique<WriteSequenceJob>(0, "ramp/soak write", steps, false, job.report())));
  ASSERT_TRUE(e.runUntil([&] { return job.progress >= 100; }));
  ASSERT_TRUE(job.ends.empty());

  const std::size_t unplugged = e.port.written().size();
  e.simLine.setPlugged(1, false);
  ASSERT_TRUE(e.runUntil([&] { return !job.ends.empty(); }));
  EXPECT_EQ(job.ends, std::vector<JobEnd>{JobEnd::Stopped});
  EXPECT_FALSE(e.state.Slots[0].Connected);
  EXPECT_FALSE(e.engine.hasJobs());

  // The other controller is polled on and gets none of the program's writes.
  e.runRequests(200);
  int polledAfter = 0;
  for (const Frame& f : framesFrom(e, unplugged)) {
    if (f.address != 2) continue;
    EXPECT_NE(f.function, 6) << std::hex << f.reg;
    polledAfter += f.function == 3;
  }
  EXPECT_GT(polledAfter, 50);
  EXPECT_EQ(e.state.SelectedSlot, 1);
}

TEST(JobsOnSim, AWriteRaisedDuringAnUploadWaitsForItAndNeverTakesItsRegister) {
  EngineOnSim e;
  e.addDevice(1, 1);
  e.connect({0});
  e.runRequests(30);
  const std::size_t before = e.port.written().size();
  Ends upload;
  ASSERT_TRUE(e.engine.raise(std::make_unique<UploadJob>(0, upload.report())));
  ASSERT_TRUE(e.runUntil([&] { return upload.progress >= 100; }));
  Ends write;
  ASSERT_TRUE(e.engine.raise(
      std::make_unique<WriteJob>(0, 0x4706, 55, WriteJob::Options{}, write.report())));
  ASSERT_TRUE(e.runUntil([&] { return !upload.ends.empty() && !write.ends.empty(); }));
  EXPECT_EQ(upload.ends, std::vector<JobEnd>{JobEnd::Finished});
  EXPECT_EQ(write.ends, std::vector<JobEnd>{JobEnd::Finished});

  // 256 reads of the memory window in a row, then the write, and nothing written to the window.
  const std::vector<Frame> frames = framesFrom(e, before);
  int windowReads = 0;
  bool writeSeen = false;
  for (const Frame& f : frames) {
    EXPECT_FALSE(f.function == 6 && f.reg == 0x474C);
    if (f.function == 3 && f.reg == 0x474C) {
      EXPECT_FALSE(writeSeen) << "a memory read after the write";
      ++windowReads;
    }
    if (f.function == 6 && f.reg == 0x4706) {
      EXPECT_EQ(f.operand, 55);
      writeSeen = true;
    }
  }
  EXPECT_EQ(windowReads, 256);
  EXPECT_TRUE(writeSeen);
  EXPECT_EQ(e.state.Parameters.dataSize, 256);
  EXPECT_TRUE(trailerValid(e.state.Parameters.bytes, 256));
}

// The engine reports to both screens, as the monitor window wires them.
struct BothScreens : MonitorObserver {
  const MonitorState* state = nullptr;
  MonitorScreen* screen = nullptr;
  params::ParamEditor* editor = nullptr;
  void slotIdentified(int slot) override {
    screen->slotIdentified(slot);
    if (slot == state->SelectedSlot) editor->arrange();
  }
  void pollReply(int slot, Kind kind, std::span<const int> words) override {
    screen->pollReply(slot, kind, words);
    editor->pollReply(slot, kind, words);
  }
  void slotConnectionChanged(int slot) override { screen->slotConnectionChanged(slot); }
  void selectionChanged(int previous) override {
    screen->selectionChanged(previous);
    editor->arrange();
  }
  void showParameterPanel() override { screen->showParameterPanel(); }
  void panelFromStatus() override { editor->panelFromStatus(); }
  void linkLamp(int slot, LinkLamp colour) override { screen->linkLamp(slot, colour); }
};

struct ScreensOnSim {
  ScreensOnSim() {
    both.state = &e.state;
    both.screen = &screen;
    both.editor = &editor;
    editor.setEngine(&e.engine);
    e.engine.reset();
    screen.windowShown();
  }
  BothScreens both;
  EngineOnSim e{EngineOnSim::Options{}, &both};
  MonitorScreen screen{e.state};
  params::ParamEditor editor{e.state};
};

TEST(ScreensOnSim, ADecimalChangeAtTheKeysMovesTheLiveReadingsWithTheBlockRead) {
  ScreensOnSim s;
  // A model code 1 controller in "EU" with one decimal, its SV at 1000.
  sim::Controller& controller = s.e.addDevice(1, 1);
  controller.frontPanelEdit(0x4724, 2);  // unit "EU"
  s.e.connect({0});
  ASSERT_TRUE(s.e.runUntil([&] { return s.e.state.ParameterPanelShown; }));
  EXPECT_EQ(s.screen.controls().get("SV0").text, "100.0");
  EXPECT_EQ(s.screen.controls().get("SVDisp").text, "100.0");
  EXPECT_EQ(s.editor.panel().text("SV"), "100.0");

  // Two decimals set at the controller's keys: it reports the change, the block is read again,
  // and from its kind 15 reply on the slot and the front panel show two decimals.
  controller.frontPanelEdit(0x4725, 2);
  EXPECT_EQ(s.screen.controls().get("SV0").text, "100.0");
  // The loop moves on to kind 16 once the kind 15 reply of the new block read is in.
  ASSERT_TRUE(s.e.runUntil([&] { return s.e.state.PollKind == Kind{16}; }));
  EXPECT_EQ(s.e.state.Slots[0].DecimalCode, 2);
  EXPECT_EQ(s.screen.controls().get("SV0").text, "10.00");
  EXPECT_EQ(s.screen.controls().get("SVDisp").text, "10.00");
  ASSERT_TRUE(s.e.runUntil(
      [&] { return s.e.state.PollKind == Kind{20} || s.e.state.PollKind == Kind::FirstStatus; }));
  EXPECT_EQ(s.editor.panel().text("SV"), "10.00");
  EXPECT_TRUE(s.editor.panel().unknownNames().empty());
}

}  // namespace
}  // namespace velkor::monitor::scenario
