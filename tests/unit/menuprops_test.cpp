// The menu property editor without its window: items and codes, the grid, the menu setting file,
// the menu jobs and the window's rules over jobs served by a simulated controller's menu table.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <unistd.h>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menuprops/menu_file.h"
#include "menuprops/menu_grid.h"
#include "menuprops/menu_items.h"
#include "menuprops/menu_properties.h"
#include "monitor/menu_jobs.h"
#include "sim/menu_table.h"
#include "support/scripted_dialogs.h"

namespace velkor::menuprops {
namespace {

namespace fs = std::filesystem;
using monitor::JobEnd;
using monitor::JobRequest;
using Bytes = std::vector<std::uint8_t>;

// ---- items and codes ----

TEST(MenuItems, CodesAndNamesByIndex) {
  // Each case ties an item's index in the 93-item order to its three-digit code and name. Indices
  // 0–25 take codes 101–126, 26–60 take 201–235 and 61–92 take 301–332, so a code's first digit
  // names its group.
  struct Case {
    int index;
    int code;
    const char* name;
  };
  const Case cases[] = {
      {0, 101, "PVSV"},  {25, 126, "CT2"},  {26, 201, "AT"},   {39, 214, "O1-H/C"},
      {59, 234, "EVT2"}, {60, 235, "EVT3"}, {61, 301, "INPT"}, {73, 313, "ALA1"},
      {76, 316, "ALA3"}, {78, 318, "AL3D"}, {79, 319, "ALA3"}, {81, 321, "AL3D"},
      {91, 331, "STOP"}, {92, 332, "PRTY"},
  };
  // Names are not unique (ALA3 at 76 and 79, AL3D at 78 and 81), so the reverse lookup has to go
  // through codes: code 319 must give index 79, not 76.
  for (const Case& c : cases) {
    EXPECT_EQ(itemCode(c.index), c.code) << c.index;
    EXPECT_EQ(itemName(c.index), c.name) << c.index;
    EXPECT_EQ(itemIndexOfCode(c.code), c.index) << c.code;
  }
  // Each refused code sits just outside a group's range (100 and 127 around 101–126, 200 and 236
  // around 201–235, 300 and 333 around 301–332) or belongs to no group at all.
  for (int code : {0, 100, 127, 200, 236, 300, 333, 401}) {
    EXPECT_EQ(itemIndexOfCode(code), std::nullopt) << code;
  }
}

TEST(MenuItems, MenuNumberNamesAnItemInAtMostThreeDigits) {
  struct Case {
    const char* text;
    std::optional<int> code;
  };
  const Case cases[] = {
      {"126", 126},           {"101", 101},           {"235", 235},          {"301", 301},
      {"332", 332},           {"127", std::nullopt},  {"200", std::nullopt}, {"236", std::nullopt},
      {"333", std::nullopt},  {"0A1", std::nullopt},  {"", std::nullopt},    {"0126", std::nullopt},
      {" 126", std::nullopt}, {"126 ", std::nullopt}, {"-12", std::nullopt}, {"12", std::nullopt},
      {"100", std::nullopt},  {"+101", std::nullopt},
  };
  // Only exactly three decimal digits forming a known code are accepted. A sign, a space, a
  // leading zero making four digits ("0126") or only two digits ("12") are refused, even when the
  // number inside is a valid code.
  for (const Case& c : cases) EXPECT_EQ(menuNumberCode(c.text), c.code) << '"' << c.text << '"';
}

// ---- grid ----

std::string cellOf(const std::vector<std::string>& cells, int row, int column) {
  // The cells form a flat row-major vector with kGridColumns cells per row, so row 2, column 3 is
  // cell 2 x 10 + 3 = 23. at() throws on an index past the end rather than reading beyond it.
  return cells.at(static_cast<std::size_t>(row * kGridColumns + column));
}

TEST(MenuGrid, HeaderRowNumbersAndNamesBeforeAnyTable) {
  const std::vector<std::string> cells = gridCells(MenuTable{}, ShownRows{});
  // 36 rows of 10 cells: the header row plus 35 item rows, as many as the largest group (codes
  // 201–235) has items.
  ASSERT_EQ(cells.size(), 360u);
  const char* header[] = {"",      "P1",        "Level", "Hide/Show", "P2",
                          "Level", "Hide/Show", "P3",    "Level",     "Hide/Show"};
  for (int column = 0; column < kGridColumns; ++column) {
    EXPECT_EQ(cellOf(cells, 0, column), header[column]) << column;
  }
  struct Case {
    int row, column;
    const char* text;
  };
  // Row numbers are two-digit and zero-padded. The groups sit side by side in columns 1–3, 4–6 and
  // 7–9, each as name, level and attribute. A group shorter than 35 rows leaves its names empty
  // below its last item (group 1 after row 26, group 3 after row 32). Level and attribute cells
  // stay empty while no table is known.
  const Case cases[] = {
      {1, 0, "01"}, {9, 0, "09"},    {35, 0, "35"},   {1, 1, "PVSV"}, {26, 1, "CT2"},
      {27, 1, ""},  {1, 4, "AT"},    {35, 4, "EVT3"}, {1, 7, "INPT"}, {32, 7, "PRTY"},
      {33, 7, ""},  {16, 7, "ALA3"}, {19, 7, "ALA3"}, {1, 2, ""},     {1, 3, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cellOf(cells, c.row, c.column), c.text) << c.row << "," << c.column;
}

TEST(MenuGrid, ShownRowsCarryTheirTextsAndValuesNoControllerHasStayBlank) {
  MenuTable table;
  ShownRows shown{};
  table.levels[0] = 2;  // row 1 of group 1
  table.hides[0] = 0;
  table.levels[26] = 1;  // row 1 of group 2
  table.hides[26] = 1;
  table.levels[92] = 3;  // row 32 of group 3: out of range
  table.hides[92] = 7;
  table.levels[60] = 0;  // row 35 of group 2, not shown
  // Only marked items get texts. Item 60 holds a valid level 0 but stays blank because it is not
  // marked.
  for (int index : {0, 26, 92}) shown[static_cast<std::size_t>(index)] = true;
  const std::vector<std::string> cells = gridCells(table, shown);
  // Levels 0–2 read "Operation", "Regulation" and "Initial setting", and attributes 0–1 read
  // "Hide" and "Show". Item 92 is marked, but level 3 and attribute 7 have no text, so its cells
  // stay blank.
  EXPECT_EQ(cellOf(cells, 1, 2), "Initial setting");
  EXPECT_EQ(cellOf(cells, 1, 3), "Hide");
  EXPECT_EQ(cellOf(cells, 1, 5), "Regulation");
  EXPECT_EQ(cellOf(cells, 1, 6), "Show");
  EXPECT_EQ(cellOf(cells, 32, 8), "");
  EXPECT_EQ(cellOf(cells, 32, 9), "");
  EXPECT_EQ(cellOf(cells, 35, 5), "");
}

TEST(MenuGrid, CellsTheEditBoxTakes) {
  struct Case {
    int row, column;
    std::optional<int> item;
  };
  // Any cell in an item's three columns maps to it: row r of a group gives the group's first index
  // plus r - 1, so (33,6) is 26 + 32 = 58. Rows 34–35 of group 2 (items 59, 60), row 32 of group 3
  // (item 92), the header, the row numbers and coordinates outside the grid map to nothing.
  const Case cases[] = {
      {0, 1, std::nullopt},  {1, 0, std::nullopt},  {1, 1, 0},
      {26, 3, 25},           {27, 2, std::nullopt}, {1, 4, 26},
      {33, 6, 58},           {34, 4, std::nullopt}, {35, 5, std::nullopt},
      {31, 7, 91},           {32, 9, std::nullopt}, {5, 10, std::nullopt},
      {36, 1, std::nullopt}, {-1, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(editableItemAt(c.row, c.column), c.item) << c.row << "," << c.column;
  }
}

// ---- menu setting file ----

struct Folder {
  // Each Folder is a new directory under the temp path, named by process id and a per-process
  // counter, so no two tests share files. The destructor removes it and everything in it.
  Folder() {
    path = fs::temp_directory_path() /
           ("velkor-menu-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path file(const char* name) const { return path / name; }
  // Counting entries lets a test see that a save left nothing beside its target.
  std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(path), fs::directory_iterator{}));
  }
  static inline int counter = 0;
  fs::path path;
};

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector, because
// the stream reports end of input at once.
Bytes bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates or truncates the file and writes the bytes exactly as given, to plant files for
// readMenuFile to judge.
void writeBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A table with every level and attribute in use: item i has level i % 3 and attribute i % 2.
MenuTable mixedTable() {
  MenuTable table;
  // With i % 3 and i % 2, every level 0–2 and both attributes occur; for example, item 5 has level
  // 2 and attribute 1.
  for (std::size_t i = 0; i < kItemCount; ++i) {
    table.levels[i] = static_cast<std::uint8_t>(i % 3);
    table.hides[i] = static_cast<std::uint8_t>(i % 2);
  }
  return table;
}

// The file of mixedTable(), written out by hand.
Bytes mixedFile() {
  Bytes bytes;
  // 93 (level, attribute) pairs make 186 bytes, and the four signature bytes bring the total to
  // 190. The file is built here without menuFileBytes, so the writer is compared against a fixed
  // layout.
  for (int i = 0; i < 93; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i % 3));
    bytes.push_back(static_cast<std::uint8_t>(i % 2));
  }
  for (std::uint8_t b : {0x55, 0xAA, 0x12, 0x34}) bytes.push_back(b);
  return bytes;
}

TEST(MenuFile, LayoutIsLevelThenAttributePerItemAndTheSignature) {
  MenuTable table;
  table.levels[0] = 2;
  table.hides[0] = 0;
  table.levels[1] = 1;
  table.hides[1] = 1;
  table.levels[92] = 1;
  table.hides[92] = 1;
  const auto bytes = menuFileBytes(table);
  // 93 items x 2 bytes + 4 signature bytes = 190. Item i's level is at byte 2i and its attribute
  // at 2i + 1, so item 92 lands on bytes 184 and 185.
  ASSERT_EQ(bytes.size(), 190u);
  EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3]}), (Bytes{2, 0, 1, 1}));
  EXPECT_EQ((Bytes{bytes[184], bytes[185]}), (Bytes{1, 1}));
  EXPECT_EQ((Bytes{bytes[186], bytes[187], bytes[188], bytes[189]}),
            (Bytes{0x55, 0xAA, 0x12, 0x34}));
  // Byte 4 is item 2's level, which the test never set, so a default MenuTable holds level 0
  // there.
  EXPECT_EQ(bytes[4], 0);
}

TEST(MenuFile, SavedAndLoadedGivesTheSameTable) {
  Folder folder;
  const fs::path path = folder.file("plant.m$s");
  // An empty string means success; any other string is the reason the save failed.
  ASSERT_EQ(writeMenuFile(path, mixedTable()), "");
  EXPECT_EQ(bytesOf(path), mixedFile());
  const MenuFileRead read = readMenuFile(path);
  ASSERT_EQ(read.problem, MenuFileProblem::None);
  EXPECT_EQ(read.table, mixedTable());
  // A single entry shows the save left only the target, with no side file.
  EXPECT_EQ(folder.entries(), 1u);
}

TEST(MenuFile, RefusesWhatIsNotAMenuFile) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  auto changed = [](std::size_t at, std::uint8_t value) {
    Bytes b = mixedFile();
    b[at] = value;
    return b;
  };
  Bytes shorter = mixedFile();
  shorter.pop_back();
  Bytes longer = mixedFile();
  longer.push_back(0);
  // Each case breaks exactly one rule a valid file keeps: exactly 190 bytes, the exact signature
  // at bytes 186–189, each level byte 0–2 (byte 20 is item 10's level) and each attribute byte 0
  // or 1 (byte 11 is item 5's attribute).
  const Case cases[] = {
      {"last byte 0x35", changed(189, 0x35)},
      {"first signature byte", changed(186, 0x54)},
      {"189 bytes", shorter},
      {"191 bytes", longer},
      {"empty", {}},
      {"level 3", changed(20, 3)},
      {"level 0xFF", changed(184, 0xFF)},
      {"attribute 2", changed(11, 2)},
      {"attribute 0x10", changed(185, 0x10)},
  };
  Folder folder;
  for (const Case& c : cases) {
    const fs::path path = folder.file("bad.m$s");
    writeBytes(path, c.bytes);
    EXPECT_EQ(readMenuFile(path).problem, MenuFileProblem::BadContent) << c.what;
  }
  // A path that cannot be opened or read, including a directory, is CannotRead rather than
  // BadContent. The window uses this to give a different message and caption.
  EXPECT_EQ(readMenuFile(folder.file("missing.m$s")).problem, MenuFileProblem::CannotRead);
  EXPECT_EQ(readMenuFile(folder.path).problem, MenuFileProblem::CannotRead);
}

TEST(MenuFile, AFailedSaveKeepsTheFileThatWasThere) {
  Folder folder;
  const fs::path target = folder.file("kept.m$s");
  writeBytes(target, mixedFile());
  // A disk that fills up halfway through: writes beyond 100 bytes fail.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored so a write past RLIMIT_FSIZE fails with an error instead of ending the
  // process. The old limit is kept so it can be restored right after the save. A 100-byte limit
  // lets the 190-byte file start but not finish.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string why = writeMenuFile(target, MenuTable{});
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(why, "");
  // The target keeps its old bytes and the folder still has one entry, so the failed save neither
  // truncated the target nor left its partial file behind.
  EXPECT_EQ(bytesOf(target), mixedFile());
  EXPECT_EQ(folder.entries(), 1u);
  // A folder that does not exist also makes the save report a reason.
  EXPECT_NE(writeMenuFile(folder.file("no-such-folder/x.m$s"), MenuTable{}), "");
}

TEST(MenuFile, ANameWithoutExtensionGetsTheMenuOne) {
  // The extension is added only when the last path component has none. An existing one is kept
  // whatever its case or kind, and the dot in the folder name "a.b" does not count.
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/plant", "/tmp/plant.m$s"},         {"/tmp/plant.m$s", "/tmp/plant.m$s"},
      {"/tmp/plant.M$S", "/tmp/plant.M$S"},     {"/tmp/plant.rec", "/tmp/plant.rec"},
      {"/tmp/a.b/plant", "/tmp/a.b/plant.m$s"},
  };
  for (const auto& [chosen, saved] : cases) EXPECT_EQ(withMenuExtension(chosen), fs::path(saved));
}

// ---- menu jobs ----

// Runs a job against a simulated controller's menu table as the engine would: each request
// answered, a refused write ending the job.
struct MenuController {
  // Serves the job for at most n replies; the requests it sent are kept.
  void serve(monitor::Job& job, monitor::MonitorState& state, std::size_t n = SIZE_MAX) {
    // Runs until n replies have been given or the job ends, whichever comes first. Each request is
    // recorded before it is answered, so a refused write still appears in sent.
    for (std::size_t i = 0; i < n && !job.ended(); ++i) {
      const JobRequest r = job.next(state);
      sent.push_back(r);
      // A write's operand is value << 12 | item code. Writes to kMenuItemRegister, including the
      // item select, go to writeHide; writes to any other register go to writeLevel.
      if (r.function == comm::kWriteSingle) {
        const auto value = static_cast<std::uint16_t>(r.operand);
        const bool ok =
            r.reg == monitor::kMenuItemRegister ? menu.writeHide(value) : menu.writeLevel(value);
        if (!ok) {
          job.finish(JobEnd::Failed, "refused");
          return;
        }
        // A write that succeeds is answered with its own operand, as an echo.
        job.taken(state, r.operand);
      } else {
        // A read of kMenuLevelRegister returns the selected item's level and any other read
        // returns its attribute, so the item must be selected before either read.
        job.taken(state, r.reg == monitor::kMenuLevelRegister ? menu.levelOfSelected()
                                                              : menu.hideOfSelected());
      }
    }
  }
  sim::MenuTable menu;
  std::vector<JobRequest> sent;
};

TEST(MenuJobs, WriteAllSendsAttributeThenLevelPerItemAndSkipsValuesNoControllerHas) {
  monitor::MenuColumn levels{};
  monitor::MenuColumn hides{};
  levels[0] = 2;
  hides[0] = 0;
  levels[1] = 3;  // never written: (3 << 12) | code is no level
  hides[2] = 2;   // (2 << 12) | code would select the item instead
  levels[92] = 1;
  hides[92] = 1;
  std::vector<int> progress;
  std::vector<JobEnd> ends;
  monitor::MenuWriteAllJob job(0, levels, hides,
                               {[&](int p) { progress.push_back(p); },
                                [&](JobEnd end, std::string_view) { ends.push_back(end); }});
  monitor::MonitorState state;
  MenuController controller;
  controller.serve(job, state);
  ASSERT_EQ(ends, std::vector<JobEnd>{JobEnd::Finished});
  // 93 items would take 186 writes; skipping item 1's level and item 2's attribute leaves 184.
  ASSERT_EQ(controller.sent.size(), 184u);
  auto sent = [&](std::size_t i) {
    return std::pair<int, int>{controller.sent[i].reg, controller.sent[i].operand};
  };
  // Item 0 is code 101 = 0x65. Attribute 0 goes to 0x112A as 0x0065, then level 2 goes to 0x112B
  // as 2 << 12 | 0x65 = 0x2065.
  EXPECT_EQ(sent(0), std::pair(0x112A, 0x0065));
  EXPECT_EQ(sent(1), std::pair(0x112B, 0x2065));
  EXPECT_EQ(sent(2), std::pair(0x112A, 0x0066));  // item 1: attribute only
  EXPECT_EQ(sent(3), std::pair(0x112B, 0x0067));  // item 2: level only
  // Item 92 is code 332 = 0x14C. Attribute 1 and level 1 both give 0x114C.
  EXPECT_EQ(sent(182), std::pair(0x112A, 0x114C));
  EXPECT_EQ(sent(183), std::pair(0x112B, 0x114C));
  for (const JobRequest& r : controller.sent) EXPECT_EQ(r.function, comm::kWriteSingle);
  // Progress is reported once per item, skipped writes included, as items done x 10 / 9 in integer
  // arithmetic, so it ends above 100.
  EXPECT_EQ(progress.front(), 1);   // 1 x 10 / 9
  EXPECT_EQ(progress.back(), 103);  // 93 x 10 / 9
  EXPECT_EQ(progress.size(), 93u);
}

// ---- the window's rules ----

// The engine's commands as the rules see them: jobs are held until the test serves them against
// the simulated controller; nothing is taken while no controller is connected.
class HeldJobs : public monitor::MonitorCommands {
 public:
  explicit HeldJobs(monitor::MonitorState& state) : m_state(state) {}
  // A job is refused and finished as Stopped when no controller is connected or the job has
  // already ended. Its end callback then runs even though nothing was served.
  bool raise(std::unique_ptr<monitor::Job> job) override {
    if (m_state.ConnectedCount == 0 || job->ended()) {
      job->finish(JobEnd::Stopped);
      return false;
    }
    jobs.push_back(std::move(job));
    return true;
  }
  void readParametersAgain() override {}
  void showDecimals(int) override {}
  void setFactoryMode(bool) override {}
  void clearCounters(int) override {}
  void setTrendViewShown(bool) override {}
  void takeParameterSet(const monitor::ParameterSet&) override {}

  // Serves the oldest job for at most n replies, or all held jobs to their end.
  void serve(std::size_t n) {
    // Only the front job is served, and it leaves the queue only once ended. A partly served job
    // stays first, and the next serve carries on with it.
    if (jobs.empty()) return;
    controller.serve(*jobs.front(), m_state, n);
    if (jobs.front()->ended()) jobs.erase(jobs.begin());
  }
  // Each pass runs the front job to its end, so the queue is worked through in the order jobs were
  // raised.
  void serveAll() {
    while (!jobs.empty()) serve(SIZE_MAX);
  }

  std::vector<std::unique_ptr<monitor::Job>> jobs;
  MenuController controller;

 private:
  monitor::MonitorState& m_state;
};

// Dialogs that also keep the captions of their questions.
struct CaptionedDialogs : velkor::testing::ScriptedDialogs {
  // The caption is recorded before the scripted answer is given, so tests can check both the
  // question and its title.
  bool askOkCancel(std::string_view text, std::string_view caption) override {
    askedCaptions.emplace_back(caption);
    return ScriptedDialogs::askOkCancel(text, caption);
  }
  std::vector<std::string> askedCaptions;
};

// The rules on a monitor record with a model code 6 controller selected in slot 0.
struct Editor {
  // Slot 0 is marked connected and selected with ConnectedCount 1, which HeldJobs checks before
  // taking a job. The listener counts change notifications in told.
  Editor() {
    monitor.Slots[0].Connected = true;
    monitor.Slots[0].FamilyTag = 65 + 6;
    monitor.ConnectedCount = 1;
    monitor.SelectedSlot = 0;
    rules.setEngine(&engine);
    rules.setChangeListener([this] { ++told; });
  }
  // rules holds a pointer to engine and a listener that captures this, so a copy would still point
  // into the original.
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Controls are looked up by name. enabled and visible count only an explicit true.
  const screen::ControlState& at(std::string_view name) const { return rules.states().get(name); }
  bool enabled(std::string_view name) const { return at(name).enabled == true; }
  bool visible(std::string_view name) const { return at(name).visible == true; }
  std::string cell(int row, int column) const {
    // Ten cells per row, the same layout as gridCells.
    return at("MenuTable").items->at(static_cast<std::size_t>(row * 10 + column));
  }
  // The writes sent so far as (register, value).
  std::vector<std::pair<int, int>> writes() const {
    // Only write requests are kept, in the order they were sent; reads are left out.
    std::vector<std::pair<int, int>> out;
    for (const JobRequest& r : engine.controller.sent) {
      if (r.function == comm::kWriteSingle) out.emplace_back(r.reg, r.operand);
    }
    return out;
  }
  void readAllFromController() {
    rules.readAll();
    engine.serveAll();
  }
  // The order is level 0, 1, 2, then Hide and Show, matching the boxes' item order.
  std::vector<bool> checkedChoices() const {
    std::vector<bool> out;
    for (const char* name : {"LevelChooseBtn1", "LevelChooseBtn2", "LevelChooseBtn3",
                             "HideChooseBtn1", "HideChooseBtn2"}) {
      out.push_back(at(name).checked == true);
    }
    return out;
  }

  // Members are built in declaration order, so monitor exists before engine and rules take
  // references to it.
  monitor::MonitorState monitor;
  HeldJobs engine{monitor};
  CaptionedDialogs dialogs;
  MenuProperties rules{monitor, dialogs};
  int told = 0;
};

TEST(MenuRules, DesignedLook) {
  Editor e;
  // The single-item Load button starts disabled, and its hint asks for a menu number first.
  EXPECT_EQ(e.at("LoadMenuInfoBtn").hint, "Enter menu number first");
  EXPECT_EQ(e.at("LoadAllMenuInfoBtn").hint, "Load from KMS");
  EXPECT_EQ(e.at("UploadAllMenuBtn").hint, "Write to KMS");
  EXPECT_EQ(e.at("MenuLevelBox").items,
            (std::vector<std::string>{"Operation", "Regulation", "Initial setting"}));
  EXPECT_EQ(e.at("MenuHideBox").items, (std::vector<std::string>{"Hide", "Show"}));
  EXPECT_FALSE(e.enabled("LoadMenuInfoBtn"));
  EXPECT_FALSE(e.enabled("MenuLevelBox"));
  EXPECT_FALSE(e.enabled("UploadAllMenuBtn"));
  EXPECT_FALSE(e.enabled("MSaveFBtn"));
  EXPECT_TRUE(e.enabled("LoadAllMenuInfoBtn"));
  EXPECT_TRUE(e.enabled("MReadFBtn"));
  EXPECT_FALSE(e.visible("MenuEditBox"));
  EXPECT_FALSE(e.visible("MenuBar"));
  EXPECT_FALSE(e.visible("MenuBarLabel"));
  EXPECT_EQ(e.at("MenuBar").maximum, 100);
  EXPECT_EQ(e.cell(0, 4), "P2");
  EXPECT_EQ(e.cell(12, 0), "12");
  // Item names are in the grid before any read: row 1 of group 3 is item 61, INPT.
  EXPECT_EQ(e.cell(1, 7), "INPT");
}

TEST(MenuRules, TypingEnablesLoadOnlyForAnItemCode) {
  // "305" is a group-3 code; each refused text is outside a group range or is not exactly three
  // digits.
  const std::pair<const char*, bool> cases[] = {
      {"126", true},  {"127", false}, {"200", false}, {"236", false},
      {"333", false}, {"0A1", false}, {"305", true},  {"", false},
  };
  for (const auto& [text, load] : cases) {
    Editor e;
    e.rules.menuNumberEdited(text);
    EXPECT_EQ(e.enabled("LoadMenuInfoBtn"), load) << text;
  }
}

TEST(MenuRules, LoadReadsTheItemIntoBothBoxes) {
  Editor e;
  // The sim takes the same value << 12 | code word the controller gets, here setting item 305 to
  // level 1 and attribute 0.
  e.engine.controller.menu.writeLevel(1 << 12 | 305);
  e.engine.controller.menu.writeHide(0 << 12 | 305);
  e.rules.menuNumberEdited("305");
  // Load enables both boxes at once but leaves them without a selection until the job's answers
  // arrive.
  e.rules.loadItem();
  EXPECT_TRUE(e.enabled("MenuLevelBox"));
  EXPECT_TRUE(e.enabled("MenuHideBox"));
  EXPECT_EQ(e.at("MenuLevelBox").itemIndex, -1);
  e.engine.serveAll();
  // Level 1 selects "Regulation" and attribute 0 selects "Hide", both by their index in the box.
  EXPECT_EQ(e.at("MenuLevelBox").itemIndex, 1);
  EXPECT_EQ(e.at("MenuHideBox").itemIndex, 0);
  EXPECT_GT(e.told, 0);
  // Only the select went out as a write: filling the boxes writes nothing back.
  EXPECT_EQ(e.writes(), (std::vector<std::pair<int, int>>{{0x112A, 0x2131}}));

  // Typing again empties and disables both boxes.
  e.rules.menuNumberEdited("30");
  EXPECT_FALSE(e.enabled("MenuLevelBox"));
  EXPECT_FALSE(e.enabled("MenuHideBox"));
  EXPECT_EQ(e.at("MenuLevelBox").itemIndex, -1);
  EXPECT_EQ(e.at("MenuHideBox").itemIndex, -1);
}

TEST(MenuRules, AChosenLevelOrAttributeIsWrittenWithTheItemCode) {
  struct Case {
    const char* what;
    bool level;
    int index;
    int reg;
    int value;
  };
  const Case cases[] = {
      {"Initial setting", true, 2, 0x112B, 0x2131},
      {"Operation", true, 0, 0x112B, 0x0131},
      {"Show", false, 1, 0x112A, 0x1131},
      {"Hide", false, 0, 0x112A, 0x0131},
  };
  for (const Case& c : cases) {
    Editor e;
    // The controller holds level 1 and the other attribute, so each choice is a change.
    e.engine.controller.menu.writeLevel(1 << 12 | 305);
    e.engine.controller.menu.writeHide((c.index == 1 ? 0 : 1) << 12 | 305);
    e.rules.menuNumberEdited("305");
    e.rules.loadItem();
    e.engine.serveAll();
    // Clearing sent drops the load's select, so only the choice's writes remain to check.
    e.engine.controller.sent.clear();
    if (c.level) {
      e.rules.chooseLevel(c.index);
    } else {
      e.rules.chooseHide(c.index);
    }
    e.engine.serveAll();
    // Only one write goes out, with no select, because the item code travels inside the value:
    // Show for 305 is 1 << 12 | 0x131 = 0x1131 on 0x112A.
    EXPECT_EQ(e.writes(), (std::vector<std::pair<int, int>>{{c.reg, c.value}})) << c.what;
    EXPECT_EQ(e.at(c.level ? "MenuLevelBox" : "MenuHideBox").itemIndex, c.index) << c.what;
  }
}

TEST(MenuRules, SingleBoxChoicesThatWriteNothing) {
  Editor e;
  e.engine.controller.menu.writeLevel(1 << 12 | 305);
  // Before "Load" the boxes belong to no item.
  e.rules.menuNumberEdited("305");
  e.rules.chooseLevel(2);
  // With no item loaded, a choice raises no job.
  EXPECT_TRUE(e.engine.jobs.empty());
  e.rules.loadItem();
  e.engine.serveAll();
  // The value the box already shows.
  e.rules.chooseLevel(1);
  EXPECT_TRUE(e.engine.jobs.empty());
  // No controller: nothing written, and the box keeps showing what the controller holds.
  e.monitor.ConnectedCount = 0;
  e.monitor.Slots[0].Connected = false;
  e.rules.chooseLevel(2);
  EXPECT_TRUE(e.engine.jobs.empty());
  EXPECT_EQ(e.at("MenuLevelBox").itemIndex, 1);
}

TEST(MenuRules, AReadAnsweredLateFillsOnlyWhatTheUserHasNotChosen) {
  // Typed over before the read came back: the boxes stay empty.
  {
    Editor e;
    e.rules.menuNumberEdited("305");
    e.rules.loadItem();
    e.rules.menuNumberEdited("306");
    // The answers for 305 arrive after the number became 306, and the boxes ignore them.
    e.engine.serveAll();
    EXPECT_EQ(e.at("MenuLevelBox").itemIndex, -1);
    EXPECT_EQ(e.at("MenuHideBox").itemIndex, -1);
  }
  // A level chosen before the read came back stays; the attribute comes from the read.
  {
    Editor e;
    e.rules.menuNumberEdited("101");
    e.rules.loadItem();
    e.rules.chooseLevel(2);
    e.engine.serveAll();
    // The chosen level 2 is kept and written as 0x2065 on 0x112B after the select. Only the
    // attribute, 1 for item 101 in this controller, comes from the read.
    EXPECT_EQ(e.at("MenuLevelBox").itemIndex, 2);
    EXPECT_EQ(e.at("MenuHideBox").itemIndex, 1);
    EXPECT_EQ(e.writes(), (std::vector<std::pair<int, int>>{{0x112A, 0x2065}, {0x112B, 0x2065}}));
  }
}

TEST(MenuRules, AValueNoControllerHasLeavesTheBoxWithoutSelection) {
  Editor e;
  e.rules.menuNumberEdited("101");
  e.rules.loadItem();
  ASSERT_EQ(e.engine.jobs.size(), 1u);
  monitor::Job& job = *e.engine.jobs.front();
  // The job is driven by hand: the first answer echoes the select, the second is the level read
  // and the third the attribute read.
  job.next(e.monitor);
  job.taken(e.monitor, 0x2065);
  job.next(e.monitor);
  job.taken(e.monitor, 0x0003);  // level 3
  job.next(e.monitor);
  job.taken(e.monitor, 0x0201);  // attribute 1 in the low byte
  // Level 3 has no entry in the box, so it keeps -1, while the attribute read still fills its box.
  EXPECT_EQ(e.at("MenuLevelBox").itemIndex, -1);
  EXPECT_EQ(e.at("MenuHideBox").itemIndex, 1);
}

TEST(MenuRules, ReadAllFillsTheTableRowByRowWithItsProgress) {
  Editor e;
  e.engine.controller.menu.writeLevel(2 << 12 | 101);
  e.engine.controller.menu.writeHide(0 << 12 | 101);
  e.rules.readAll();
  // One job covers all 93 items, each as a select, a level read and an attribute read.
  ASSERT_EQ(e.engine.jobs.size(), 1u);
  EXPECT_TRUE(e.visible("MenuBar"));
  EXPECT_EQ(e.at("MenuBar").value, 0);
  EXPECT_TRUE(e.visible("MenuBarLabel"));
  EXPECT_EQ(e.at("MenuBarLabel").text, "Loading");
  EXPECT_EQ(e.at("MenuBarLabel").colour, screen::Colour::Green);
  for (const char* name : {"LoadAllMenuInfoBtn", "UploadAllMenuBtn", "MReadFBtn", "MEditOKBtn",
                           "MenuEditBox", "MSaveFBtn"}) {
    EXPECT_FALSE(e.enabled(name)) << name;
  }

  // Ten items: the rows so far are shown, the bar at 10 x 10 / 9.
  e.engine.serve(30);
  EXPECT_EQ(e.cell(1, 2), "Initial setting");
  EXPECT_EQ(e.cell(1, 3), "Hide");
  EXPECT_EQ(e.cell(10, 2), "Operation");
  EXPECT_EQ(e.cell(10, 3), "Show");
  EXPECT_EQ(e.cell(11, 2), "");
  // 10 x 10 / 9 = 11 in integer arithmetic.
  EXPECT_EQ(e.at("MenuBar").value, 11);

  // Asked again while it runs: nothing more is raised.
  e.rules.readAll();
  e.rules.writeAll();
  // Still one job: neither readAll nor writeAll raises another while a transfer runs.
  EXPECT_EQ(e.engine.jobs.size(), 1u);

  e.engine.serveAll();
  // 93 items x 3 requests (select, level, attribute) = 279.
  EXPECT_EQ(e.engine.controller.sent.size(), 279u);
  // The bar ends at its maximum of 100, although 93 x 10 / 9 would be 103.
  EXPECT_EQ(e.at("MenuBar").value, 100);
  EXPECT_FALSE(e.visible("MenuBar"));
  EXPECT_FALSE(e.visible("MenuBarLabel"));
  EXPECT_TRUE(e.enabled("UploadAllMenuBtn"));
  EXPECT_TRUE(e.enabled("MSaveFBtn"));
  EXPECT_TRUE(e.enabled("LoadAllMenuInfoBtn"));
  EXPECT_TRUE(e.enabled("MReadFBtn"));
  EXPECT_TRUE(e.visible("MenuEditBox"));
  // Items the edit box cannot take, such as 60 and 92, are still filled in by the read.
  EXPECT_EQ(e.cell(35, 5), "Regulation");
  EXPECT_EQ(e.cell(32, 8), "Initial setting");
  EXPECT_EQ(e.cell(32, 9), "Show");
  EXPECT_EQ(e.rules.table().levels[0], 2);
  EXPECT_EQ(e.rules.table().hides[0], 0);
}

TEST(MenuRules, ATransferIsRefusedWithoutAController) {
  Editor e;
  e.monitor.ConnectedCount = 0;
  e.monitor.Slots[0].Connected = false;
  e.rules.readAll();
  EXPECT_TRUE(e.engine.jobs.empty());
  EXPECT_FALSE(e.visible("MenuBar"));
  EXPECT_TRUE(e.enabled("LoadAllMenuInfoBtn"));
  // The engine refused the job, so no transfer starts, and the bar and buttons stay as they were.
  EXPECT_EQ(e.rules.transfer(), MenuProperties::Transfer::None);
}

TEST(MenuRules, AReadEndedPartWayGivesTheButtonsBackButNoWholeTable) {
  // Stopped and Failed end alike: rows already read stay, but without a whole table, upload, save
  // and the edit box stay off.
  for (const JobEnd end : {JobEnd::Stopped, JobEnd::Failed}) {
    Editor e;
    e.rules.readAll();
    e.engine.serve(30);
    // The end is given straight to the job, as the engine would give it on a stop or a fault.
    e.engine.jobs.front()->finish(end);
    EXPECT_EQ(e.rules.transfer(), MenuProperties::Transfer::None);
    EXPECT_FALSE(e.visible("MenuBar"));
    EXPECT_FALSE(e.visible("MenuBarLabel"));
    EXPECT_TRUE(e.enabled("LoadAllMenuInfoBtn"));
    EXPECT_TRUE(e.enabled("MReadFBtn"));
    EXPECT_FALSE(e.enabled("UploadAllMenuBtn"));
    EXPECT_FALSE(e.enabled("MSaveFBtn"));
    EXPECT_FALSE(e.visible("MenuEditBox"));
    EXPECT_EQ(e.cell(10, 2), "Operation");
    EXPECT_EQ(e.cell(11, 2), "");
  }
}

TEST(MenuRules, WriteAllSendsTheTableAndOnlyOneTransferRuns) {
  Editor e;
  e.readAllFromController();
  e.rules.cellClicked(3, 8);  // item 63, code 303
  e.rules.checkLevel(0);
  e.rules.checkHide(0);
  e.rules.enter();
  // Clearing sent leaves only the upload's requests to check.
  e.engine.controller.sent.clear();

  e.rules.writeAll();
  EXPECT_EQ(e.rules.transfer(), MenuProperties::Transfer::Writing);
  EXPECT_EQ(e.at("MenuBarLabel").text, "Writing");
  EXPECT_EQ(e.at("MenuBarLabel").colour, screen::Colour::Red);
  EXPECT_TRUE(e.visible("MenuBar"));
  for (const char* name :
       {"LoadAllMenuInfoBtn", "UploadAllMenuBtn", "MReadFBtn", "MEditOKBtn", "MenuEditBox"}) {
    EXPECT_FALSE(e.enabled(name)) << name;
  }
  // Unlike during a read, Save stays enabled while a write runs.
  EXPECT_TRUE(e.enabled("MSaveFBtn"));
  e.rules.readAll();
  e.rules.writeAll();
  EXPECT_EQ(e.engine.jobs.size(), 1u);

  e.engine.serveAll();
  const auto writes = e.writes();
  // After a full read every value is valid, so nothing is skipped: 93 items x 2 = 186 writes,
  // attribute then level.
  ASSERT_EQ(writes.size(), 186u);
  EXPECT_EQ(writes[0], std::pair(0x112A, 0x1065));
  EXPECT_EQ(writes[1], std::pair(0x112B, 0x0065));
  // Item 63 is code 303 = 0x12F. The edit box set it to level 0 and attribute 0, so both writes
  // are 0x012F.
  EXPECT_EQ(writes[2 * 63], std::pair(0x112A, 0x012F));
  EXPECT_EQ(writes[2 * 63 + 1], std::pair(0x112B, 0x012F));
  // Item 92 comes last, with level 2: 2 << 12 | 0x14C = 0x214C.
  EXPECT_EQ(writes[185], std::pair(0x112B, 0x214C));
  EXPECT_FALSE(e.visible("MenuBar"));
  EXPECT_FALSE(e.visible("MenuBarLabel"));
  EXPECT_TRUE(e.enabled("UploadAllMenuBtn"));
  EXPECT_TRUE(e.enabled("MenuEditBox"));
}

TEST(MenuRules, ClickingACellPreparesTheEditBoxAndOnlyEnterChangesTheTable) {
  Editor e;
  e.readAllFromController();
  const MenuTable read = e.rules.table();

  // Row 34 of group 2 is left to the single menu box.
  e.rules.cellClicked(34, 5);
  EXPECT_FALSE(e.enabled("MenuEditBox"));
  // No item is being edited after a click on a cell that no item takes.
  EXPECT_EQ(e.rules.editedItem(), std::nullopt);

  // Row 5 of group 2: item 30 at level 1, shown.
  e.rules.cellClicked(5, 6);
  EXPECT_TRUE(e.enabled("MenuEditBox"));
  EXPECT_EQ(e.rules.editedItem(), 30);
  // Item 30 as read is level 1 and Show, so those two choices are checked.
  EXPECT_EQ(e.checkedChoices(), (std::vector<bool>{false, true, false, false, true}));
  e.rules.checkLevel(2);
  e.rules.checkHide(0);
  EXPECT_EQ(e.checkedChoices(), (std::vector<bool>{false, false, true, true, false}));
  // Checking changes only the choices; the table stays as read until enter.
  EXPECT_EQ(e.rules.table(), read);

  // Another cell before Enter: its own values, the choices are gone.
  e.rules.cellClicked(5, 3);
  // Row 5 of group 1 is item 4, level 0 and Show, and its own values replace the unentered
  // choices.
  EXPECT_EQ(e.checkedChoices(), (std::vector<bool>{true, false, false, false, true}));
  e.rules.cellClicked(5, 4);
  e.rules.checkLevel(2);
  e.rules.checkHide(0);
  e.rules.enter();
  // enter copies the checked choices into table item 30 and its cells without raising any job.
  EXPECT_EQ(e.rules.table().levels[30], 2);
  EXPECT_EQ(e.rules.table().hides[30], 0);
  EXPECT_EQ(e.cell(5, 5), "Initial setting");
  EXPECT_EQ(e.cell(5, 6), "Hide");
  // Nothing went to the controller.
  EXPECT_TRUE(e.engine.jobs.empty());

  // The header row and the row numbers change nothing.
  e.rules.cellClicked(0, 5);
  e.rules.cellClicked(7, 0);
  // Clicks on the header row or the row-number column keep item 30 as the edited item.
  EXPECT_EQ(e.rules.editedItem(), 30);
}

TEST(MenuRules, AnItemWithAnEmptyLevelCellOffersNoChoice) {
  // Before any table.
  {
    Editor e;
    e.rules.cellClicked(2, 1);
    // Before any table there is nothing to check.
    EXPECT_EQ(e.checkedChoices(), (std::vector<bool>(5, false)));
  }
  // A level no controller has: its cell is blank, and its attribute is not offered either.
  Editor e;
  e.rules.readAll();
  monitor::Job& job = *e.engine.jobs.front();
  for (int word : {0x2065, 0x0009, 0x0001}) {  // item 101: select echo, level 9, "Show"
    job.next(e.monitor);
    job.taken(e.monitor, word);
  }
  e.engine.serveAll();
  // Level 9 has no text, so its cell is blank, while the attribute read still shows.
  EXPECT_EQ(e.cell(1, 2), "");
  EXPECT_EQ(e.cell(1, 3), "Show");
  e.rules.cellClicked(2, 1);
  // Item 1 still offers its level and attribute.
  EXPECT_EQ(e.checkedChoices(), (std::vector<bool>{true, false, false, false, true}));
  e.rules.cellClicked(1, 1);
  EXPECT_EQ(e.checkedChoices(), (std::vector<bool>(5, false)));
  // Enter with only an attribute checked leaves the level as read.
  e.rules.checkHide(0);
  e.rules.enter();
  // With only an attribute checked, the level keeps the raw 9 that was read, and only the
  // attribute becomes 0.
  EXPECT_EQ(e.rules.table().levels[0], 9);
  EXPECT_EQ(e.cell(1, 3), "Hide");
}

TEST(MenuRules, NothingInTheTableMovesWhileATransferRuns) {
  Editor e;
  e.readAllFromController();
  e.rules.cellClicked(5, 2);
  const MenuTable before = e.rules.table();
  Folder folder;
  writeBytes(folder.file("other.m$s"), mixedFile());
  e.dialogs.file = folder.file("other.m$s").string();

  e.rules.writeAll();
  e.rules.checkLevel(2);
  e.rules.enter();
  e.rules.loadFile();
  e.rules.cellClicked(6, 2);
  // While the write runs, checking, enter, loading a file and clicking another cell all leave the
  // table as it was, and no dialog appears.
  EXPECT_EQ(e.rules.table(), before);
  EXPECT_TRUE(e.dialogs.silent());
  EXPECT_FALSE(e.enabled("MenuEditBox"));
  e.engine.serveAll();
  // The edit box comes back once the write job has ended.
  EXPECT_TRUE(e.enabled("MenuEditBox"));
}

TEST(MenuRules, LoadingAFileFillsTheTable) {
  Editor e;
  Folder folder;
  writeBytes(folder.file("plant.m$s"), mixedFile());
  e.dialogs.file = folder.file("plant.m$s").string();
  // loadFile takes its path from the scripted file dialog.
  e.rules.loadFile();
  EXPECT_TRUE(e.dialogs.silent());
  // mixedTable gives item 0 level 0 and attribute 0, item 1 level 1 and attribute 1, and item 92
  // level 92 % 3 = 2.
  EXPECT_EQ(e.rules.table(), mixedTable());
  EXPECT_EQ(e.cell(1, 2), "Operation");
  EXPECT_EQ(e.cell(1, 3), "Hide");
  EXPECT_EQ(e.cell(2, 2), "Regulation");
  EXPECT_EQ(e.cell(2, 3), "Show");
  EXPECT_EQ(e.cell(32, 8), "Initial setting");  // item 92
  EXPECT_TRUE(e.enabled("UploadAllMenuBtn"));
  EXPECT_TRUE(e.enabled("MSaveFBtn"));
  EXPECT_TRUE(e.visible("MenuEditBox"));
}

TEST(MenuRules, AFileThatIsNotAMenuFileIsRefusedAndTheTableKept) {
  struct Case {
    const char* what;
    std::optional<Bytes> bytes;  // nothing: no such file
    const char* text;
    const char* caption;
  };
  Bytes lastByte = mixedFile();
  lastByte[189] = 0x35;
  // A bad last byte and a four-byte file both get the content message under "Data Error". A
  // missing file gets the file-operation message under "File Error".
  const Case cases[] = {
      {"last byte 0x35", lastByte, "File data length or content error !", "Data Error"},
      {"4 bytes", Bytes{0x55, 0xAA, 0x12, 0x34}, "File data length or content error !",
       "Data Error"},
      {"missing", std::nullopt,
       "Can't perform one of the following file operations: Open, Seek, Read", "File Error"},
  };
  for (const Case& c : cases) {
    Editor e;
    // A whole table is read first, so a refused file can be seen to change nothing.
    e.readAllFromController();
    const MenuTable before = e.rules.table();
    Folder folder;
    if (c.bytes) writeBytes(folder.file("x.m$s"), *c.bytes);
    e.dialogs.file = folder.file("x.m$s").string();
    e.rules.loadFile();
    EXPECT_EQ(e.dialogs.asked, std::vector<std::string>{c.text}) << c.what;
    EXPECT_EQ(e.dialogs.askedCaptions, std::vector<std::string>{c.caption}) << c.what;
    EXPECT_EQ(e.rules.table(), before) << c.what;
    EXPECT_EQ(e.cell(1, 2), "Operation") << c.what;
  }
}

TEST(MenuRules, SaveAs) {
  // The folder outlives every block, so entries also counts files saved by earlier blocks.
  Folder folder;
  // Cancelled: no file.
  {
    Editor e;
    e.readAllFromController();
    e.dialogs.file = std::nullopt;
    e.rules.saveAs();
    EXPECT_EQ(folder.entries(), 0u);
  }
  // A name without extension is saved with ".m$s": the controller's default table.
  {
    Editor e;
    e.readAllFromController();
    e.dialogs.file = folder.file("plant").string();
    e.rules.saveAs();
    EXPECT_TRUE(e.dialogs.silent());
    // Bytes 0–1, 52–53 and 122–123 are items 0, 26 and 61 in this controller's default table:
    // levels 0, 1 and 2, all with attribute 1.
    const Bytes bytes = bytesOf(folder.file("plant.m$s"));
    ASSERT_EQ(bytes.size(), 190u);
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[52], bytes[53], bytes[122], bytes[123]}),
              (Bytes{0, 1, 1, 1, 2, 1}));
    EXPECT_EQ(folder.entries(), 1u);
  }
  // An existing file: asked first; Cancel keeps it.
  writeBytes(folder.file("old.m$s"), mixedFile());
  {
    Editor e;
    e.readAllFromController();
    e.dialogs.file = folder.file("old.m$s").string();
    e.dialogs.answer = false;
    e.rules.saveAs();
    // The overwrite question names only the file, not its folder.
    EXPECT_EQ(e.dialogs.asked, std::vector<std::string>{"Over write file : old.m$s"});
    EXPECT_EQ(bytesOf(folder.file("old.m$s")), mixedFile());
    e.dialogs.answer = true;
    e.rules.saveAs();
    // After OK, the file holds the controller's table, still 190 bytes.
    EXPECT_NE(bytesOf(folder.file("old.m$s")), mixedFile());
    EXPECT_EQ(bytesOf(folder.file("old.m$s")).size(), 190u);
  }
  // A save that fails says so.
  {
    Editor e;
    e.readAllFromController();
    e.dialogs.file = folder.file("no-such-folder/plant.m$s").string();
    e.rules.saveAs();
    // A failed save is reported as information, not as a question.
    EXPECT_EQ(e.dialogs.informed, std::vector<std::string>{"Fail to save file"});
  }
  // Nothing to save before a whole table was read or loaded.
  {
    Editor e;
    e.dialogs.file = folder.file("early.m$s").string();
    e.rules.saveAs();
    // saveAs writes nothing until a whole table has been read or loaded.
    EXPECT_FALSE(fs::exists(folder.file("early.m$s")));
  }
}

}  // namespace
}  // namespace velkor::menuprops
