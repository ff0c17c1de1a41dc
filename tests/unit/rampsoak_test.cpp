// Ramp/soak programs without the line: value texts, the table file, the write steps and the
// read taken over, the edit box's rules, the program curve, and the window's rules with jobs
// kept instead of sent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "comm/dialogs.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "rampsoak/edit_rules.h"
#include "rampsoak/program.h"
#include "rampsoak/program_curve.h"
#include "rampsoak/rampsoak_screen.h"
#include "rampsoak/table_file.h"
#include "rampsoak/transfer_steps.h"

namespace velkor::rampsoak {

// Curve lines in failure messages: where they go and in which colour.
void PrintTo(const CurveLine& l, std::ostream* out) {
  // gtest finds this PrintTo by argument-dependent lookup and uses it to print a CurveLine when an
  // expectation on curve lines fails. The pen's underlying value indexes this array, so the names
  // must stay in the order of CurvePen's values.
  static const char* const pens[] = {"black", "green", "navy", "gray", "olive"};
  *out << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ") "
       << pens[static_cast<int>(l.pen)];
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// ---- fixtures

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    // Shared by every TempFolder in the process, so two folders made in one test, such as the
    // outer and inner folders of SavingAFile, never share a path.
    static int counter = 0;
    // The process id keeps test binaries that run at the same time apart, and the counter keeps
    // folders within one run apart.
    m_path = fs::temp_directory_path() /
             ("rampsoak_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // The filesystem overload without an error_code throws on failure, so a test cannot go on with
    // no folder to work in.
    fs::create_directories(m_path);
  }
  ~TempFolder() {
    // The error_code overload keeps the destructor from throwing when a test has left something
    // behind that cannot be removed.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  // Only joins the name to the folder's path; nothing is created on disk.
  fs::path operator/(const std::string& name) const { return m_path / name; }
  const fs::path& path() const { return m_path; }
  // The order of directory_iterator is unspecified, so callers compare either a list of one name
  // or only the count.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(m_path)) {
      out.push_back(entry.path().filename().string());
    }
    return out;
  }

 private:
  fs::path m_path;
};

void writeBytes(const fs::path& path, const Bytes& bytes) {
  // Opened in binary mode so no newline translation alters the bytes, and any earlier content of
  // the file is truncated away.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file through the stream buffer. A file that cannot be opened reads as an empty
  // vector, because the end iterator is reached at once.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Message boxes and file choosers that answer as told and keep what they were shown.
struct RecordedDialogs : comm::Dialogs {
  // One message box as the rules raised it. The defaulted equality lets a list of them be compared
  // whole in EXPECT_EQ.
  struct Shown {
    std::string text;
    std::string caption;
    bool operator==(const Shown&) const = default;
  };
  void inform(std::string_view text, std::string_view caption) override {
    shown.push_back({std::string(text), std::string(caption)});
  }
  // Both questions record what was asked and give the same prepared answer, so a test chooses
  // OK/Yes or Cancel/No through `answer`.
  bool askOkCancel(std::string_view text, std::string_view caption) override {
    shown.push_back({std::string(text), std::string(caption)});
    return answer;
  }
  bool askYesNo(std::string_view text, std::string_view caption) override {
    shown.push_back({std::string(text), std::string(caption)});
    return answer;
  }
  // Records the filter, then returns the prepared file. nullopt plays the user cancelling the
  // chooser.
  std::optional<std::string> chooseOpenFile(std::string_view filter) override {
    filters.emplace_back(filter);
    return file;
  }
  std::optional<std::string> chooseSaveFile(std::string_view filter) override {
    filters.emplace_back(filter);
    return file;
  }
  std::vector<Shown> shown;
  std::vector<std::string> filters;
  // Defaults to agreeing, so overwrite questions go ahead unless a case says otherwise.
  bool answer = true;
  std::optional<std::string> file;
};

// The engine's commands as the window's rules see them: jobs are kept instead of sent.
struct KeptJobs : monitor::MonitorCommands {
  // Keeps ownership of every raised job and reports it as taken, so a test can later drive it by
  // hand with next/taken/finish and decide how it ends.
  bool raise(std::unique_ptr<monitor::Job> job) override {
    jobs.push_back(std::move(job));
    return true;
  }
  // The rules under test may call these, but none of them matters to ramp/soak, so they do
  // nothing.
  void readParametersAgain() override {}
  void showDecimals(int) override {}
  void setFactoryMode(bool) override {}
  void clearCounters(int) override {}
  void setTrendViewShown(bool) override {}
  void takeParameterSet(const monitor::ParameterSet&) override {}
  std::vector<std::unique_ptr<monitor::Job>> jobs;
};

// What a ramp/soak read leaves in the read buffer, byte by byte as the controller sent it.
struct ReadBuffer {
  explicit ReadBuffer(int model) : model(model) {}
  // Fills entry j at byte 4*j: SV high byte, SV low byte, time high byte, time low byte. Example:
  // sv -199 gives (-199 >> 8) & 0xFF = 0xFF and -199 & 0xFF = 0x39, which is 0xFF39 as a 16-bit
  // word, and time 90 gives 0x00 0x5A.
  ReadBuffer& entry(int j, int sv, int time) {
    const auto at = static_cast<std::size_t>(4 * j);
    bytes[at] = static_cast<std::uint8_t>((sv >> 8) & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(sv & 0xFF);
    bytes[at + 2] = static_cast<std::uint8_t>((time >> 8) & 0xFF);
    bytes[at + 3] = static_cast<std::uint8_t>(time & 0xFF);
    return *this;
  }
  ReadBuffer& pattern(int p, int last, int loops, int link) {
    // Model code 6 has 16 patterns with their tables from byte 1024; the others have 8 from byte
    // 261. Last steps, loop counts and links follow one another in rows of n. Example: model 6,
    // pattern 15 puts its last step at 1039, its loops at 1055 and its link at 1071.
    const int n = model == 6 ? 16 : 8;
    const int at = model == 6 ? 1024 : 261;
    bytes[static_cast<std::size_t>(at + p)] = static_cast<std::uint8_t>(last);
    bytes[static_cast<std::size_t>(at + n + p)] = static_cast<std::uint8_t>(loops);
    bytes[static_cast<std::size_t>(at + 2 * n + p)] = static_cast<std::uint8_t>(link);
    return *this;
  }
  ReadBuffer& startPattern(int p) {
    // Byte 260 sits between the 64 entries of the smaller shape (bytes 0..255) and its pattern
    // tables at 261. Only the other models take their start pattern from it.
    bytes[260] = static_cast<std::uint8_t>(p);
    return *this;
  }
  int model;
  // Value-initialised to zeros, so every byte a test does not set reads as 0.
  std::array<std::uint8_t, monitor::kRampSoakReadBufferSize> bytes{};
};

// The window's rules on a monitor record with controllers of the given model codes in slots 0,
// 1, ...; slot 0 is selected and the window shown on a wide screen.
class ScreenFixture {
 public:
  explicit ScreenFixture(std::initializer_list<int> models) {
    int slot = 0;
    for (int model : models) {
      // Slots are filled from 0 in the order given. FamilyTag is set as 65 plus the model code,
      // the same form the read job test below changes to make a controller another model.
      monitor::Slot& s = monitor.Slots[static_cast<std::size_t>(slot++)];
      s.Connected = true;
      s.FamilyTag = 65 + model;
    }
    // Only the listed slots count as connected; the rest of the array stays at its defaults.
    monitor.ConnectedCount = slot;
    monitor.SelectedSlot = 0;
    // The engine is given first, so the selection and showing below already run with somewhere to
    // raise jobs. Showing at 1920 pixels picks the wide layout, where model code 6 does not take
    // the whole screen.
    screen.setEngine(&kept);
    screen.selectionChanged();
    screen.shown(1920);
  }
  ScreenFixture(const ScreenFixture&) = delete;
  ScreenFixture& operator=(const ScreenFixture&) = delete;

  void select(int slot) {
    // The rules read the selection from the monitor record, so it must be stored before they are
    // told that it changed.
    monitor.SelectedSlot = slot;
    screen.selectionChanged();
  }
  // A read of the selected controller, raised by "Read Setting", that brought these bytes.
  void read(const ReadBuffer& buffer) {
    // The buffer must be in the monitor record before finish(): ending the job as Finished is what
    // makes the window take the buffer into its program.
    screen.readPressed();
    ASSERT_FALSE(kept.jobs.empty());
    monitor.RampSoakReadBuffer = buffer.bytes;
    kept.jobs.back()->finish(monitor::JobEnd::Finished);
  }
  // The last kind 28 of the selected model code 6 controller, as the engine decoded it.
  void startPointPolled(int slot, int pattern, int step) {
    // The start point travels in the monitor's Block fields, which are set before the reply. The
    // eight reply words are zeros and carry nothing of it.
    monitor.Block.StartPattern = pattern;
    monitor.Block.StartStep = step;
    const std::vector<int> words(8, 0);
    screen.pollReply(slot, static_cast<monitor::Kind>(28), words);
  }
  // Types text into the edit box of a cell and presses Enter.
  void typeInto(int column, int row, const std::string& text) {
    // The box is opened on the clicked cell, the text is typed, and Enter stores it. This is the
    // same order a user follows.
    screen.cellClicked(column, row);
    screen.editPressed();
    screen.spEditTyped(text);
    screen.enterPressed();
  }

  // The state of a named control as the rules last set it, not what a real widget would show.
  const screen::ControlState& at(std::string_view name) const { return screen.states().get(name); }
  std::string cell(int column, int row) const {
    // Cells are stored row by row under the current layout. Example: model 6 has 17 columns, so
    // cell(16, 35) is item 35 * 17 + 16 = 611, the last of 612.
    const auto& items = *at("ProgTable").items;
    const int columns = screen.layout().columns;
    return items.at(static_cast<std::size_t>(row * columns + column));
  }
  std::size_t cellCount() const { return at("ProgTable").items->size(); }

  monitor::MonitorState monitor;
  RecordedDialogs dialogs;
  KeptJobs kept;
  // Declared last so that the monitor, dialogs and kept jobs it refers to are constructed before
  // it and destroyed after it. This is also why the fixture cannot be copied.
  RampSoakScreen screen{monitor, dialogs};
};

// A model code 6 program of two steps in pattern 0 (150.0 for 2 minutes, -19.9 for 1:30),
// pattern 0 running steps 0..3 twice and then ending, pattern 15 linked to "Stop".
ReadBuffer demoSix() {
  ReadBuffer b(6);
  // SV 1500 shows as 150.0 and -199 as -19.9, and times 2 and 90 minutes show as 00:02 and 01:30.
  // Steps 2 and 3 stay zero.
  b.entry(0, 1500, 2).entry(1, -199, 90);
  // Last step 3, one loop (so two passes) and link 16 (End) for pattern 0; pattern 15 gets link 17
  // (Stop). The other patterns keep zeros, so each links to pattern 0.
  b.pattern(0, 3, 1, 16).pattern(15, 0, 0, 17);
  return b;
}

// ---- texts

TEST(RampSoakTexts, ValuesTimesAndLinks) {
  // Tenths are shown with one decimal and a sign only when negative. The full 16-bit signed range
  // is covered, from -32768 to 32767.
  const std::pair<int, const char*> values[] = {
      {254, "25.4"},       {250, "25.0"},     {-5, "-0.5"},        {-199, "-19.9"}, {0, "0.0"},
      {-10000, "-1000.0"}, {32767, "3276.7"}, {-32768, "-3276.8"}, {9, "0.9"},
  };
  for (const auto& [tenths, text] : values) EXPECT_EQ(valueText(tenths), text) << tenths;

  // Minutes become hours:minutes with at least two digits each. Hours are not capped: 65535
  // minutes is 1092 hours and 15 minutes.
  const std::pair<int, const char*> times[] = {
      {30, "00:30"}, {0, "00:00"},    {900, "15:00"},
      {61, "01:01"}, {5999, "99:59"}, {65535, "1092:15"},
  };
  for (const auto& [minutes, text] : times) EXPECT_EQ(timeText(minutes), text) << minutes;

  const ProgramShape six = shapeFor(6);
  const ProgramShape one = shapeFor(1);
  // Links below the pattern count name a pattern. For the 16-pattern shape 16 is End and 17 is
  // Stop; for the 8-pattern shape 8 is End and every higher value, up to 255, names a pattern.
  EXPECT_EQ(linkText(3, six), "Pat. 3");
  EXPECT_EQ(linkText(16, six), "End");
  EXPECT_EQ(linkText(17, six), "Stop");
  EXPECT_EQ(linkText(8, one), "End");
  EXPECT_EQ(linkText(9, one), "Pat. 9");  // no "Stop" for the other models
  EXPECT_EQ(linkText(255, one), "Pat. 255");
}

// ---- table file

RampSoakProgram sampleSix() {
  // Sets both ends of each table, entry 0 and 255 and patterns 0 and 15, so the layout tests see
  // the first and last offsets. StartStep only has a place in model 6's layout.
  RampSoakProgram p;
  p.StartPattern = 3;
  p.StartStep = 5;
  p.LastSteps[0] = 4;
  p.LastSteps[15] = 15;
  p.LoopCounts[0] = 2;
  p.LinkPatterns[15] = 17;
  p.SvValues[0] = -199;
  p.TimeValues[0] = 90;
  p.SvValues[255] = 1234;
  p.TimeValues[255] = 900;
  return p;
}

RampSoakProgram sampleOther() {
  // Uses entry 0 and 63 and patterns 0 and 7, the ends of the 8-pattern, 64-entry shape.
  RampSoakProgram p;
  p.StartPattern = 2;
  p.LastSteps[0] = 7;
  p.LastSteps[7] = 3;
  p.LoopCounts[0] = 5;
  p.LoopCounts[7] = 99;
  p.LinkPatterns[0] = 8;
  p.LinkPatterns[7] = 1;
  p.SvValues[0] = -199;
  p.TimeValues[0] = 30;
  p.SvValues[63] = 500;
  p.TimeValues[63] = 900;
  return p;
}

TEST(TableFile, LayoutOfModelSix) {
  const Bytes b = encodeTableFile(sampleSix(), 6);
  // 1078 = 256 entries * 4 bytes (0..1023), then 16 last steps, 16 loop counts and 16 links
  // (1024..1071), the start pattern (1072), the start step (1073), and the four bytes 55 AA 12 34
  // (1074..1077).
  ASSERT_EQ(b.size(), 1078u);
  // Entry 0 holds FF 39 for -199 and 00 5A for 90; entry 255 at 1020 holds 04 D2 for 1234 and 03
  // 84 for 900.
  const std::pair<std::size_t, int> expected[] = {
      {0, 0xFF},    {1, 0x39},    {2, 0x00},    {3, 0x5A},    {4, 0x00},
      {1020, 0x04}, {1021, 0xD2}, {1022, 0x03}, {1023, 0x84}, {1024, 4},
      {1039, 15},   {1040, 2},    {1041, 0},    {1071, 17},   {1072, 3},
      {1073, 5},    {1074, 0x55}, {1075, 0xAA}, {1076, 0x12}, {1077, 0x34},
  };
  for (const auto& [offset, value] : expected) EXPECT_EQ(b[offset], value) << offset;
}

TEST(TableFile, LayoutOfTheOtherModels) {
  const Bytes b = encodeTableFile(sampleOther(), 1);
  // 285 = 8 last steps (0..7), 8 loop counts (8..15), 8 links (16..23), 64 entries * 4 bytes
  // (24..279), the start pattern (280), and the same four closing bytes (281..284). Here the
  // pattern tables come before the entries, the reverse of model 6's file.
  ASSERT_EQ(b.size(), 285u);
  const std::pair<std::size_t, int> expected[] = {
      {0, 7},     {7, 3},      {8, 5},      {15, 99},    {16, 8},     {23, 1},     {24, 0xFF},
      {25, 0x39}, {26, 0x00},  {27, 0x1E},  {276, 0x01}, {277, 0xF4}, {278, 0x03}, {279, 0x84},
      {280, 2},   {281, 0x55}, {282, 0xAA}, {283, 0x12}, {284, 0x34},
  };
  for (const auto& [offset, value] : expected) EXPECT_EQ(b[offset], value) << offset;
}

TEST(TableFile, SavedAndLoadedAgainGivesTheSameProgram) {
  TempFolder folder;
  // Model codes 1, 2 and 0 share the smaller layout, so each of them must round-trip sampleOther.
  for (int model : {6, 1, 2, 0}) {
    const RampSoakProgram saved = model == 6 ? sampleSix() : sampleOther();
    const fs::path path = folder / ("p" + std::to_string(model) + ".r$s");
    // An empty message means the save worked; any text is the failure to report.
    ASSERT_EQ(writeTableFile(path, saved, model), "") << model;
    auto loaded = readTableFile(path, model);
    ASSERT_TRUE(std::holds_alternative<RampSoakProgram>(loaded)) << model;
    const RampSoakProgram& p = std::get<RampSoakProgram>(loaded);
    // A loaded program records the model code it was read for, which later decides which
    // controllers it applies to.
    EXPECT_EQ(p.FilledFor, model);
    EXPECT_EQ(p.SvValues, saved.SvValues) << model;
    EXPECT_EQ(p.TimeValues, saved.TimeValues) << model;
    EXPECT_EQ(p.LastSteps, saved.LastSteps) << model;
    EXPECT_EQ(p.LoopCounts, saved.LoopCounts) << model;
    EXPECT_EQ(p.LinkPatterns, saved.LinkPatterns) << model;
    EXPECT_EQ(p.StartPattern, saved.StartPattern) << model;
    // The smaller layout has no start step byte, so it comes back as 0 whatever was saved.
    EXPECT_EQ(p.StartStep, model == 6 ? 5 : 0) << model;
    EXPECT_EQ(p.SvValues[0], -199);
  }
}

TEST(TableFile, WrongLengthOrSignatureIsRefused) {
  // Builds a file of zeros whose last four bytes are 55 AA 12 and the given last byte. The content
  // only has to be the right length with the right closing bytes to be accepted.
  auto file = [](std::size_t size, std::uint8_t last) {
    Bytes b(size, 0);
    // Shorter files get no closing bytes; the empty case stays empty.
    if (size >= 4) {
      b[size - 4] = 0x55;
      b[size - 3] = 0xAA;
      b[size - 2] = 0x12;
      b[size - 1] = last;
    }
    return b;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int model;
  };
  // A length that belongs to the other model, a changed final byte, a length off by one either
  // way, an empty file, and a file that is only the closing bytes. All are refused the same way.
  const Case cases[] = {
      {"a 285-byte file for model code 6", file(285, 0x34), 6},
      {"a 1078-byte file for model code 1", file(1078, 0x34), 1},
      {"model code 6, last byte 0x35", file(1078, 0x35), 6},
      {"model code 2, last byte 0x35", file(285, 0x35), 2},
      {"one byte too many", file(1079, 0x34), 6},
      {"one byte short", file(284, 0x34), 1},
      {"empty", Bytes{}, 1},
      {"signature only", file(4, 0x34), 6},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    // Each case is checked twice: once as bytes through decodeTableFile, and once through
    // readTableFile after a round trip via disk.
    EXPECT_EQ(std::get<TableFileProblem>(decodeTableFile(c.bytes, c.model)),
              TableFileProblem::WrongContent)
        << c.what;
    const fs::path path = folder / "bad.r$s";
    writeBytes(path, c.bytes);
    auto read = readTableFile(path, c.model);
    ASSERT_TRUE(std::holds_alternative<TableFileProblem>(read)) << c.what;
    EXPECT_EQ(std::get<TableFileProblem>(read), TableFileProblem::WrongContent) << c.what;
  }
  // A path that does not exist and a path that is a folder both fail before any content is judged.
  EXPECT_EQ(std::get<TableFileProblem>(readTableFile(folder / "missing.r$s", 6)),
            TableFileProblem::CannotOpen);
  EXPECT_EQ(std::get<TableFileProblem>(readTableFile(folder.path(), 6)),
            TableFileProblem::CannotOpen);
}

TEST(TableFile, AFailedSaveLeavesWhatWasThere) {
  TempFolder folder;
  // A folder where the file should go cannot be replaced by it.
  const fs::path taken = folder / "taken.r$s";
  // A non-empty directory sits where the file should go, so a rename or replace onto it cannot
  // succeed.
  fs::create_directory(taken);
  writeBytes(taken / "inside", Bytes{1, 2, 3});
  EXPECT_NE(writeTableFile(taken, sampleSix(), 6), "");
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_EQ(readBytes(taken / "inside"), (Bytes{1, 2, 3}));
  // Nothing half-written is left beside it.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"taken.r$s"});

  // A missing parent folder must give a message too, not an exception.
  EXPECT_NE(writeTableFile(folder / "no" / "such" / "folder.r$s", sampleSix(), 6), "");
}

// ---- write steps and the read taken over

struct Write {
  // Index into the step list, and the register and value expected there.
  std::size_t step;
  int reg;
  int value;
};

TEST(WriteSteps, ModelSixWrites563AndClosesWithALateAnswer) {
  const std::vector<monitor::WriteStep> steps = writeSteps(sampleSix(), 6);
  // 563 = 2 start point writes + 16 last steps + 16 loop counts + 16 links (steps 2..49) + 256
  // entries as SV and time words (steps 50..561) + one closing write of 1 to 0x1129.
  ASSERT_EQ(steps.size(), 563u);
  // Pattern tables sit at 0x1400, 0x1410 and 0x1420, one register per pattern. Step 50 carries
  // -199 as the 16-bit word 0xFF39.
  const Write expected[] = {
      {0, 0x4767, 3},   {1, 0x4760, 5},      {2, 0x1400, 4},     {17, 0x140F, 15},
      {18, 0x1410, 2},  {34, 0x1420, 0},     {49, 0x142F, 17},   {50, 0x1200, 0xFF39},
      {51, 0x1201, 90}, {560, 0x13FE, 1234}, {561, 0x13FF, 900}, {562, 0x1129, 1},
  };
  for (const Write& w : expected) {
    EXPECT_EQ(steps[w.step].reg, w.reg) << w.step;
    EXPECT_EQ(steps[w.step].value, w.value) << w.step;
  }
  for (std::size_t k = 0; k < steps.size(); ++k) {
    // Only the last step waits with the long timeout, and no step asks for an unlock first.
    EXPECT_EQ(steps[k].longTimeout, k == 562) << k;
    EXPECT_FALSE(steps[k].unlockFirst) << k;
  }
  // The entries go register by register from 0x1200 to 0x13FF.
  for (std::size_t k = 50; k < 562; ++k) EXPECT_EQ(steps[k].reg, 0x1200 + int(k - 50)) << k;
}

TEST(WriteSteps, OtherModelsWrite153RegistersInTurn) {
  for (int model : {1, 2, 0}) {
    // The three smaller model codes write identical steps.
    const std::vector<monitor::WriteStep> steps = writeSteps(sampleOther(), model);
    // 153 = start pattern + 8 last steps + 8 loop counts + 8 links + 64 entries * 2 words, on
    // consecutive registers from 0x4767 to 0x47FF.
    ASSERT_EQ(steps.size(), 153u) << model;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      EXPECT_EQ(steps[k].reg, 0x4767 + int(k)) << k;
      EXPECT_FALSE(steps[k].longTimeout) << k;
    }
    // The order is the start pattern, then the pattern tables, then the entries, each entry as SV
    // then time. Example: step 25 is entry 0's SV, 0xFF39.
    const Write expected[] = {
        {0, 0x4767, 2},   {1, 0x4768, 7},     {8, 0x476F, 3},     {9, 0x4770, 5},
        {16, 0x4777, 99}, {17, 0x4778, 8},    {24, 0x477F, 1},    {25, 0x4780, 0xFF39},
        {26, 0x4781, 30}, {151, 0x47FE, 500}, {152, 0x47FF, 900},
    };
    for (const Write& w : expected) EXPECT_EQ(steps[w.step].value, w.value) << w.step;
  }
}

TEST(TakeRead, ModelSixWordsAndPatternBytes) {
  ReadBuffer b(6);
  b.entry(0, -199, 90).entry(255, 1234, 900).pattern(0, 3, 1, 16);
  // Offset 1039 is pattern 15's last step and offset 1071 (1056 + 15) its link.
  b.bytes[1024 + 15] = 0xFF;  // a blank controller's last step of pattern 15
  b.bytes[1056 + 15] = 0xFF;
  RampSoakProgram p;
  // Set beforehand to show that taking a model 6 read leaves the start point alone.
  p.StartPattern = 6;
  p.StartStep = 2;
  takeRead(p, b.bytes, 6);
  EXPECT_EQ(p.FilledFor, 6);
  EXPECT_EQ(p.SvValues[0], -199);
  EXPECT_EQ(p.TimeValues[0], 90);
  EXPECT_EQ(p.SvValues[255], 1234);
  EXPECT_EQ(p.TimeValues[255], 900);
  EXPECT_EQ(p.LastSteps[0], 3);
  EXPECT_EQ(p.LoopCounts[0], 1);
  EXPECT_EQ(p.LinkPatterns[0], 16);
  // Kept as the controller has them; bounded where used.
  EXPECT_EQ(p.LastSteps[15], 255);
  EXPECT_EQ(p.LinkPatterns[15], 255);
  // The raw 255 is bounded to the shape's 16 steps when asked for, so 15 is the highest step used.
  EXPECT_EQ(p.lastStepWithin(15, shapeFor(6)), 15);
  // The start point is not part of this read.
  EXPECT_EQ(p.StartPattern, 6);
  EXPECT_EQ(p.StartStep, 2);
}

TEST(TakeRead, OtherModelsBytesAndTheirStartPattern) {
  ReadBuffer b(1);
  b.entry(0, -199, 90).entry(63, 500, 900).pattern(0, 7, 2, 8).pattern(7, 0, 0, 0xFF);
  // Only the smaller layout reads its start pattern from the buffer.
  b.startPattern(5);
  RampSoakProgram p;
  takeRead(p, b.bytes, 1);
  EXPECT_EQ(p.FilledFor, 1);
  EXPECT_EQ(p.SvValues[0], -199);
  EXPECT_EQ(p.TimeValues[63], 900);
  EXPECT_EQ(p.SvValues[63], 500);
  EXPECT_EQ(p.LastSteps[0], 7);
  EXPECT_EQ(p.LoopCounts[0], 2);
  EXPECT_EQ(p.LinkPatterns[0], 8);
  // A link byte of 0xFF is kept as 255, not bounded here.
  EXPECT_EQ(p.LinkPatterns[7], 255);
  EXPECT_EQ(p.StartPattern, 5);
}

TEST(RampSoakReadJob, StopsWhenItsControllerTurnsOutAnotherModelAndLeavesTheBuffer) {
  monitor::MonitorState m;
  m.Slots[0].Connected = true;
  m.Slots[0].FamilyTag = 65 + 6;
  // Marks every byte, so anything the job wrote into the buffer would show.
  m.RampSoakReadBuffer.fill(0xAB);
  std::vector<monitor::JobEnd> ends;
  // A read of slot 0 for model code 6. The second part of the braces only records how the job
  // ended.
  monitor::RampSoakReadJob job(
      0, 6, {{}, [&](monitor::JobEnd end, std::string_view) { ends.push_back(end); }});
  // Model 6's read starts at register 0x1200, the first entry register, and asks for the next
  // register after each answer.
  EXPECT_EQ(job.next(m).reg, 0x1200);
  job.taken(m, 0x1234);
  EXPECT_EQ(job.next(m).reg, 0x1201);
  // The reply that follows the change ends the job as Stopped instead of being stored.
  m.Slots[0].FamilyTag = 65 + 1;  // identified again, as another model
  job.taken(m, 0x5678);
  EXPECT_EQ(ends, std::vector<monitor::JobEnd>{monitor::JobEnd::Stopped});
  // Nothing of the stopped read reached the buffer.
  EXPECT_EQ(m.RampSoakReadBuffer[0], 0xAB);
  EXPECT_EQ(m.RampSoakReadBuffer[1], 0xAB);
}

// ---- edit box rules

TEST(EditRules, TypedSetValues) {
  // Text becomes tenths within -1000.0..3276.7. Blank text, a lone sign, a leading plus, a comma,
  // letters and numbers too large for the range are refused (nullopt). Extra decimals are not
  // refused: 12.34 gives 123.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"25.4", 254},
      {"25", 250},
      {"-0.5", -5},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"  ", std::nullopt},
      {"-1000", -10000},
      {"-1000.1", std::nullopt},
      {"4000", std::nullopt},  // 40000 tenths
      {"3276.7", 32767},
      {"3276.8", std::nullopt},
      {"12.34", 123},
      {"99999999999", std::nullopt},
      {"1,5", std::nullopt},
      {"+5", std::nullopt},
  };
  for (const auto& [text, tenths] : cases) EXPECT_EQ(typedSetValue(text), tenths) << text;
}

TEST(EditRules, TypedLoopCounts) {
  // The second argument is what refused text yields. Counts above 99 are cut to 99, negatives and
  // non-numbers give the fallback 4, and "2.9" keeps its whole part.
  const std::pair<const char*, int> cases[] = {
      {"150", 99}, {"-3", 4}, {"abc", 4}, {"", 4}, {"7", 7}, {"99", 99}, {"0", 0}, {"2.9", 2},
  };
  for (const auto& [text, count] : cases) EXPECT_EQ(typedLoopCount(text, 4), count) << text;
}

TEST(EditRules, RowKindsOfBothLayouts) {
  const ProgramShape six = shapeFor(6);
  const ProgramShape one = shapeFor(1);
  // Model 6: one label column plus 16 patterns, and 36 rows = header + last step + 16 steps * (SV,
  // time) + loop count + link. Other models: 9 columns, and 20 rows = 1 + 1 + 8 * 2 + 2.
  EXPECT_EQ(tableColumns(six), 17);
  EXPECT_EQ(tableRows(six), 36);
  EXPECT_EQ(tableColumns(one), 9);
  EXPECT_EQ(tableRows(one), 20);
  const std::pair<int, RowKind> sixRows[] = {
      {0, RowKind::None},       {1, RowKind::LastStep}, {2, RowKind::Sv},
      {3, RowKind::Time},       {32, RowKind::Sv},      {33, RowKind::Time},
      {34, RowKind::LoopCount}, {35, RowKind::Link},    {36, RowKind::None},
  };
  for (const auto& [row, kind] : sixRows) EXPECT_EQ(rowKind(row, six), kind) << row;
  const std::pair<int, RowKind> oneRows[] = {
      {16, RowKind::Sv},   {17, RowKind::Time}, {18, RowKind::LoopCount},
      {19, RowKind::Link}, {20, RowKind::None},
  };
  for (const auto& [row, kind] : oneRows) EXPECT_EQ(rowKind(row, one), kind) << row;
}

// ---- program curve

using Lines = std::vector<CurveLine>;

// Short names so the expected line lists fit on a line each.
constexpr CurvePen kGreen = CurvePen::Green;
constexpr CurvePen kNavy = CurvePen::Navy;
constexpr CurvePen kGray = CurvePen::Gray;
constexpr CurvePen kOlive = CurvePen::Olive;

// Patterns of the 8 x 8 shape: steps (SV, minutes) from step 0, last step, loops and link.
struct PatternDef {
  int p;
  std::vector<std::pair<int, int>> steps;
  int loops;
  int link;
};
// FilledFor 1 gives the 8 * 8 shape, so pattern p's step s is entry p * 8 + s. The last step is
// one less than the number of steps given.
RampSoakProgram programOf(std::initializer_list<PatternDef> patterns, int start = 0) {
  RampSoakProgram program;
  program.FilledFor = 1;
  program.StartPattern = start;
  for (const PatternDef& d : patterns) {
    for (std::size_t s = 0; s < d.steps.size(); ++s) {
      program.SvValues[static_cast<std::size_t>(d.p * 8) + s] = d.steps[s].first;
      program.TimeValues[static_cast<std::size_t>(d.p * 8) + s] = d.steps[s].second;
    }
    program.LastSteps[static_cast<std::size_t>(d.p)] = static_cast<int>(d.steps.size()) - 1;
    program.LoopCounts[static_cast<std::size_t>(d.p)] = d.loops;
    program.LinkPatterns[static_cast<std::size_t>(d.p)] = d.link;
  }
  return program;
}

TEST(ProgramCurve, ASelfLinkedPatternGoesGreenNavyThenGrayToTheEdge) {
  // Range 100 shrinks by 2 (y = (200 - SV) / 2 + 2); 40 minutes stretch by 530 / 40 = 13.
  const RampSoakProgram program = programOf({{0, {{100, 10}, {200, 10}}, 1, 0}});
  // 560 is the drawing width. The first pass is green, the one loop pass navy, and the self link
  // repeats the pattern in gray.
  const CurveDrawing d = drawCurve(program, shapeFor(1), 560);
  // Two steps of 10 minutes, run twice because of the one loop: 2 * 10 * 2 = 40.
  EXPECT_EQ(d.totalTime, 40);
  const Lines expected = {
      {0, 52, 130, 52, kGreen}, {130, 52, 260, 2, kGreen}, {260, 2, 390, 52, kNavy},
      {390, 52, 520, 2, kNavy}, {520, 2, 650, 52, kGray},  {650, 52, 780, 2, kGray},
      {780, 2, 910, 52, kGray}, {910, 52, 1040, 2, kGray},
  };
  EXPECT_EQ(d.lines, expected);
}

TEST(ProgramCurve, AChainThatEndsFinishesOliveToTheRightEdge) {
  // Range 90 fits (y = 190 - SV + 2); 30 minutes stretch by 530 / 30 = 17.
  const RampSoakProgram program = programOf({{0, {{100, 10}}, 1, 1}, {1, {{190, 10}}, 0, 8}});
  // Pattern 0 runs twice (green, then navy) and links to pattern 1, which runs once in green and
  // links to 8, End for this shape. The end is drawn olive, flat at the last SV, to x 558.
  const CurveDrawing d = drawCurve(program, shapeFor(1), 560);
  const Lines expected = {
      {0, 92, 170, 92, kGreen},
      {170, 92, 340, 92, kNavy},
      {340, 92, 510, 2, kGreen},
      {510, 2, 558, 2, kOlive},
  };
  EXPECT_EQ(d.lines, expected);
}

TEST(ProgramCurve, LongProgramsAndWideRangesShrinkByWholeFactors) {
  // 1060 minutes in 530 pixels: every 2 minutes a pixel; a range of 180 in 90: every 2 tenths.
  const RampSoakProgram program = programOf({{0, {{0, 530}, {180, 530}}, 0, 8}});
  // 530 minutes at one pixel per 2 minutes is 265 pixels for each step. SV 0 sits at y 92 and SV
  // 180 at y 2.
  const CurveDrawing d = drawCurve(program, shapeFor(1), 560);
  const Lines expected = {
      {0, 92, 265, 92, kGreen},
      {265, 92, 530, 2, kGreen},
      {530, 2, 558, 2, kOlive},
  };
  EXPECT_EQ(d.lines, expected);
}

TEST(ProgramCurve, NoTimeOrNoStartPatternLeavesOnlyTheFrame) {
  struct Case {
    const char* what;
    RampSoakProgram program;
  };
  // Only the start pattern differs from a program that draws, so any lines here would come from
  // that alone.
  RampSoakProgram noStart = programOf({{0, {{100, 10}}, 0, 8}});
  noStart.StartPattern = 0xFF;  // a blank controller's
  const Case cases[] = {
      {"all times 0", programOf({{0, {{100, 0}, {200, 0}}, 3, 0}})},
      {"an empty storage", RampSoakProgram{}},
      {"start pattern beyond the patterns", noStart},
  };
  for (const Case& c : cases) {
    // Each case keeps the frame's full size of 560 by 95 but has no lines and no total time.
    const CurveDrawing d = drawCurve(c.program, shapeFor(1), 560);
    EXPECT_EQ(d.totalTime, 0) << c.what;
    EXPECT_TRUE(d.lines.empty()) << c.what;
    EXPECT_EQ(d.width, 560) << c.what;
    EXPECT_EQ(d.height, 95) << c.what;
  }
}

TEST(ProgramCurve, ABlankControllersBytesAreBounded) {
  // Last step 255 runs the pattern's 8 steps; link 255 ends the program.
  RampSoakProgram program = programOf({{0, {{10, 1}}, 0, 0xFF}});
  program.LastSteps[0] = 0xFF;
  for (std::size_t s = 0; s < 8; ++s) program.TimeValues[s] = 1;
  program.TimeValues[8] = 500;  // pattern 1's first step: never reached
  const CurveDrawing d = drawCurve(program, shapeFor(1), 560);
  // 8 steps of 1 minute in one pass, with no loop, and link 255 ends the program, so pattern 1's
  // 500 minutes never count.
  EXPECT_EQ(d.totalTime, 8);
  // One line for each of the 8 steps and the olive end line.
  ASSERT_EQ(d.lines.size(), 9u);
  // Steps 1..7 hold SV 0: the program ends at the bottom (range 10, stretched by 9).
  EXPECT_EQ(d.lines.back(), (CurveLine{528, 92, 558, 92, kOlive}));
}

TEST(ProgramCurve, PassesWithinOnePixelColumnAreOneStroke) {
  // 65535 minutes first, then 256 passes of 2 minutes: 125 minutes to the pixel, so some 62
  // passes fall in each column. Each column's strokes are one: 77 lines, where every pass drawn
  // on its own made 4609 (and a table file of 16 such patterns millions, seconds per redraw).
  RampSoakProgram program = programOf({{0, {{100, 65535}}, 0, 1}, {1, {{0, 1}, {90, 1}}, 255, 1}});
  const CurveDrawing d = drawCurve(program, shapeFor(1), 560);
  // One 65535-minute step, then pattern 1's two 1-minute steps run 256 times: 255 loops plus the
  // first pass.
  EXPECT_EQ(d.totalTime, 65535 + 256 * 2);
  ASSERT_EQ(d.lines.size(), 77u);
  const Lines first = {
      {0, 2, 524, 2, kGreen},
      {524, 2, 524, 52, kNavy},
      {524, 52, 525, 7, kNavy},
      {525, 7, 525, 52, kNavy},
  };
  EXPECT_EQ(Lines(d.lines.begin(), d.lines.begin() + 4), first);
  // The drawing ends gray at x 561, with a vertical stroke that spans every SV reached in that
  // column.
  EXPECT_EQ(d.lines.back(), (CurveLine{561, 7, 561, 52, kGray}));
}

// ---- the window's rules

TEST(RampSoakWindowRules, LaysItselfOutForTheSelectedModelCode) {
  // Slot 0 holds model code 1 and slot 1 model code 6; slot 0 is selected first.
  ScreenFixture f({1, 6});
  EXPECT_EQ(f.cellCount(), 9u * 20u);
  // The start step controls are only for model code 6.
  EXPECT_EQ(f.at("ProgStartStep").visible, false);
  EXPECT_EQ(f.at("StartStepLb").visible, false);
  EXPECT_EQ(f.at("ProgStart").items->size(), 8u);
  EXPECT_EQ(f.at("StepLink").items->back(), "End");
  EXPECT_EQ(f.screen.layout().curveWidth, 560);

  f.select(1);
  // The layout is worked out when the window is shown, so it is shown again after the selection
  // changes.
  f.screen.shown(1920);
  EXPECT_EQ(f.screen.layout().columns, 17);
  EXPECT_EQ(f.screen.layout().rows, 36);
  EXPECT_EQ(f.cellCount(), 17u * 36u);
  EXPECT_EQ(f.at("ProgStartStep").visible, true);
  EXPECT_EQ(f.at("StartStepLb").visible, true);
  EXPECT_EQ(f.at("ProgStart").items->back(), "Pattern 15");
  EXPECT_EQ(f.at("ProgStartStep").items->back(), "Step 15");
  EXPECT_EQ(f.at("MaxStep").items->back(), "15");
  const std::vector<std::string> links = *f.at("StepLink").items;
  // 16 patterns, then End at 16 and End&Stop at 17, so an item's index is the link value it
  // stores.
  ASSERT_EQ(links.size(), 18u);
  EXPECT_EQ(links[0], "Pattern 0");
  EXPECT_EQ(links[16], "End");
  EXPECT_EQ(links[17], "End&Stop");
  EXPECT_EQ(f.at("TimeHour").items->back(), "15");
  EXPECT_EQ(f.screen.layout().curveWidth, 1000);
  EXPECT_FALSE(f.screen.layout().fillScreen);
  // Column 0 holds row titles and row 0 the pattern titles. The table says Pat. where the lists
  // say Pattern.
  EXPECT_EQ(f.cell(0, 1), "Step Max.");
  EXPECT_EQ(f.cell(0, 2), "SV 0");
  EXPECT_EQ(f.cell(0, 33), "Time 15");
  EXPECT_EQ(f.cell(0, 34), "Loop Count");
  EXPECT_EQ(f.cell(0, 35), "Link Pat.");
  EXPECT_EQ(f.cell(16, 0), "Pat. 15");
  EXPECT_EQ(f.cell(0, 0), "");

  // On a narrow screen model code 6 takes the whole screen and the curve the width it gets.
  f.screen.shown(1024);
  EXPECT_TRUE(f.screen.layout().fillScreen);
  // The curve's width comes from the value given here, not from the layout's fixed width.
  f.screen.setCurveWidth(990);
  EXPECT_EQ(f.screen.curve().width, 990);
}

TEST(RampSoakWindowRules, AReadShowsTheTableAndTheCurve) {
  ScreenFixture f({6});
  f.read(demoSix());
  const std::pair<std::pair<int, int>, const char*> cells[] = {
      {{1, 1}, "3"},       {{1, 2}, "150.0"}, {{1, 3}, "00:02"}, {{1, 4}, "-19.9"},
      {{1, 5}, "01:30"},   {{1, 34}, "1"},    {{1, 35}, "End"},  {{16, 35}, "Stop"},
      {{2, 35}, "Pat. 0"}, {{2, 2}, "0.0"},   {{2, 3}, "00:00"},
  };
  for (const auto& [at, text] : cells) {
    EXPECT_EQ(f.cell(at.first, at.second), text) << at.first << "," << at.second;
  }
  EXPECT_EQ(f.at("ProgCurve").visible, true);
  // Steps 0..3 total 2 + 90 + 0 + 0 minutes, and pattern 0 runs twice.
  EXPECT_EQ(f.screen.curve().totalTime, (2 + 90) * 2);
  for (const char* name :
       {"ReadSBt", "WrBt", "ReadFBt", "SaveFBt", "EditPBt", "ProgStart", "ProgStartStep"}) {
    EXPECT_EQ(f.at(name).enabled, true) << name;
  }
  EXPECT_EQ(f.at("UpLoadBarP").visible, false);
  EXPECT_EQ(f.at("UpLoadLabelP").visible, false);
}

TEST(RampSoakWindowRules, AProgramWithoutTimeKeepsTheCurveHidden) {
  ScreenFixture f({1});
  ReadBuffer b(1);
  b.entry(0, 500, 0).pattern(0, 0, 0, 8);
  f.read(b);
  EXPECT_EQ(f.at("ProgCurve").visible, false);
  EXPECT_TRUE(f.screen.curve().lines.empty());
}

TEST(RampSoakWindowRules, SetValuesTypedIntoTheEditBox) {
  struct Case {
    const char* typed;
    int stored;
    const char* cell;
    const char* box;  // SPEdit afterwards, as the rules set it
  };
  // Refused texts ("abc", "4000", "-1000.1", "") keep 1500. "-1000" is the lowest value accepted.
  const Case cases[] = {
      {"25.4", 254, "25.4", "150.0"},   {"25", 250, "25.0", "150.0"},
      {"-0.5", -5, "-0.5", "150.0"},    {"abc", 1500, "150.0", "150.0"},
      {"4000", 1500, "150.0", "150.0"}, {"-1000.1", 1500, "150.0", "150.0"},
      {"", 1500, "150.0", "150.0"},     {"-1000", -10000, "-1000.0", "150.0"},
  };
  for (const Case& c : cases) {
    ScreenFixture f({6});
    f.read(demoSix());
    f.screen.cellClicked(1, 2);
    f.screen.editPressed();
    // The box is filled with the clicked cell's value when editing starts.
    EXPECT_EQ(f.at("SPEdit").text, "150.0");
    EXPECT_EQ(f.at("SPEdit").visible, true);
    EXPECT_EQ(f.at("StepLinkLb").text, "SV ");
    EXPECT_EQ(f.screen.takeFocus(), "SPEdit");
    // Empties the list of changed control names, so the take after Enter holds only what Enter
    // changed.
    f.screen.states().take();
    f.screen.spEditTyped(c.typed);
    f.screen.enterPressed();
    EXPECT_EQ(f.screen.program().SvValues[0], c.stored) << c.typed;
    EXPECT_EQ(f.cell(1, 2), c.cell) << c.typed;
    // Typing does not change the box's state, which keeps the text the rules last put in. So the
    // box reads 150.0 after an accepted value too.
    EXPECT_EQ(f.at("SPEdit").text, c.box) << c.typed;
    // A refused value is put back into the box for the user to see.
    const std::vector<std::string> changed = f.screen.states().take();
    const bool boxRewritten = std::find(changed.begin(), changed.end(), "SPEdit") != changed.end();
    EXPECT_EQ(boxRewritten, c.stored == 1500) << c.typed;
  }
}

TEST(RampSoakWindowRules, LoopCountsTypedIntoTheEditBox) {
  // The fallback for refused text is the cell's current count, 1 in demoSix, so "-3" and "abc"
  // keep 1 while "150" is cut to 99.
  const std::pair<const char*, int> cases[] = {{"150", 99}, {"-3", 1}, {"abc", 1}, {"0", 0}};
  for (const auto& [typed, count] : cases) {
    ScreenFixture f({6});
    f.read(demoSix());
    f.typeInto(1, 34, typed);
    EXPECT_EQ(f.at("StepLinkLb").text, "Loop Count");
    EXPECT_EQ(f.screen.program().LoopCounts[0], count) << typed;
    EXPECT_EQ(f.cell(1, 34), std::to_string(count)) << typed;
  }
}

TEST(RampSoakWindowRules, HourFifteenForcesZeroMinutes) {
  ScreenFixture f({6});
  f.read(demoSix());
  // Row 5 is the time of step 1. 90 minutes opens as hour item 1 with 30 in the minutes box.
  f.screen.cellClicked(1, 5);  // 01:30
  f.screen.editPressed();
  EXPECT_EQ(f.at("StepLinkLb").text, "Hour");
  EXPECT_EQ(f.at("TimeHour").itemIndex, 1);
  EXPECT_EQ(f.at("TimeMin").value, 30);
  EXPECT_EQ(f.at("TimeMin").visible, true);
  EXPECT_EQ(f.at("SPEdit").visible, false);
  // Time is chosen in the hour list and minutes box, not typed, so focus goes to the OK button.
  EXPECT_EQ(f.screen.takeFocus(), "POKBt");

  f.screen.minutesChanged(45);
  // Minute changes are stored at once, without Enter: 1 * 60 + 45 = 105.
  EXPECT_EQ(f.screen.program().TimeValues[1], 105);
  EXPECT_EQ(f.cell(1, 5), "01:45");

  f.screen.hourChosen(15);
  // At hour 15 the minutes are forced to 0 and locked, so 15:00, 900 minutes, is the longest time.
  EXPECT_EQ(f.at("TimeMin").value, 0);
  EXPECT_EQ(f.at("TimeMin").enabled, false);
  EXPECT_EQ(f.screen.program().TimeValues[1], 900);
  EXPECT_EQ(f.cell(1, 5), "15:00");

  f.screen.hourChosen(2);
  EXPECT_EQ(f.at("TimeMin").enabled, true);
  // The minutes stay at the forced 0, so hour 2 stores 120.
  EXPECT_EQ(f.screen.program().TimeValues[1], 120);
  EXPECT_EQ(f.cell(1, 5), "02:00");
}

TEST(RampSoakWindowRules, ValuesPutInWhilePreparingAreNoEdits) {
  // 15:30 from the controller: the box shows hour 15 with its minutes at 0; the spin box saying
  // its new value back is not the user's change and must not store 15:00.
  ReadBuffer b = demoSix();
  // 930 minutes is 15:30, a time the hour-15 rule would not let a user enter.
  b.entry(0, 1500, 930);
  ScreenFixture f({6});
  f.read(b);
  f.screen.cellClicked(1, 3);
  f.screen.editPressed();
  EXPECT_EQ(f.at("TimeHour").itemIndex, 15);
  EXPECT_EQ(f.at("TimeMin").value, 0);
  // This echo arrives with the box already showing 0, and the stored 930 must survive it.
  f.screen.minutesChanged(0);
  EXPECT_EQ(f.screen.program().TimeValues[0], 930);
  EXPECT_EQ(f.cell(1, 3), "15:30");
}

TEST(RampSoakWindowRules, LastStepsAndLinksComeFromTheirLists) {
  ScreenFixture f({6});
  f.read(demoSix());
  f.screen.cellClicked(1, 1);
  f.screen.editPressed();
  EXPECT_EQ(f.at("StepLinkLb").text, "Step Count");
  // The list index is the last step itself: demoSix's 3.
  EXPECT_EQ(f.at("MaxStep").itemIndex, 3);
  EXPECT_EQ(f.at("MaxStep").visible, true);
  f.screen.maxStepChosen(9);
  f.screen.enterPressed();
  EXPECT_EQ(f.screen.program().LastSteps[0], 9);
  EXPECT_EQ(f.cell(1, 1), "9");

  // Clicking a cell of another kind while the box is open prepares the box for that kind, without
  // pressing Edit again.
  f.screen.cellClicked(16, 35);
  EXPECT_EQ(f.at("StepLinkLb").text, "Link Pat.");
  // Link 17, Stop, is list item 17, End&Stop.
  EXPECT_EQ(f.at("StepLink").itemIndex, 17);
  f.screen.linkChosen(16);
  f.screen.enterPressed();
  EXPECT_EQ(f.screen.program().LinkPatterns[15], 16);
  EXPECT_EQ(f.cell(16, 35), "End");
  f.screen.linkChosen(4);
  f.screen.enterPressed();
  EXPECT_EQ(f.screen.program().LinkPatterns[15], 4);
  EXPECT_EQ(f.cell(16, 35), "Pattern 4");  // the list's text until the table is shown again
}

TEST(RampSoakWindowRules, MovingBetweenCellsOfOneKindKeepsTheEditBox) {
  ScreenFixture f({6});
  f.read(demoSix());
  f.screen.cellClicked(1, 2);
  f.screen.editPressed();
  f.screen.spEditTyped("42");
  f.screen.states().take();
  // Same kind (SV), so the typed "42" stays in the box. Enter then stores it into the newly
  // selected cell, step 1, as 420.
  f.screen.cellClicked(1, 4);  // SV of step 1, -19.9
  const std::vector<std::string> changed = f.screen.states().take();
  EXPECT_EQ(std::find(changed.begin(), changed.end(), "SPEdit"), changed.end());
  f.screen.enterPressed();
  EXPECT_EQ(f.screen.program().SvValues[1], 420);
  EXPECT_EQ(f.screen.program().SvValues[0], 1500);

  // A cell of another kind prepares the box afresh.
  f.screen.cellClicked(1, 34);
  // The loop count cell of pattern 0 opens with its count, 1.
  EXPECT_EQ(f.at("SPEdit").text, "1");
}

TEST(RampSoakWindowRules, StartPatternAndStepChosen) {
  ScreenFixture f({6});
  f.read(demoSix());
  f.screen.startPatternChosen(15);
  f.screen.startStepChosen(7);
  EXPECT_EQ(f.screen.program().StartPattern, 15);
  EXPECT_EQ(f.screen.program().StartStep, 7);
  // The curve is worked out again from the new start point. Pattern 15's steps all hold time 0.
  EXPECT_EQ(f.screen.curve().totalTime, 0);  // pattern 15 has no time
  // Only 16 patterns exist, so 16 is ignored and the earlier choice stays.
  f.screen.startPatternChosen(16);
  EXPECT_EQ(f.screen.program().StartPattern, 15);
}

TEST(RampSoakWindowRules, ATransferDisablesEditingAndEndsWithWhatHappened) {
  struct Case {
    bool write;
    monitor::JobEnd end;
    const char* text;
    const char* label;  // nothing: hidden
  };
  const Case cases[] = {
      {false, monitor::JobEnd::Finished, "", nullptr},
      {false, monitor::JobEnd::Stopped, "", "Reading stopped"},
      {false, monitor::JobEnd::Failed, "Read error : illegal address  !!!",
       "Read error : illegal address  !!!"},
      {true, monitor::JobEnd::Finished, "", nullptr},
      {true, monitor::JobEnd::Stopped, "", "Writing stopped"},
      {true, monitor::JobEnd::Failed, "Write error : illegal command  !!!",
       "Write error : illegal command  !!!"},
  };
  for (const Case& c : cases) {
    ScreenFixture f({6});
    f.read(demoSix());
    // Opens the edit box so the test can see that the transfer disables it. Clearing drops the
    // read job left from setting up.
    f.screen.editPressed();
    f.kept.jobs.clear();
    if (c.write) {
      f.screen.writePressed();
    } else {
      f.screen.readPressed();
    }
    ASSERT_EQ(f.kept.jobs.size(), 1u);
    monitor::Job& job = *f.kept.jobs.back();
    // The job targets the selected slot, 0.
    EXPECT_EQ(job.slot(), 0);
    EXPECT_EQ(job.name(), c.write ? "ramp/soak write" : "ramp/soak read");
    EXPECT_EQ(f.at("UpLoadLabelP").text, c.write ? "Writing Now" : "Reading Now");
    EXPECT_EQ(f.at("UpLoadLabelP").visible, true);
    EXPECT_EQ(f.at("UpLoadBarP").visible, true);
    EXPECT_EQ(f.at("ProgCurve").visible, false);
    for (const char* name : {"ReadSBt", "WrBt", "ReadFBt", "SaveFBt", "EditPBt", "ProgStart",
                             "ProgStartStep", "EditBox", "POKBt"}) {
      EXPECT_EQ(f.at(name).enabled, false) << name;
    }
    // Nothing starts twice, and nothing is edited meanwhile.
    f.screen.readPressed();
    f.screen.writePressed();
    EXPECT_EQ(f.kept.jobs.size(), 1u);
    // None of these reach the program while the transfer runs: SV 0 stays 1500 and the start
    // pattern stays 0.
    f.screen.cellClicked(1, 2);
    f.screen.spEditTyped("1");
    f.screen.enterPressed();
    f.screen.startPatternChosen(3);
    EXPECT_EQ(f.screen.program().SvValues[0], 1500);
    EXPECT_EQ(f.screen.program().StartPattern, 0);
    // Hidden and shown again meanwhile, the window still shows the transfer.
    f.screen.shown(1920);
    EXPECT_EQ(f.at("ProgCurve").visible, false);
    EXPECT_EQ(f.at("UpLoadBarP").visible, true);
    EXPECT_EQ(f.at("ReadSBt").enabled, false);

    monitor::MonitorState& m = f.monitor;
    // Filled before finishing, because a read that ends Finished takes its program from the
    // buffer.
    m.RampSoakReadBuffer = demoSix().bytes;
    // The failure text becomes the label as given. Stopped gets a fixed label and Finished hides
    // the label.
    job.finish(c.end, c.text);
    EXPECT_FALSE(f.screen.transferRunning());
    EXPECT_EQ(f.at("UpLoadBarP").visible, false);
    if (c.label) {
      EXPECT_EQ(f.at("UpLoadLabelP").visible, true);
      EXPECT_EQ(f.at("UpLoadLabelP").text, c.label);
    } else {
      EXPECT_EQ(f.at("UpLoadLabelP").visible, false);
    }
    for (const char* name : {"ReadSBt", "WrBt", "ReadFBt", "SaveFBt", "EditPBt", "ProgStart",
                             "ProgStartStep", "EditBox", "POKBt"}) {
      EXPECT_EQ(f.at(name).enabled, true) << name;
    }
  }
}

TEST(RampSoakWindowRules, ProgressShowsOnTheBar) {
  ScreenFixture f({1});
  f.screen.readPressed();
  // Model code 1's read job, as the screen raised it for slot 0.
  auto& job = dynamic_cast<monitor::RampSoakReadJob&>(*f.kept.jobs.back());
  EXPECT_EQ(job.modelCode(), 1);
  f.screen.states().take();
  // The job's first request is the upload's; its reply moves the bar one of 537 steps.
  monitor::MonitorState& m = f.monitor;
  const monitor::JobRequest first = job.next(m);
  // The first request, 0x474C, is not the first entry register of either shape.
  EXPECT_EQ(first.reg, 0x474C);
  // A hundred replies with varied words. Each one counts as one step of progress.
  for (int i = 0; i < 100; ++i) job.taken(m, i << 8 | 7);
  // 100 * 1000 / 537 is 186.2, cut down to 186.
  EXPECT_EQ(f.at("UpLoadBarP").value, 186);
}

TEST(RampSoakWindowRules, AReportAfterTheRulesAreGoneFindsNobody) {
  monitor::MonitorState m;
  m.Slots[0].Connected = true;
  m.Slots[0].FamilyTag = 65 + 6;
  m.ConnectedCount = 1;
  RecordedDialogs dialogs;
  KeptJobs kept;
  auto screen = std::make_unique<RampSoakScreen>(m, dialogs);
  screen->setEngine(&kept);
  screen->readPressed();
  ASSERT_EQ(kept.jobs.size(), 1u);
  // The window's rules are destroyed while their job is still held by the engine.
  screen.reset();
  // Finishing afterwards must not call back into the destroyed rules, and the job must still
  // record that it ended.
  kept.jobs.back()->finish(monitor::JobEnd::Stopped);
  EXPECT_TRUE(kept.jobs.back()->ended());
}

TEST(RampSoakWindowRules, TheStorageBelongsToTheModelCodeItWasFilledFor) {
  // Slots 0 and 2 hold model code 6 and slot 1 model code 1. The program read from slot 0 applies
  // to both model 6 slots.
  ScreenFixture f({6, 1, 6});
  f.read(demoSix());
  f.screen.editPressed();
  EXPECT_EQ(f.at("EditBox").visible, true);

  // Another model code: laid out for it, nothing of the program shown, written or saved.
  f.select(1);
  EXPECT_EQ(f.cellCount(), 9u * 20u);
  EXPECT_EQ(f.cell(1, 2), "");
  // Headers are still drawn for the new layout; only the program's values are left out.
  EXPECT_EQ(f.cell(1, 0), "Pat. 0");
  EXPECT_EQ(f.at("EditBox").visible, false);
  EXPECT_EQ(f.at("ProgCurve").visible, false);
  for (const char* name : {"WrBt", "SaveFBt", "EditPBt", "ProgStart"}) {
    EXPECT_EQ(f.at(name).enabled, false) << name;
  }
  // Reading stays possible, since a read fills the storage for the new model code.
  EXPECT_EQ(f.at("ReadSBt").enabled, true);
  f.screen.writePressed();
  f.screen.saveAsPressed();
  f.screen.editPressed();
  f.screen.startPatternChosen(2);
  // Still only the read job from setting up: writing, saving, editing and choosing a start point
  // were all refused.
  EXPECT_EQ(f.kept.jobs.size(), 1u);
  EXPECT_TRUE(f.dialogs.filters.empty());
  EXPECT_EQ(f.at("EditBox").visible, false);
  EXPECT_EQ(f.screen.program().StartPattern, 0);

  // A controller of the same model code: the program is there for it.
  f.select(2);
  EXPECT_EQ(f.cell(1, 2), "150.0");
  EXPECT_EQ(f.at("WrBt").enabled, true);
  EXPECT_EQ(f.at("ProgCurve").visible, true);

  // No controller at all: nothing can be started.
  for (auto& slot : f.monitor.Slots) slot.Connected = false;
  f.monitor.ConnectedCount = 0;
  f.monitor.SelectedSlot = monitor::kNoSlot;
  // Tells the rules that the connected slots changed, after the monitor record has been cleared by
  // hand.
  f.screen.slotChanged();
  for (const char* name : {"ReadSBt", "ReadFBt", "WrBt", "SaveFBt", "EditPBt"}) {
    EXPECT_EQ(f.at(name).enabled, false) << name;
  }
  f.screen.readPressed();
  f.screen.loadPressed();
  EXPECT_EQ(f.kept.jobs.size(), 1u);
  EXPECT_TRUE(f.dialogs.filters.empty());
}

TEST(RampSoakWindowRules, ModelSixTakesTheStartPointItsBlockLastBrought) {
  struct Case {
    const char* what;
    int polledSlot;
    bool identifiedSince;
    int pattern;
    int step;
  };
  // The polled start point, pattern 4 and step 9, is taken only when it came from the slot being
  // read and no new identification has happened since. Otherwise the read leaves 0 and 0.
  const Case cases[] = {
      {"polled from the controller read", 0, false, 4, 9},
      {"polled from another controller", 1, false, 0, 0},
      {"identified again since", 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    ScreenFixture f({6, 6});
    // The poll is delivered while its own slot is selected, and then slot 0 is selected for the
    // read.
    f.select(c.polledSlot);
    f.startPointPolled(c.polledSlot, 4, 9);
    f.select(0);
    if (c.identifiedSince) f.screen.slotIdentified(0);
    f.read(demoSix());
    EXPECT_EQ(f.screen.program().StartPattern, c.pattern) << c.what;
    EXPECT_EQ(f.screen.program().StartStep, c.step) << c.what;
    EXPECT_EQ(f.at("ProgStart").itemIndex, c.pattern) << c.what;
    EXPECT_EQ(f.at("ProgStartStep").itemIndex, c.step) << c.what;
  }
}

TEST(RampSoakWindowRules, ABlankControllersBytesAreShownAsTheyAre) {
  ReadBuffer b(1);
  // Every byte 0xFF is what a controller with nothing stored returns.
  b.bytes.fill(0xFF);
  ScreenFixture f({1});
  f.read(b);
  EXPECT_EQ(f.screen.program().StartPattern, 255);
  EXPECT_EQ(f.cell(1, 1), "255");
  // SV 0xFFFF is -1 tenth and shows as -0.1; time 0xFFFF is 65535 minutes.
  EXPECT_EQ(f.cell(1, 2), "-0.1");
  EXPECT_EQ(f.cell(1, 3), "1092:15");
  // Column 8, row 19 is pattern 7's link, 255.
  EXPECT_EQ(f.cell(8, 19), "Pat. 255");
  // Start pattern 255 has no list item, so nothing is selected (-1).
  EXPECT_EQ(f.at("ProgStart").itemIndex, -1);
  f.screen.cellClicked(1, 1);
  f.screen.editPressed();
  EXPECT_EQ(f.at("MaxStep").itemIndex, -1);
  f.screen.enterPressed();  // nothing chosen: nothing stored
  // With no item chosen, Enter stores nothing, and the raw 255 stays.
  EXPECT_EQ(f.screen.program().LastSteps[0], 255);
  f.screen.cellClicked(1, 3);
  EXPECT_EQ(f.at("TimeHour").itemIndex, -1);
  f.screen.enterPressed();
  // Likewise for the time: with no hour chosen, the time keeps 0xFFFF.
  EXPECT_EQ(f.screen.program().TimeValues[0], 0xFFFF);
  // The write sends them as they are; the controller decides.
  f.kept.jobs.clear();
  f.screen.writePressed();
  ASSERT_EQ(f.kept.jobs.size(), 1u);
}

TEST(RampSoakWindowRules, LoadingAFile) {
  TempFolder folder;
  RampSoakProgram six = sampleSix();
  six.StartPattern = 7;
  six.StartStep = 11;
  const fs::path good = folder / "six.r$s";
  writeBytes(good, encodeTableFile(six, 6));
  const fs::path other = folder / "other.r$s";
  writeBytes(other, encodeTableFile(sampleOther(), 1));
  Bytes badSignature = encodeTableFile(six, 6);
  // Same length as a good model 6 file, but the final byte differs.
  badSignature.back() = 0x35;
  const fs::path bad = folder / "bad.r$s";
  writeBytes(bad, badSignature);

  struct Case {
    const char* what;
    fs::path file;
    std::vector<RecordedDialogs::Shown> shown;
  };
  const Case cases[] = {
      {"a model code 6 file", good, {}},
      {"a 285-byte file for model code 6",
       other,
       {{"File data length or content error !", "Data Error"}}},
      {"the last byte 0x35", bad, {{"File data length or content error !", "Data Error"}}},
      {"no such file",
       folder / "none.r$s",
       {{"Can't perform one of the following file operations: Open, Seek, Read", "File Error"}}},
  };
  for (const Case& c : cases) {
    ScreenFixture f({6});
    // A polled start point of 4 and 9 is set before loading, to show that a loaded file's own
    // start point wins over it.
    f.startPointPolled(0, 4, 9);
    f.dialogs.file = c.file.string();
    f.screen.loadPressed();
    // The filter text passed to the chooser, with its description and pattern separated by a bar.
    EXPECT_EQ(f.dialogs.filters, std::vector<std::string>{"Ramp soak table files (*.r$s)|*.R$S"});
    EXPECT_EQ(f.dialogs.shown, c.shown) << c.what;
    const bool loaded = c.shown.empty();
    // A refused or unreadable file leaves the program unfilled, so writing stays disabled.
    EXPECT_EQ(f.screen.program().FilledFor.has_value(), loaded) << c.what;
    EXPECT_EQ(f.at("WrBt").enabled, loaded) << c.what;
    if (loaded) {
      // The file's start point stays; the controller's is only a read's.
      EXPECT_EQ(f.at("ProgStart").itemIndex, 7);
      EXPECT_EQ(f.at("ProgStartStep").itemIndex, 11);
      EXPECT_EQ(f.cell(1, 2), "-19.9");
      EXPECT_EQ(f.cell(1, 3), "01:30");
      EXPECT_EQ(f.cell(16, 35), "Stop");
    }
  }
}

TEST(RampSoakWindowRules, SavingAFile) {
  TempFolder folder;
  const Bytes old{1, 2, 3};
  struct Case {
    const char* what;
    std::optional<std::string> chosen;
    bool answer;
    const char* written;  // the file that holds the program afterwards; nothing: none
    std::vector<RecordedDialogs::Shown> shown;
  };
  // A name without an extension gets .r$s added and one with its own is kept. An existing file or
  // folder is asked about first, with its name. Cancel writes nothing, and a folder, once agreed
  // to, fails with a message.
  const Case cases[] = {
      {"cancelled", std::nullopt, true, nullptr, {}},
      {"a name without extension", "prog", true, "prog.r$s", {}},
      {"a name with its own extension", "prog.bin", true, "prog.bin", {}},
      {"over an old file, OK", "old.r$s", true, "old.r$s", {{"Over write file : old.r$s", ""}}},
      {"over an old file, Cancel", "old.r$s", false, nullptr, {{"Over write file : old.r$s", ""}}},
      {"onto a folder",
       "folder.r$s",
       true,
       nullptr,
       {{"Over write file : folder.r$s", ""}, {"Fail to save file", ""}}},
  };
  for (const Case& c : cases) {
    // Every case gets a fresh folder holding old.r$s and a folder named folder.r$s.
    TempFolder here;
    writeBytes(here / "old.r$s", old);
    fs::create_directory(here / "folder.r$s");
    ScreenFixture f({6});
    f.read(demoSix());
    f.dialogs.file =
        c.chosen ? std::optional<std::string>((here / *c.chosen).string()) : std::nullopt;
    f.dialogs.answer = c.answer;
    f.screen.saveAsPressed();
    EXPECT_EQ(f.dialogs.filters, std::vector<std::string>{"Ramp soak table files (*.r$s)|*.R$S"});
    EXPECT_EQ(f.dialogs.shown, c.shown) << c.what;
    if (c.written) {
      const Bytes saved = readBytes(here / c.written);
      ASSERT_EQ(saved.size(), 1078u) << c.what;
      // Entry 0's SV first: 1500 is 05 DC. The file ends with the closing byte 0x34.
      EXPECT_EQ(saved[0], 0x05);  // 150.0
      EXPECT_EQ(saved[1], 0xDC);
      EXPECT_EQ(saved[1077], 0x34);
    }
    // Nothing else came into the folder, and the old file is as it was unless replaced.
    const std::size_t expectedNames = c.written && std::string(c.written) != "old.r$s" ? 3 : 2;
    EXPECT_EQ(here.names().size(), expectedNames) << c.what;
    // The old file must be unchanged in every case except the one that agreed to overwrite it.
    if (!c.written || std::string(c.written) != "old.r$s") {
      EXPECT_EQ(readBytes(here / "old.r$s"), old) << c.what;
    }
  }
}

}  // namespace
}  // namespace velkor::rampsoak
