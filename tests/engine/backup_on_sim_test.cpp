// Whole parameter sets through the engine: uploaded from one simulated controller, kept in a
// backup file, written into another of the same model (alone or by broadcast); and the download
// steps of each model code against hand-worked values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backup/download_steps.h"
#include "backup/par_file.h"
#include "backup/transfer_rules.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"
#include "support/scripted_dialogs.h"

namespace velkor::monitor::scenario {
namespace {

namespace fs = std::filesystem;
using backup::downloadSteps;
using backup::DownloadTarget;

// Model code 1's memory writes all go through this register, with the address in the high byte and
// the data in the low byte: setUpSource builds `a << 8 | byte`, and the step tables expect 0x7C11
// to put 0x11 at address 0x7C.
constexpr int kMemoryWindow = 0x474C;

// ---- the controllers and the values set on the first of them ----

struct RegisterValue {
  int reg;
  // The value is compared through signedValue, so -100 here matches the stored word 0xFF9C;
  // setUpSource masks it to 16 bits before the front-panel edit.
  int value;  // as the controller keeps it (signed where the register is)
};

// One round-trip case: its model code and firmware make both the source and the target controller,
// and both register lists go to the source only.
struct ModelCase {
  const char* name;
  int model;
  // For model 6 this also sets the expected upload size: firmware 0x250 and above gives 296 bytes,
  // and anything below gives 256.
  int firmware;
  // Set at the source controller's keys, in this order; a download must carry each one.
  std::vector<RegisterValue> source;
  // Set at the source controller's keys too, but no step writes them: the target keeps its own.
  std::vector<RegisterValue> notCarried;
};

// Registers common to model codes 1 and 2; each of those cases appends its own with joined,
// keeping the front-panel order of these first.
const std::vector<RegisterValue> kModel1And2Common = {
    {0x4704, 6000}, {0x4705, -100}, {0x4701, 1500}, {0x470C, 333}, {0x470D, 456},
    {0x470E, 78},   {0x470F, 12},   {0x4710, 34},   {0x4711, 150}, {0x4712, -20},
    {0x4713, 22},   {0x4714, 31},   {0x471B, 33},   {0x471C, 44},  {0x4720, 4},
    {0x4721, 5},    {0x4706, 60},   {0x4707, 70},   {0x4708, 80},  {0x4709, 90},
};

// a is taken by value, so the shared list is copied and stays as it is, and b's entries follow a's
// in order.
std::vector<RegisterValue> joined(std::vector<RegisterValue> a,
                                  const std::vector<RegisterValue>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Model 6 registers sit in two banks; the round trip maps them to set words as reg - 0x1001 and
// reg - 0x1100 + 60. So 0x1001 is word 0, 0x1100 is word 60 and 0x112F is word 107, the last of
// 108 words.
const std::vector<RegisterValue> kModel6Block = {
    {0x1002, 6000}, {0x1003, -100}, {0x1001, 1500}, {0x1004, 12},   {0x1010, -55},  {0x1012, 77},
    {0x1013, 88},   {0x103A, 321},  {0x103B, 654},  {0x103C, 5},    {0x1100, 1234}, {0x1102, 7},
    {0x1103, 2},    {0x1104, 50},   {0x1108, 9},    {0x110E, 900},  {0x1113, 30},   {0x1120, 1},
    {0x1121, -45},  {0x1122, 67},   {0x1127, 40},   {0x112E, 5000}, {0x112F, -200},
};
// No step writes word 4, though it decides whether words 17 and 18 go; words 23..26 and 81..87
// are never written back.
const std::vector<RegisterValue> kModel6NotCarried = {{0x1005, 2}, {0x1018, 99}, {0x1117, 11}};

// One entry per model code and firmware the round trips run; since both controllers come from the
// same entry, this firmware is also the target's.
const ModelCase kModels[] = {
    {"Model0",
     0,
     0x0320,
     {{0x470F, 0x09}, {0x4710, 5},   {0x4711, 1},   {0x4712, 35},   {0x4713, 42},
      {0x470E, 17},   {0x4715, 3},   {0x4716, 6},   {0x4706, 6000}, {0x4707, -100},
      {0x4701, 1500}, {0x4702, 120}, {0x4703, -30}, {0x4704, 250},  {0x4705, 75},
      {0x4708, 333},  {0x4709, 456}, {0x470A, 78},  {0x470B, 22},   {0x4731, 4}},
     {{0x4714, 15}}},
    {"Model1",
     1,
     0x0150,
     joined(kModel1And2Common, {{0x4717, 0x03},
                                {0x4718, 16},
                                {0x4719, 1},
                                {0x471A, 2},
                                {0x471D, -12},
                                {0x471E, 11},
                                {0x471F, 2},
                                {0x4722, 6},
                                {0x470A, 110},
                                {0x470B, 120},
                                {0x1017, 7},
                                {0x4756, 3}}),
     {{0x4715, 90}}},
    {"Model2",
     2,
     0x0100,
     // Manual control: the two manual output levels go too.
     joined(kModel1And2Common, {{0x4717, 0x03},
                                {0x4718, 4},
                                {0x4719, 2},
                                {0x471A, 1},
                                {0x471F, 2},
                                {0x4702, 345},
                                {0x4703, 210}}),
     {{0x4715, 90}}},
    {"Model6Fw240", 6, 0x0240, kModel6Block, kModel6NotCarried},
    {"Model6Fw250", 6, 0x0250, joined(kModel6Block, {{0x1135, 2222}, {0x114D, 15}}),
     kModel6NotCarried},
};

// gtest calls this to name the parameter in failure messages, instead of dumping the struct's
// bytes.
void PrintTo(const ModelCase& m, std::ostream* os) {
  *os << m.name;
}

// The memory bytes of the byte-image models that a download carries, as address ranges.
std::vector<std::pair<int, int>> carriedBytes(int model) {
  // The ranges are inclusive, and the round trip compares them both in the uploaded sets and in
  // the two controllers' memory. Model 6 gets none, because its check goes word by word over the
  // registers the steps write.
  switch (model) {
    case 0:
      return {{0x00, 0x1E}};
    case 1:
      return {{0x00, 0x2B}, {0x30, 0x31}, {0x33, 0x34}, {0x38, 0x39},
              {0x7C, 0x8F}, {0xB3, 0xB3}, {0xB4, 0xDB}};
    case 2:
      return {{0x00, 0x07}, {0x0C, 0x0C}, {0x0E, 0x11}, {0x14, 0x2B},
              {0x30, 0x31}, {0x36, 0x37}, {0x64, 0x67}};
    default:
      return {};
  }
}

// Model code 1 plain memory that only the memory window writes reach.
bool windowWritten(int a) {
  // These are two ranges: 0x7C..0x8F is 20 bytes and 0xB4..0xDB is 40 bytes, 60 addresses in all,
  // which matches the 60 window steps 32..91 in the step table.
  return (a >= 0x7C && a <= 0x8F) || (a >= 0xB4 && a <= 0xDB);
}
std::uint8_t sourceMemoryByte(int a) {
  // XOR with one fixed byte gives every address a different value, so a byte landing at the wrong
  // address is caught; for example, address 0x7C gets 0xBF.
  return static_cast<std::uint8_t>(a ^ 0xC3);
}

// A write the master would make, answered by the controller itself, off the line.
void masterWrite(sim::Controller& c, EngineOnSim& e, int reg, int value) {
  // The request goes straight to the controller's handle with the engine's clock time, so no line
  // traffic or poll cycle is involved; the value keeps only its low 16 bits.
  const sim::RequestPdu request{static_cast<std::uint8_t>(c.address()), comm::kWriteSingle,
                                static_cast<std::uint16_t>(reg), static_cast<std::uint16_t>(value)};
  const auto reply = c.handle(request, e.clock.nowMs());
  // The write counts as accepted only if the reply's second byte is the write-single function
  // code; no reply, or any other reply, fails the case and prints the register in hex.
  ASSERT_TRUE(reply && reply->size() > 1 && (*reply)[1] == comm::kWriteSingle) << std::hex << reg;
}

void setUpSource(sim::Controller& c, EngineOnSim& e, const ModelCase& m) {
  // Masking to 16 bits stores a negative value as its two's-complement word, so -100 becomes
  // 0xFF9C.
  for (const RegisterValue& rv : m.source) c.frontPanelEdit(rv.reg, rv.value & 0xFFFF);
  // The not-carried values go onto the source as well, so the test can show that the target kept
  // its own.
  for (const RegisterValue& rv : m.notCarried) c.frontPanelEdit(rv.reg, rv.value & 0xFFFF);
  // Model 1 also gets its window bytes filled over the window register, each write preceded by its
  // unlock write, in the same pattern the download's unlockFirst steps follow.
  if (m.model == 1) {
    for (int a = 0; a < 256; ++a) {
      if (!windowWritten(a)) continue;
      masterWrite(c, e, 0x472A, kFactoryUnlockCode);
      // For address 0x7C this writes 0x7CBF: the address 0x7C in the high byte and the pattern
      // byte 0xBF in the low.
      masterWrite(c, e, kMemoryWindow, a << 8 | sourceMemoryByte(a));
    }
  }
}

sim::Controller& addController(EngineOnSim& e, int address, const ModelCase& m) {
  // Source and target are made by this one call, so they always share model code and firmware; the
  // firmware is narrowed to 16 bits.
  return e.addDevice(address, m.model, {}, static_cast<std::uint16_t>(m.firmware));
}

// ---- driving the engine ----

struct Outcome {
  std::vector<JobEnd> ends;
  std::vector<std::string> texts;
  // The end callback appends each ending and its text. The lambda captures this, so the Outcome
  // must outlive the job reporting to it, which runJob ensures by waiting for the first ending.
  JobReport report() {
    return {{}, [this](JobEnd end, std::string_view text) {
              ends.push_back(end);
              texts.emplace_back(text);
            }};
  }
};

// Runs until the selected controller's parameter block has been read once more.
void readSelectedBlock(EngineOnSim& e) {
  // Only polls recorded after this point count, so a block read that happened earlier does not end
  // the wait.
  const std::size_t from = e.observed.polls.size();
  const int selected = e.state.SelectedSlot;
  ASSERT_TRUE(e.runUntil([&] {
    bool read = false;
    for (std::size_t i = from; i < e.observed.polls.size(); ++i) {
      // Polls of kind 15 and above are taken as block reads, and the flag latches once any of them
      // is for the selected slot.
      read = read || (e.observed.polls[i].slot == selected && e.observed.polls[i].kind >= 15);
    }
    // Having seen the read is not enough on its own: the wait also needs the state out of its
    // parameter cycle.
    return read && !e.state.inParameterCycle();
  }));
}

void runJob(EngineOnSim& e, std::unique_ptr<Job> job, Outcome& outcome) {
  // If raise returns false, the engine refused the job and the case stops here.
  ASSERT_TRUE(e.engine.raise(std::move(job)));
  // Waits, with a generous limit of 600'000, for the first ending; the job must then have ended
  // exactly once, as Finished, and the first text it reported is shown otherwise.
  ASSERT_TRUE(e.runUntil([&] { return !outcome.ends.empty(); }, 600'000));
  ASSERT_EQ(outcome.ends, std::vector<JobEnd>{JobEnd::Finished})
      << (outcome.texts.empty() ? "" : outcome.texts.front());
}

ParameterSet upload(EngineOnSim& e) {
  Outcome outcome;
  // The upload leaves its result in the state's parameter buffer, which is returned by value as a
  // copy.
  runJob(e, std::make_unique<UploadJob>(e.state.SelectedSlot, outcome.report()), outcome);
  return e.state.Parameters;
}

// A temporary folder of its own.
struct Folder {
  Folder() {
    // The pid keeps names apart across test processes, and the counter keeps them apart between
    // folders made within one process.
    path = fs::temp_directory_path() /
           ("velkor-backup-on-sim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  // Removes the folder together with the .par file inside it when the scope ends.
  ~Folder() { fs::remove_all(path); }
  static inline int counter = 0;
  fs::path path;
};

// The set goes through a backup file and comes back as the buffer, as SAVE AS and OPEN do.
void throughFile(EngineOnSim& e, const ParameterSet& set) {
  Folder folder;
  const fs::path file = folder.path / "set.par";
  // An empty string means the write succeeded; any other text is shown as the failure.
  ASSERT_EQ(backup::writeParFile(file, set), "");
  // The buffer is emptied first, so every value read back can only have come from the file.
  e.state.Parameters = ParameterSet{};
  // The expected data size comes from the selected slot, which is the target, because the round
  // trip selects slot 1 before calling this.
  const backup::ParFileRead read = backup::readParFile(file, setDataSizeFor(e.state.selected()));
  ASSERT_EQ(read.problem, backup::ParFileProblem::None);
  e.state.Parameters = read.set;
}

void download(EngineOnSim& e, bool all) {
  testing::ScriptedDialogs dialogs;
  // confirmDownload asks through the scripted dialogs and returns the steps, or nothing when the
  // download does not go ahead; in that case the first dialog text explains why.
  const auto steps = backup::confirmDownload(e.state, all, dialogs);
  ASSERT_TRUE(steps.has_value()) << dialogs.first();
  // Same model: only the broadcast asks.
  EXPECT_EQ(dialogs.asked.size(), all ? 1u : 0u);
  EXPECT_TRUE(dialogs.informed.empty()) << dialogs.first();
  Outcome outcome;
  // The job writes the steps to the selected slot, or to every controller when all is set.
  runJob(e,
         std::make_unique<WriteSequenceJob>(e.state.SelectedSlot, "download", *steps, all,
                                            outcome.report()),
         outcome);
}

// The registers the download's steps write, the memory window and the unlocks left out.
std::set<int> registersWritten(const ParameterSet& set, const Slot& target) {
  std::set<int> regs;
  // The steps are built for the target's model code, firmware and option word, the same
  // DownloadTarget fields the step tables give by hand.
  for (const WriteStep& step :
       downloadSteps(set, {target.modelCode(), target.FirmwareVersion, target.OptionWord})) {
    // Every window step writes this one register with a different address, so window bytes are
    // checked by memory in expectCarried instead.
    if (step.reg != kMemoryWindow) regs.insert(step.reg);
  }
  return regs;
}

void expectSameRegisters(const sim::Controller& from, const sim::Controller& to,
                         const std::set<int>& regs) {
  for (int reg : regs) {
    const auto r = static_cast<std::uint16_t>(reg);
    // Raw 16-bit words are compared, so a sign or masking difference between the two controllers
    // still shows up.
    EXPECT_EQ(to.registers().get(r), from.registers().get(r)) << std::hex << "register 0x" << reg;
  }
}

void expectCarried(const sim::Controller& to, const ModelCase& m) {
  for (const RegisterValue& rv : m.source) {
    // signedValue lets negative values compare exactly as they are listed in the case.
    EXPECT_EQ(to.registers().signedValue(static_cast<std::uint16_t>(rv.reg)), rv.value)
        << std::hex << "register 0x" << rv.reg;
  }
  if (m.model == 1) {
    for (int a = 0; a < 256; ++a) {
      if (windowWritten(a)) {
        EXPECT_EQ(to.memoryByte(a), sourceMemoryByte(a)) << std::hex << "memory byte 0x" << a;
      }
    }
  }
}

// ---- round trips ----

class BackupOnSim : public ::testing::TestWithParam<ModelCase> {};

TEST_P(BackupOnSim, UploadFileAndDownloadLeaveTheTargetWithTheSourcesParameters) {
  const ModelCase& m = GetParam();
  EngineOnSim e;
  sim::Controller& a = addController(e, 1, m);
  sim::Controller& b = addController(e, 2, m);
  setUpSource(a, e, m);
  // Connects slots 0 and 1, so the source is at slot 0 and the target at slot 1.
  e.connect({0, 1});
  readSelectedBlock(e);
  // The upload reads the selected slot, so slot 0 must be selected here for the upload to read
  // controller a.
  ASSERT_EQ(e.state.SelectedSlot, 0);
  ASSERT_EQ(e.state.Slots[1].FirmwareVersion, m.firmware);

  // Before: the target holds other values.
  for (const RegisterValue& rv : m.source) {
    // This guards against a pass by coincidence: each value set on the source must differ from the
    // target's before the download.
    ASSERT_NE(b.registers().signedValue(static_cast<std::uint16_t>(rv.reg)), rv.value)
        << std::hex << "register 0x" << rv.reg << " is the same before the download";
  }

  const ParameterSet fromA = upload(e);
  // Model 6 at firmware 0x250 or later uploads 296 bytes; every other case uploads 256.
  ASSERT_EQ(fromA.dataSize, m.model == 6 && m.firmware >= 0x250 ? 296 : 256);
  // Selecting slot 1 and waiting for its block read makes the target the one the download writes
  // and the one whose data size throughFile uses.
  e.engine.selectSlot(1);
  readSelectedBlock(e);
  throughFile(e, fromA);
  download(e, false);
  // Any error counted on the target slot during the download fails the case, even if the job
  // finished.
  EXPECT_EQ(e.state.Slots[1].ErrorCount, 0);

  // The values set on the source arrived; the ones no step writes did not.
  expectCarried(b, m);
  // No step writes these, so the target must still hold something other than the source's values.
  for (const RegisterValue& rv : m.notCarried) {
    EXPECT_NE(b.registers().signedValue(static_cast<std::uint16_t>(rv.reg)), rv.value)
        << std::hex << "register 0x" << rv.reg;
  }
  // Every register a step writes holds what the source holds.
  expectSameRegisters(a, b, registersWritten(fromA, e.state.Slots[1]));

  // The target's own upload gives back the source's bytes wherever the steps reach.
  const ParameterSet fromB = upload(e);
  ASSERT_EQ(fromB.dataSize, fromA.dataSize);
  // The bytes from dataSize to fileLength are the trailer of family tag and firmware; both
  // controllers share these, so the trailers must be identical.
  for (int k = fromA.dataSize; k < fromA.fileLength(); ++k) {
    EXPECT_EQ(fromB.bytes[k], fromA.bytes[k]) << "trailer byte " << k - fromA.dataSize;
  }
  if (m.model == 6) {
    for (int reg : registersWritten(fromA, e.state.Slots[1])) {
      // This reverses the bank layout, so 0x1001 gives word 0, 0x1100 gives word 60 and 0x1121
      // gives word 93.
      const int k = reg < 0x1100 ? reg - 0x1001 : reg - 0x1100 + 60;
      EXPECT_EQ(fromB.word(k), fromA.word(k)) << "word " << k;
    }
  } else {
    for (const auto& [first, last] : carriedBytes(m.model)) {
      for (int at = first; at <= last; ++at) {
        EXPECT_EQ(fromB.bytes[at], fromA.bytes[at]) << std::hex << "byte 0x" << at;
        // The memory comparison catches bytes that reached the set but were not written to the
        // controller itself.
        EXPECT_EQ(b.memoryByte(at), a.memoryByte(at)) << std::hex << "memory byte 0x" << at;
      }
    }
  }
}

TEST_P(BackupOnSim, ABroadcastDownloadChangesEveryControllerOnTheLine) {
  const ModelCase& m = GetParam();
  EngineOnSim e;
  sim::Controller& a = addController(e, 1, m);
  sim::Controller& b = addController(e, 2, m);
  sim::Controller& c = addController(e, 3, m);
  setUpSource(a, e, m);
  e.connect({0, 1, 2});
  readSelectedBlock(e);

  const ParameterSet fromA = upload(e);
  // Slot 0, the source, is still selected, so the broadcast sends its own set out to the whole
  // line, itself included.
  download(e, true);

  // Steps built for slot 0 apply to all three controllers, since they share model code, firmware
  // and option word.
  const std::set<int> regs = registersWritten(fromA, e.state.Slots[0]);
  for (const sim::Controller* target : {&b, &c}) {
    SCOPED_TRACE(target->address());
    expectCarried(*target, m);
    expectSameRegisters(a, *target, regs);
  }
  // The source took its own set back unchanged.
  expectCarried(a, m);
}

INSTANTIATE_TEST_SUITE_P(Models, BackupOnSim, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the step tables against hand-worked values ----

struct ExpectedStep {
  // Position within the list downloadSteps returns, counted from 0.
  int index;
  int reg;
  int value;
  // Defaults to false, so only the window steps need to give it.
  bool unlockFirst = false;
};

struct StepCase {
  const char* what;
  DownloadTarget target;
  int dataSize;
  std::vector<std::pair<int, int>> bytes;  // offset, value; the rest of the set is zero
  std::vector<int> trailer;                // family tag, firmware high, low
  // The exact number of steps expected for the case.
  std::size_t count;
  std::vector<ExpectedStep> steps;
  std::vector<int> absent;  // registers no step writes
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.what;
}

ParameterSet setOf(const StepCase& c) {
  ParameterSet set;
  set.dataSize = c.dataSize;
  // Only each value's low byte is stored.
  for (const auto& [at, value] : c.bytes) set.bytes[static_cast<std::size_t>(at)] = value & 0xFF;
  // The trailer sits right after the data, with the firmware packed as high << 8 | low, so {66, 1,
  // 0x50} gives 0x0150.
  writeTrailer(set.bytes, static_cast<std::size_t>(c.dataSize), c.trailer[0],
               c.trailer[1] << 8 | c.trailer[2]);
  return set;
}

// Byte pairs are read high byte first: in the manual case 0x64/0x65 = 0x01, 0x59 give 345 and
// 0x66/0x67 give 42. In the firmware 1.50 case, 0x14/0x15 hold 10100 and 0x16/0x17 hold -1234, and
// the steps write 9999 and -999 (0xFC19); at firmware 1.40 the same 10100 goes out unchanged.
const StepCase kStepCases[] = {
    {"model 2, control method PID: 25 writes",
     {2, 0x0100, 0},
     256,
     {{0x0F, 0}, {0x64, 0x01}, {0x65, 0x59}},
     {67, 1, 0x00},
     25,
     {{0, 0x4717, 0x01}, {24, 0x4714, 0}},
     {0x4702, 0x4703}},
    {"model 2, control method manual: 27 writes",
     {2, 0x0100, 0},
     256,
     {{0x0F, 2}, {0x64, 0x01}, {0x65, 0x59}, {0x66, 0x00}, {0x67, 0x2A}},
     {67, 1, 0x00},
     27,
     {{2, 0x4719, 2}, {25, 0x4702, 345}, {26, 0x4703, 42}},
     {}},
    {"model 2: the order of the first writes",
     {2, 0x0100, 0},
     256,
     {{0x0C, 0xF2},
      {0x0E, 4},
      {0x36, 3},
      {0x37, 2},
      {0x18, 0x05},
      {0x19, 0xDC},
      {0x14, 0xFF},
      {0x15, 0x9C}},
     {67, 1, 0x00},
     25,
     {{0, 0x4717, 0x73},
      {1, 0x4718, 4},
      {3, 0x471A, 3},
      {6, 0x471F, 2},
      {9, 0x4701, 1500},
      {10, 0x4704, 0xFF9C}},
     {0x471D, 0x471E}},
    {"model 0, set from firmware 2: no lock write",
     {0, 0x0320, 0},
     256,
     {{0x0A, 0xF6}, {0x0B, 4}},
     {65, 2, 0x10},
     20,
     {{0, 0x470F, 0x07}, {18, 0x470B, 0}, {19, 0x471A, 0}},
     {0x4731}},
    {"model 0, set from firmware 3 into firmware 3.20: lock written",
     {0, 0x0320, 0},
     256,
     {{0x0A, 0x09}, {0x0B, 4}, {0x1C, 35}, {0x1D, 17}, {0x1E, 42}, {0x1A, 0x01}, {0x1B, 0x02}},
     {65, 3, 0x20},
     21,
     {{0, 0x470F, 0x09},
      {3, 0x4712, 35},
      {4, 0x4713, 42},
      {5, 0x470E, 17},
      {18, 0x470B, 0x0102},
      {19, 0x4731, 4},
      {20, 0x471A, 1}},
     {}},
    {"model 0, set from firmware 3 into firmware 3.10: no lock write",
     {0, 0x0310, 0},
     256,
     {{0x0B, 4}},
     {65, 3, 0x20},
     20,
     {},
     {0x4731}},
    {"model 1 at firmware 1.50: memory window writes with their unlocks, limits clamped",
     {1, 0x0150, 0},
     256,
     {{0x0C, 0x91},
      {0x32, 0x55},
      {0x38, 0xFF},
      {0x39, 0xF4},
      {0x14, 0x27},
      {0x15, 0x74},
      {0x16, 0xFB},
      {0x17, 0x2E},
      {0x0E, 5},
      {0x34, 9},
      {0x7C, 0x11},
      {0x8F, 0x22},
      {0xB4, 0x33},
      {0xDB, 0x44},
      {0xB3, 2}},
     {66, 1, 0x50},
     99,
     {{0, 0x4717, 0x11},
      {6, 0x471D, 0xFFF4},
      {13, 0x4704, 9999},
      {14, 0x4705, 0xFC19},
      {30, 0x1017, 1},
      {31, 0x4756, 2},
      {32, 0x474C, 0x7C11, true},
      {33, 0x474C, 0x7D00, true},
      {51, 0x474C, 0x8F22, true},
      {52, 0x474C, 0xB433, true},
      {91, 0x474C, 0xDB44, true},
      {92, 0x4726, 1},
      {98, 0x4726, 1}},
     {}},
    {"model 1 with limited range: a negative high limit stays as it is",
     {1, 0x0150, 0},
     256,
     {{0x0C, 0x10}, {0x14, 0xFF}, {0x15, 0xCE}, {0x16, 0xFF}, {0x17, 0x6A}},
     {66, 1, 0x50},
     99,
     {{13, 0x4704, 0xFFCE}, {14, 0x4705, 0xFF6A}},
     {}},
    {"model 1 at firmware 1.40: the PV offset from its byte, input type 13 takes byte 0x34",
     {1, 0x0140, 0},
     256,
     {{0x32, 0x55}, {0x38, 0xFF}, {0x39, 0xF4}, {0x0E, 13}, {0x34, 9}, {0x14, 0x27}, {0x15, 0x74}},
     {66, 1, 0x40},
     99,
     {{6, 0x471D, 0x55}, {13, 0x4704, 10100}, {30, 0x1017, 9}, {92, 0x4726, 0}},
     {}},
};

class StepTables : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTables, HandWorkedSteps) {
  const StepCase& c = GetParam();
  const std::vector<WriteStep> steps = downloadSteps(setOf(c), c.target);
  // ASSERT rather than EXPECT, so the indexing below never runs past the end of the steps.
  ASSERT_EQ(steps.size(), c.count);
  for (const ExpectedStep& x : c.steps) {
    SCOPED_TRACE(x.index);
    const WriteStep& s = steps[static_cast<std::size_t>(x.index)];
    EXPECT_EQ(s.reg, x.reg);
    EXPECT_EQ(s.value, x.value);
    EXPECT_EQ(s.unlockFirst, x.unlockFirst);
  }
  for (const WriteStep& s : steps) {
    // No step at all may write a listed absent register.
    for (int reg : c.absent) EXPECT_NE(s.reg, reg);
  }
}

// Case names contain spaces and commas, which gtest does not allow in test names, so the index
// stands in for them.
INSTANTIATE_TEST_SUITE_P(Cases, StepTables, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(StepTables, Model1WindowStepsAreEachAfterTheirOwnUnlock) {
  ParameterSet set;
  set.dataSize = 256;
  writeTrailer(set.bytes, 256, 66, 0x0150);
  const std::vector<WriteStep> steps = downloadSteps(set, {1, 0x0150, 0});
  // An all-zero model 1 set at firmware 1.50 still gives the full 99 steps.
  ASSERT_EQ(steps.size(), 99u);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    // Exactly steps 32..91 write the window register, and each of them carries an unlock first; no
    // other step does either.
    const bool window = s >= 32 && s <= 91;
    EXPECT_EQ(steps[s].reg == kMemoryWindow, window) << s;
    EXPECT_EQ(steps[s].unlockFirst, window) << s;
  }
  // Addresses 0x7C..0x8F, then 0xB4..0xDB, each once and in order.
  EXPECT_EQ(steps[32].value >> 8, 0x7C);
  EXPECT_EQ(steps[51].value >> 8, 0x8F);
  EXPECT_EQ(steps[52].value >> 8, 0xB4);
  EXPECT_EQ(steps[91].value >> 8, 0xDB);
  // Each window address is one more than the one before, except at step 52, where the addresses
  // jump from 0x8F to 0xB4.
  for (std::size_t s = 33; s <= 91; ++s) {
    if (s == 52) continue;
    EXPECT_EQ(steps[s].value >> 8, (steps[s - 1].value >> 8) + 1) << s;
  }
}

// ---- model code 6: the skip rules ----

struct Model6Case {
  const char* what;
  DownloadTarget target;
  int dataSize;
  std::vector<std::pair<int, int>> words;  // word index, value; the rest zero
  std::size_t count;
  // The same register may appear among steps only once per match; search resumes after the
  // previous find.
  std::vector<RegisterValue> written;  // in this order, among the steps
  std::vector<int> absent;
};

void PrintTo(const Model6Case& c, std::ostream* os) {
  *os << c.what;
}

ParameterSet model6Set(const Model6Case& c) {
  ParameterSet set;
  set.dataSize = c.dataSize;
  for (const auto& [k, value] : c.words) {
    // Words are stored low byte first, the reverse of the byte-image models' pairs, so -100
    // becomes 0x9C followed by 0xFF.
    set.bytes[2 * static_cast<std::size_t>(k)] = value & 0xFF;
    set.bytes[2 * static_cast<std::size_t>(k) + 1] = (value >> 8) & 0xFF;
  }
  // Family tag 71, with the firmware chosen by size: 296 bytes gives 0x250, and anything else
  // gives 0x240.
  writeTrailer(set.bytes, static_cast<std::size_t>(c.dataSize), 71,
               c.dataSize == 296 ? 0x250 : 0x240);
  return set;
}

// Counts are measured against the 74 steps of an all-zero 108-word set, and 138 words give 104.
// For example, word 0 at 7000 lies above word 1 at 6000, so 0x1001 is dropped and 74 becomes 73.
const Model6Case kModel6Cases[] = {
    // All words zero: the always-rules and the conditions on words 4 and 59 leave out 34 steps.
    {"all zero, 108 words",
     {6, 0x0240, 0},
     256,
     {},
     74,
     {},
     {0x1005, 0x1012, 0x1013, 0x103B, 0x1018, 0x1019, 0x101A, 0x101B, 0x101E, 0x1023, 0x102A,
      0x102F, 0x1031, 0x1039, 0x1115, 0x111B, 0x1129, 0x112A, 0x112B}},
    {"all zero, 138 words", {6, 0x0250, 0}, 296, {}, 104, {{0x1130, 0}, {0x114D, 0}}, {0x1018}},
    {"a 108-word set into firmware 2.50 writes no word it does not hold",
     {6, 0x0250, 0},
     256,
     {},
     74,
     {},
     {0x1130, 0x114D}},
    {"the first five steps, word 0 between words 2 and 1",
     {6, 0x0240, 0},
     256,
     {{0, 1500}, {1, 6000}, {2, -100}, {3, 12}, {57, 321}},
     74,
     {{0x1004, 12}, {0x103A, 321}, {0x1002, 6000}, {0x1003, -100}, {0x1001, 1500}, {0x1006, 0}},
     {}},
    {"word 0 above word 1 is not written",
     {6, 0x0240, 0},
     256,
     {{0, 7000}, {1, 6000}},
     73,
     {{0x1002, 6000}, {0x1003, 0}, {0x1006, 0}},
     {0x1001}},
    {"word 0 below word 2 is not written",
     {6, 0x0240, 0},
     256,
     {{0, -200}, {2, -100}},
     73,
     {},
     {0x1001}},
    {"word 3 of 15 leaves out step 1",
     {6, 0x0240, 0},
     256,
     {{3, 15}, {57, 321}},
     73,
     {{0x1004, 15}, {0x1002, 0}, {0x1003, 0}, {0x1001, 0}, {0x1006, 0}, {0x103A, 321}},
     {}},
    {"SV control ramp/soak leaves out steps 1 and 4",
     {6, 0x0240, 2},
     256,
     {{92, 2}, {57, 321}},
     72,
     {{0x1004, 0}, {0x1002, 0}, {0x1003, 0}, {0x1006, 0}, {0x103A, 321}, {0x1120, 2}},
     {0x1001}},
    {"word 4 of 2 keeps steps 17 and 18",
     {6, 0x0240, 0},
     256,
     {{4, 2}, {17, 77}, {18, 88}},
     76,
     {{0x1011, 0}, {0x1012, 77}, {0x1013, 88}, {0x1014, 0}},
     {0x1005}},
    {"word 59 non-zero keeps step 59, after step 58",
     {6, 0x0240, 0},
     256,
     {{58, 654}, {59, 5}},
     75,
     {{0x103C, 5}, {0x103B, 654}, {0x1100, 0}},
     {}},
    {"step 63 keeps the two lowest bits",
     {6, 0x0240, 0},
     256,
     {{63, 0x00FE}},
     74,
     {{0x1102, 0}, {0x1103, 2}, {0x1104, 0}},
     {}},
    {"remote SV without a remote input is not written",
     {6, 0x0240, 0},
     256,
     {{92, 3}},
     71,
     {},
     {0x1120, 0x1001}},
    {"remote SV with a remote input is written",
     {6, 0x0240, 2},
     256,
     {{92, 3}},
     72,
     {{0x1120, 3}},
     {0x1001}},
    {"words 93 and 94 beyond 999 are not written",
     {6, 0x0240, 0},
     256,
     {{93, 1000}, {94, -1000}, {95, 4}},
     72,
     {{0x1120, 0}, {0x1123, 4}},
     {0x1121, 0x1122}},
    {"words 93 and 94 at the limits are written",
     {6, 0x0240, 0},
     256,
     {{93, 999}, {94, -999}},
     74,
     {{0x1120, 0}, {0x1121, 999}, {0x1122, -999}},
     {}},
};

class Model6Steps : public ::testing::TestWithParam<Model6Case> {};

TEST_P(Model6Steps, SkipRules) {
  const Model6Case& c = GetParam();
  const std::vector<WriteStep> steps = downloadSteps(model6Set(c), c.target);
  // EXPECT rather than ASSERT, so a wrong count still lets the order and value checks report; they
  // guard their own indexing.
  EXPECT_EQ(steps.size(), c.count);
  // The expected writes appear in this order, each with its value.
  std::size_t from = 0;
  for (const RegisterValue& rv : c.written) {
    while (from < steps.size() && steps[from].reg != rv.reg) ++from;
    ASSERT_LT(from, steps.size()) << std::hex << "0x" << rv.reg << " missing or out of order";
    // The expected value is masked to 16 bits, so -999 compares as 0xFC19.
    EXPECT_EQ(steps[from].value, rv.value & 0xFFFF) << std::hex << "0x" << rv.reg;
    // None of the listed model 6 writes may carry an unlock.
    EXPECT_FALSE(steps[from].unlockFirst);
  }
  for (const WriteStep& s : steps) {
    for (int reg : c.absent) EXPECT_NE(s.reg, reg) << std::hex << "0x" << reg;
  }
}

// Named by index, since the descriptions cannot serve as gtest names.
INSTANTIATE_TEST_SUITE_P(Cases, Model6Steps, ::testing::ValuesIn(kModel6Cases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace velkor::monitor::scenario
