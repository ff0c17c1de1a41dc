// Ramp/soak programs through the monitor engine against simulated controllers: the read and
// write sequences of each model code, the closing write's late answer, transfers that lose
// their controller, and the window's rules reading, editing and writing a program.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/dialogs.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "rampsoak/program.h"
#include "rampsoak/rampsoak_screen.h"
#include "rampsoak/transfer_steps.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"

namespace velkor::monitor::scenario {
namespace {

// One request as it went on the line, in either framing.
struct Frame {
  std::int64_t atMs = 0;
  int address = 0;
  int function = 0;
  int reg = 0;
  int operand = 0;
};

// Decodes each request written from index first onward. An ASCII frame starts with ':', and hex
// characters 1–2 give the address, 3–4 the function, 5–8 the register and 9–12 the operand; a
// frame shorter than 13 characters is skipped. Any other frame of at least 8 bytes is read as
// binary, with the register and operand taken big-endian. For example, bytes 01 03 12 00 00 01 …
// give address 1, function 3, register 0x1200 and operand 1. Shorter binary frames are dropped.
std::vector<Frame> framesFrom(const EngineOnSim& e, std::size_t first = 0) {
  std::vector<Frame> frames;
  const auto& written = e.port.written();
  for (std::size_t i = first; i < written.size(); ++i) {
    const std::vector<std::uint8_t>& b = written[i].bytes;
    if (!b.empty() && b[0] == ':') {
      const std::string text(b.begin(), b.end());
      if (text.size() < 13) continue;
      auto hex = [&](std::size_t at, std::size_t n) {
        return std::stoi(text.substr(at, n), nullptr, 16);
      };
      frames.push_back({written[i].atMs, hex(1, 2), hex(3, 2), hex(5, 4), hex(9, 4)});
    } else if (b.size() >= 8) {
      frames.push_back({written[i].atMs, b[0], b[1], b[2] << 8 | b[3], b[4] << 8 | b[5]});
    }
  }
  return frames;
}

// report() hands the job callbacks that capture this, so the Outcome must outlive the job it is
// given to.
struct Outcome {
  std::vector<JobEnd> ends;
  std::vector<int> progress;
  JobReport report() {
    return {[this](int permille) { progress.push_back(permille); },
            [this](JobEnd end, std::string_view) { ends.push_back(end); }};
  }
};

// The frames of a job: from the first one with a register of its own on, as many as it sends.
std::vector<Frame> jobFrames(const std::vector<Frame>& frames, int firstReg, std::size_t count) {
  // Skips the monitor's polls up to the first frame on firstReg. If no frame is on firstReg, at
  // ends at size() and the result is empty.
  std::size_t at = 0;
  while (at < frames.size() && frames[at].reg != firstReg) ++at;
  const std::size_t end = std::min(frames.size(), at + count);
  return std::vector<Frame>(frames.begin() + static_cast<std::ptrdiff_t>(at),
                            frames.begin() + static_cast<std::ptrdiff_t>(end));
}

// A controller connected in slot 0 and identified, its parameter block read once.
void connectOne(EngineOnSim& e) {
  // Waits up to 600 s of virtual time for the parameter panel, which shows once identification and
  // the parameter read are done.
  e.connect({0});
  ASSERT_TRUE(e.runUntil([&] { return e.state.ParameterPanelShown; }, 600'000));
}

// These are the registers the transfers in these tests use. 0x1200–0x142F is the model six table
// and its pattern registers. 0x4767–0x47FF is the byte-stream pattern and entry area. 0x474D is
// the stream read and 0x1129 the closing write.
bool isProgramRegister(int reg) {
  return (reg >= 0x1200 && reg <= 0x142F) || (reg >= 0x4767 && reg <= 0x47FF) || reg == 0x474D ||
         reg == 0x1129;
}

// ---- reads

TEST(RampSoakOnSim, ModelSixReadIs560SingleReadsFrom0x1200To0x142F) {
  EngineOnSim e;
  sim::Controller& controller = e.addDevice(1, 6);
  connectOne(e);
  // Each entry takes two registers, SV then time, so entry 5's SV is 0x1200 + 2·5 = 0x120A. As a
  // uint16, -199 is 0xFF39.
  controller.frontPanelEdit(0x1200 + 10, static_cast<std::uint16_t>(-199));  // SV of entry 5
  controller.frontPanelEdit(0x1201 + 10, 90);
  controller.frontPanelEdit(0x1402, 7);   // last step of pattern 2
  controller.frontPanelEdit(0x1411, 12);  // loop count of pattern 1
  controller.frontPanelEdit(0x142F, 17);  // pattern 15 links to "Stop"

  const std::size_t before = e.requestsSent();
  Outcome read;
  ASSERT_TRUE(e.engine.raise(std::make_unique<RampSoakReadJob>(0, 6, read.report())));
  ASSERT_TRUE(e.runUntil([&] { return !read.ends.empty(); }, 600'000));
  EXPECT_EQ(read.ends, std::vector<JobEnd>{JobEnd::Finished});
  // There is one progress report per read, and 0x142F − 0x1200 + 1 = 560 reads. The first report
  // is 1000·1/560, truncated to 1.
  EXPECT_EQ(read.progress.size(), 560u);
  EXPECT_EQ(read.progress.back(), 1000);
  EXPECT_EQ(read.progress.front(), 1);

  const std::vector<Frame> all = framesFrom(e, before);
  // The job's 560 frames are taken plus the one after them, to see what follows the job.
  const std::vector<Frame> frames = jobFrames(all, 0x1200, 561);
  ASSERT_EQ(frames.size(), 561u);
  for (int n = 0; n < 560; ++n) {
    EXPECT_EQ(frames[n].function, 3) << n;
    EXPECT_EQ(frames[n].reg, 0x1200 + n) << n;
    EXPECT_EQ(frames[n].operand, 1) << n;
  }
  // Then the monitor polls again.
  EXPECT_FALSE(isProgramRegister(frames[560].reg)) << std::hex << frames[560].reg;

  // Table registers 0x1200–0x13FF fill bytes 0–1023, two bytes each and high byte first. The
  // pattern registers from 0x1400 take one byte each, so 0x1402 lands at 1026, 0x1411 at 1041 and
  // 0x142F at 1071.
  const auto& b = e.state.RampSoakReadBuffer;
  const std::pair<std::size_t, int> bytes[] = {
      {0, 0x05},  {1, 0xDC},  {2, 0x00},  {3, 0x02},   // demo entry 0: 150.0 for 2 minutes
      {20, 0xFF}, {21, 0x39}, {22, 0x00}, {23, 0x5A},  // entry 5: -19.9 for 1:30
      {1024, 3},  {1026, 7},  {1041, 12}, {1056, 16}, {1071, 17},
  };
  for (const auto& [offset, value] : bytes) EXPECT_EQ(b[offset], value) << offset;
}

TEST(RampSoakOnSim, ByteStreamReadIsAnUploadThen256StreamReadsThenThePatternRegisters) {
  // Models 1 and 2 both use the byte-stream layout, with their program at 0x4767 onward rather
  // than at 0x1200.
  for (int model : {1, 2}) {
    EngineOnSim e;
    sim::Controller& controller = e.addDevice(1, model);
    connectOne(e);
    controller.frontPanelEdit(0x4780 + 10, static_cast<std::uint16_t>(-199));  // SV of entry 5
    controller.frontPanelEdit(0x4781 + 10, 90);
    controller.frontPanelEdit(0x4767, 3);   // start pattern
    controller.frontPanelEdit(0x4777, 42);  // loop count of pattern 7

    const std::size_t before = e.requestsSent();
    Outcome read;
    ASSERT_TRUE(e.engine.raise(std::make_unique<RampSoakReadJob>(0, model, read.report())));
    ASSERT_TRUE(e.runUntil([&] { return !read.ends.empty(); }, 600'000));
    EXPECT_EQ(read.ends, std::vector<JobEnd>{JobEnd::Finished}) << model;
    // The job makes 256 reads at 0x474C, then 256 at 0x474D, then 25 single reads from 0x4767 to
    // 0x477F: 256 + 256 + 25 = 537.
    EXPECT_EQ(read.progress.size(), 537u) << model;
    EXPECT_EQ(read.progress.back(), 1000) << model;

    const std::vector<Frame> frames = jobFrames(framesFrom(e, before), 0x474C, 537);
    ASSERT_EQ(frames.size(), 537u) << model;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      const int reg = n < 256 ? 0x474C : n < 512 ? 0x474D : 0x4767 + int(n - 512);
      EXPECT_EQ(frames[n].function, 3) << model << " " << n;
      EXPECT_EQ(frames[n].reg, reg) << model << " " << n;
      EXPECT_EQ(frames[n].operand, 1) << model << " " << n;
    }

    // Pattern registers go one byte each from offset 260, so 0x4767 lands at 260 and 0x4777 at 260
    // + 16 = 276.
    const auto& b = e.state.RampSoakReadBuffer;
    const std::pair<std::size_t, int> bytes[] = {
        {0, 0x05},  {1, 0xDC},  {20, 0xFF},        {21, 0x39},
        {22, 0x00}, {23, 0x5A}, {256, 65 + model},  // the upload's trailer: family tag first
        {260, 3},                                   // start pattern
        {261, 3},                                   // last step of pattern 0 (the demo program's)
        {276, 42},                                  // loop count of pattern 7
        {277, 8},                                   // link of pattern 0: "End"
    };
    for (const auto& [offset, value] : bytes) EXPECT_EQ(b[offset], value) << model << " " << offset;
    // The upload before it filled the parameter buffer.
    EXPECT_TRUE(e.state.Parameters.holdsSet()) << model;
  }
}

// ---- writes

rampsoak::RampSoakProgram programToWrite() {
  // Fields not set here keep RampSoakProgram's defaults, which the controller then shows as 0.
  rampsoak::RampSoakProgram p;
  p.StartPattern = 3;
  p.StartStep = 4;
  p.LastSteps[1] = 5;
  p.LoopCounts[2] = 9;
  p.LinkPatterns[0] = 1;
  p.SvValues[5] = -199;
  p.TimeValues[5] = 90;
  p.SvValues[63] = 800;
  p.TimeValues[63] = 900;
  p.SvValues[255] = 1234;
  p.TimeValues[255] = 600;
  return p;
}

// 563 writes = the start pattern and start step, the 560 table and pattern registers, and then the
// closing write.
TEST(RampSoakOnSim, ModelSixWriteIs563WritesEndingWithTheClosingWrite) {
  EngineOnSim e;
  sim::Controller& controller = e.addDevice(1, 6);
  connectOne(e);
  const std::size_t before = e.requestsSent();
  Outcome write;
  ASSERT_TRUE(e.engine.raise(std::make_unique<WriteSequenceJob>(
      0, "ramp/soak write", rampsoak::writeSteps(programToWrite(), 6), false, write.report())));
  ASSERT_TRUE(e.runUntil([&] { return !write.ends.empty(); }, 600'000));
  EXPECT_EQ(write.ends, std::vector<JobEnd>{JobEnd::Finished});
  EXPECT_EQ(write.progress.back(), 1000);

  std::vector<Frame> frames;
  for (const Frame& f : framesFrom(e, before)) {
    // Polls and other reads that come between the writes are dropped by keeping function 6 only.
    if (f.function == 6) frames.push_back(f);
  }
  ASSERT_EQ(frames.size(), 563u);
  EXPECT_EQ(frames[0].reg, 0x4767);
  EXPECT_EQ(frames[0].operand, 3);
  EXPECT_EQ(frames[1].reg, 0x4760);
  EXPECT_EQ(frames[1].operand, 4);
  EXPECT_EQ(frames[562].reg, 0x1129);
  EXPECT_EQ(frames[562].operand, 1);

  // Last steps go to 0x1400 + pattern, loop counts to 0x1410 + pattern and links to 0x1420 +
  // pattern. Entry 255 lands at 0x1200 + 2·255 = 0x13FE. The zeros show that the program's unset
  // places overwrote what the controller held.
  const std::pair<int, int> kept[] = {
      {0x4767, 3},  {0x4760, 4},    {0x1401, 5},   {0x1412, 9}, {0x1420, 1}, {0x120A, 0xFF39},
      {0x120B, 90}, {0x13FE, 1234}, {0x13FF, 600}, {0x1400, 0}, {0x1200, 0}, {0x1201, 0},
  };
  for (const auto& [reg, value] : kept) {
    EXPECT_EQ(controller.registers().get(static_cast<std::uint16_t>(reg)), value)
        << std::hex << reg;
  }
}

// The job writes each register from 0x4767 to 0x47FF, 0x47FF − 0x4767 + 1 = 153 of them. Entry
// 63's time is at 0x4780 + 2·63 + 1 = 0x47FF, so entries above 63 and the start step are not
// written.
TEST(RampSoakOnSim, ByteStreamWriteIs153WritesEndingWithTheTimeOfEntry63) {
  EngineOnSim e;
  sim::Controller& controller = e.addDevice(1, 1);
  connectOne(e);
  const std::size_t before = e.requestsSent();
  Outcome write;
  ASSERT_TRUE(e.engine.raise(std::make_unique<WriteSequenceJob>(
      0, "ramp/soak write", rampsoak::writeSteps(programToWrite(), 1), false, write.report())));
  ASSERT_TRUE(e.runUntil([&] { return !write.ends.empty(); }, 600'000));
  EXPECT_EQ(write.ends, std::vector<JobEnd>{JobEnd::Finished});

  std::vector<Frame> frames;
  for (const Frame& f : framesFrom(e, before)) {
    if (f.function == 6) frames.push_back(f);
  }
  ASSERT_EQ(frames.size(), 153u);
  for (std::size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(frames[k].reg, 0x4767 + int(k)) << k;
  EXPECT_EQ(frames.back().reg, 0x47FF);
  EXPECT_EQ(frames.back().operand, 900);

  const std::pair<int, int> kept[] = {
      {0x4767, 3},  {0x4769, 5},   {0x4772, 9},   {0x4778, 1}, {0x478A, 0xFF39},
      {0x478B, 90}, {0x47FE, 800}, {0x47FF, 900}, {0x4780, 0},
  };
  for (const auto& [reg, value] : kept) {
    EXPECT_EQ(controller.registers().get(static_cast<std::uint16_t>(reg)), value)
        << std::hex << reg;
  }
}

// In RTU the controller answers the closing write late: it is waited for 10 ticks (550 ms), the
// other writes 2 (110 ms). Unplugged before a write, the gap to that write's repetition shows
// the wait.
TEST(RampSoakOnSim, OnlyTheClosingWriteWaitsLongInRtu) {
  // least and most bound the gap between copies of the unanswered write. With 55 ms ticks, 2 ticks
  // are 110 ms and 10 ticks are 550 ms.
  struct Case {
    const char* what;
    int unplugAt;  // progress after which the controller goes silent
    int reg;       // the write left without an answer
    std::int64_t least, most;
  };
  const Case cases[] = {
      {"an ordinary write", 500, 0x1200 + 233, 110, 549},
      {"the closing write", 996, 0x1129, 550, 1000},
  };
  for (const Case& c : cases) {
    EngineOnSim e(comm::Framing::Rtu);
    e.addDevice(1, 6);
    connectOne(e);
    const std::size_t before = e.requestsSent();
    Outcome write;
    ASSERT_TRUE(e.engine.raise(std::make_unique<WriteSequenceJob>(
        0, "ramp/soak write", rampsoak::writeSteps(programToWrite(), 6), false, write.report())));
    // The request of the next step is on its way with its answer when the bar moves: the step
    // after it is the first without one.
    ASSERT_TRUE(e.runUntil(
        [&] { return !write.progress.empty() && write.progress.back() >= c.unplugAt; }, 600'000));
    // Address 1 goes silent, and the write in flight or the next one repeats until the job drops
    // the controller.
    e.simLine.setPlugged(1, false);
    ASSERT_TRUE(e.runUntil([&] { return !write.ends.empty(); }, 600'000)) << c.what;
    EXPECT_EQ(write.ends, std::vector<JobEnd>{JobEnd::Stopped}) << c.what;  // dropped

    std::vector<Frame> repeated;
    for (const Frame& f : framesFrom(e, before)) {
      if (f.function == 6 && f.reg == c.reg) repeated.push_back(f);
    }
    ASSERT_EQ(repeated.size(), 4u) << c.what;  // sent, and repeated after three time-outs
    for (std::size_t i = 1; i < repeated.size(); ++i) {
      const std::int64_t gap = repeated[i].atMs - repeated[i - 1].atMs;
      EXPECT_GE(gap, c.least) << c.what;
      EXPECT_LE(gap, c.most) << c.what;
    }
  }
}

// ---- transfers that lose their controller

TEST(RampSoakOnSim, ATransferEndsWithItsController) {
  // Each case's event is applied to the engine in the middle of a transfer to slot 0.
  struct Case {
    const char* what;
    std::function<void(EngineOnSim&)> event;
  };
  const Case cases[] = {
      {"another controller selected", [](EngineOnSim& e) { e.engine.selectSlot(1); }},
      {"its slot readdressed",
       [](EngineOnSim& e) {
         e.addresses[0] = 5;
         e.engine.changeAddress(0, e.addresses);
       }},
      {"its slot disconnected", [](EngineOnSim& e) { e.engine.toggleSlot(0, e.addresses); }},
      {"the controller dropped", [](EngineOnSim& e) { e.simLine.setPlugged(1, false); }},
      {"the monitor reset", [](EngineOnSim& e) { e.engine.reset(); }},
  };
  // Every event is tried against both a read and a write of the same model six controller.
  for (bool write : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(write ? "write, " : "read, ") + c.what;
      EngineOnSim e;
      e.addDevice(1, 6);
      e.addDevice(2, 1);
      // The model six controller sits in slot 0 and the model 1 controller in slot 1, and the
      // assert below confirms slot 0 is the one selected.
      e.connect({0, 1});
      ASSERT_TRUE(e.runUntil([&] { return e.state.ParameterPanelShown; }, 600'000));
      ASSERT_EQ(e.state.SelectedSlot, 0);
      Outcome job;
      std::unique_ptr<Job> raised;
      if (write) {
        raised = std::make_unique<WriteSequenceJob>(
            0, "ramp/soak write", rampsoak::writeSteps(programToWrite(), 6), false, job.report());
      } else {
        raised = std::make_unique<RampSoakReadJob>(0, 6, job.report());
      }
      ASSERT_TRUE(e.engine.raise(std::move(raised)));
      // Waits until the job reaches 10% progress, so the event falls in the middle of the
      // transfer.
      ASSERT_TRUE(
          e.runUntil([&] { return !job.progress.empty() && job.progress.back() >= 100; }, 600'000));
      c.event(e);
      ASSERT_TRUE(e.runUntil([&] { return !job.ends.empty(); }, 600'000)) << what;
      EXPECT_EQ(job.ends, std::vector<JobEnd>{JobEnd::Stopped}) << what;
      EXPECT_FALSE(e.engine.hasJobs()) << what;

      // Nothing of the program goes on the line afterwards, to this controller or another.
      const std::size_t after = e.requestsSent();
      // Lets 300 more requests go out and checks none of them touches a program register.
      e.runRequests(300);
      for (const Frame& f : framesFrom(e, after)) {
        EXPECT_FALSE(isProgramRegister(f.reg)) << what << std::hex << " " << f.reg;
      }
    }
  }
}

TEST(RampSoakOnSim, NothingConnectedRefusesATransfer) {
  EngineOnSim e;
  e.addDevice(1, 6);
  Outcome job;
  // raise refuses the job because no slot is connected. It reports Stopped right away, and nothing
  // goes on the line.
  EXPECT_FALSE(e.engine.raise(std::make_unique<RampSoakReadJob>(0, 6, job.report())));
  EXPECT_EQ(job.ends, std::vector<JobEnd>{JobEnd::Stopped});
  EXPECT_EQ(e.requestsSent(), 0u);
}

// ---- the window's rules on the engine

struct NoDialogs : comm::Dialogs {
  // Every question is answered with cancel or no, and no file is chosen.
  void inform(std::string_view, std::string_view) override {}
  bool askOkCancel(std::string_view, std::string_view) override { return false; }
  bool askYesNo(std::string_view, std::string_view) override { return false; }
  std::optional<std::string> chooseOpenFile(std::string_view) override { return std::nullopt; }
  std::optional<std::string> chooseSaveFile(std::string_view) override { return std::nullopt; }
};

// Hands the engine's news on to the window's rules, as the monitor does.
struct Feed : Observed {
  void slotIdentified(int slot) override {
    if (rules) rules->slotIdentified(slot);
  }
  // Calling the base first keeps Observed's record of polls, which a later test searches for kind
  // 28.
  void pollReply(int slot, Kind kind, std::span<const int> words) override {
    Observed::pollReply(slot, kind, words);
    if (rules) rules->pollReply(slot, kind, words);
  }
  void slotConnectionChanged(int) override {
    if (rules) rules->slotChanged();
  }
  void selectionChanged(int) override {
    if (rules) rules->selectionChanged();
  }
  rampsoak::RampSoakScreen* rules = nullptr;
};

// Listing FeedFirst as the first base builds feed before EngineOnSim, whose constructor is handed
// &feed.
struct FeedFirst {
  Feed feed;
};

class RampSoakOnSim : public FeedFirst, public EngineOnSim {
 public:
  RampSoakOnSim() : EngineOnSim(Options{}, &feed), rules(state, dialogs) {
    rules.setEngine(&engine);
    feed.rules = &rules;
    rules.shown(1920);
  }
  // The destructor body runs before the engine base is torn down, so clearing feed.rules keeps any
  // late notice from reaching rules after rules is gone.
  ~RampSoakOnSim() { feed.rules = nullptr; }

  // ProgTable items are stored row by row, so with 9 columns cell(1, 19) is item 19·9 + 1 = 172.
  std::string cell(int column, int row) const {
    const auto& items = *rules.states().get("ProgTable").items;
    return items.at(static_cast<std::size_t>(row * rules.layout().columns + column));
  }
  bool runUntilIdle() {
    return runUntil([&] { return !rules.transferRunning(); }, 600'000);
  }

  NoDialogs dialogs;
  rampsoak::RampSoakScreen rules;
};

TEST(RampSoakOnSim, TheWindowReadsEditsAndWritesAByteStreamProgram) {
  RampSoakOnSim r;
  sim::Controller& controller = r.addDevice(1, 2);
  controller.frontPanelEdit(0x4767, 2);  // start pattern
  r.connect({0});
  ASSERT_TRUE(r.runUntil([&] { return r.state.ParameterPanelShown; }, 600'000));
  // For model 2, the window lays the table out in 9 columns.
  EXPECT_EQ(r.rules.layout().columns, 9);

  r.rules.readPressed();
  ASSERT_TRUE(r.rules.transferRunning());
  ASSERT_TRUE(r.runUntilIdle());
  EXPECT_EQ(r.rules.states().get("UpLoadLabelP").visible, false);
  EXPECT_EQ(r.cell(1, 1), "3");
  EXPECT_EQ(r.cell(1, 2), "150.0");
  EXPECT_EQ(r.cell(1, 3), "00:02");
  EXPECT_EQ(r.cell(1, 6), "50.0");
  EXPECT_EQ(r.cell(1, 19), "End");
  // The combo's itemIndex 2 is the start pattern 2 set at 0x4767 before connecting.
  EXPECT_EQ(r.rules.states().get("ProgStart").itemIndex, 2);
  // Pattern 2 holds no step with a time: nothing to draw until the program starts at 0.
  EXPECT_EQ(r.rules.states().get("ProgCurve").visible, false);
  r.rules.startPatternChosen(0);
  EXPECT_EQ(r.rules.states().get("ProgCurve").visible, true);
  EXPECT_EQ(r.rules.curve().totalTime, 2 + 3 + 2 + 1);

  // Sets entry 0's SV to -19.9 and pattern 0's link to choice 0, then writes the whole program,
  // including the start pattern 0 chosen above.
  r.rules.cellClicked(1, 2);
  r.rules.editPressed();
  r.rules.spEditTyped("-19.9");
  r.rules.enterPressed();
  r.rules.cellClicked(1, 19);
  r.rules.linkChosen(0);
  r.rules.enterPressed();
  r.rules.writePressed();
  ASSERT_TRUE(r.rules.transferRunning());
  ASSERT_TRUE(r.runUntilIdle());
  EXPECT_EQ(r.rules.states().get("UpLoadLabelP").visible, false);
  // Entry 0's SV at 0x4780 holds -199 as 0xFF39. Its time at 0x4781 keeps 2, and the link at
  // 0x4778 and the start pattern at 0x4767 hold the 0s that were chosen.
  EXPECT_EQ(controller.registers().get(0x4780), 0xFF39);
  EXPECT_EQ(controller.registers().get(0x4778), 0);
  EXPECT_EQ(controller.registers().get(0x4767), 0);
  EXPECT_EQ(controller.registers().get(0x4781), 2);
}

TEST(RampSoakOnSim, TheWindowTakesAModelSixStartPointFromTheParameterBlock) {
  RampSoakOnSim r;
  sim::Controller& controller = r.addDevice(1, 6);
  controller.frontPanelEdit(0x4767, 5);
  controller.frontPanelEdit(0x4760, 6);
  r.connect({0});
  // Kind 28 brings the start point with the parameter block.
  ASSERT_TRUE(r.runUntil(
      [&] {
        // The table is read only once a kind 28 poll reply has come back, so the parameter block's
        // start point is already known.
        for (const auto& p : r.feed.polls) {
          if (p.kind == 28) return true;
        }
        return false;
      },
      600'000));
  r.rules.readPressed();
  ASSERT_TRUE(r.runUntilIdle());
  // For model six, the window lays the table out in 17 columns.
  EXPECT_EQ(r.rules.layout().columns, 17);
  EXPECT_EQ(r.rules.program().StartPattern, 5);
  EXPECT_EQ(r.rules.program().StartStep, 6);
  EXPECT_EQ(r.rules.states().get("ProgStartStep").itemIndex, 6);
  EXPECT_EQ(r.cell(1, 2), "150.0");
  EXPECT_EQ(r.cell(1, 35), "End");

  // Only the start step changes before the write. 0x4760 takes 2, while the start pattern keeps 5,
  // and the write sends the same 563 writes as WriteSequenceJob does.
  r.rules.startStepChosen(2);
  const std::size_t before = r.requestsSent();
  r.rules.writePressed();
  ASSERT_TRUE(r.runUntilIdle());
  EXPECT_EQ(controller.registers().get(0x4760), 2);
  EXPECT_EQ(controller.registers().get(0x4767), 5);
  const std::vector<Frame> frames = framesFrom(r, before);
  int writes = 0;
  for (const Frame& f : frames) writes += f.function == 6;
  EXPECT_EQ(writes, 563);
  EXPECT_EQ(r.rules.states().get("ProgCurve").visible, true);
}

}  // namespace
}  // namespace velkor::monitor::scenario
