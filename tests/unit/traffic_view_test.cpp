// The traffic window's rules: pause, what the filters let through, and saving it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scripted_dialogs.h"
#include "traffic/traffic_view.h"

namespace velkor::traffic {
namespace {

// Each test gets its own temporary folder, named by process id and test name so concurrent runs do
// not share files, and TearDown removes it.
class TrafficViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("traffic_view_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Slot n is given address n + 1 and poll kind 3, and sends the three bytes ':' '0' '1', shown as
  // 3A 30 31. The round trip is 25 ms, or -1 for a time-out.
  void push(int slot, Outcome outcome, std::int64_t atMs) {
    Transaction t;
    t.slot = static_cast<std::int8_t>(slot);
    t.pollKind = 3;
    t.address = static_cast<std::uint8_t>(slot + 1);
    t.function = comm::kReadHolding;
    t.reg = 0x4700;
    t.operand = 1;
    t.outcome = outcome;
    t.atMs = atMs;
    t.roundTripMs = outcome == Outcome::Timeout ? -1 : 25;
    const std::uint8_t sent[] = {':', '0', '1'};
    std::copy(std::begin(sent), std::end(sent), t.sent.begin());
    t.sentLength = 3;
    ring.push(t);
  }
  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder;
  TrafficRing ring{16};
  testing::ScriptedDialogs dialogs;
};

// While paused, a row pushed and refreshed stays hidden. Resuming shows both rows and switches the
// button text back.
TEST_F(TrafficViewTest, PausedItKeepsWhatItShowedAndCatchesUpWhenResumed) {
  push(0, Outcome::Ok, 1000);
  TrafficView view(ring, dialogs);
  EXPECT_EQ(view.rowsShown(), 1u);
  view.togglePause();
  EXPECT_EQ(view.states().get("PauseBtn").text, "Resume");
  push(1, Outcome::Timeout, 1100);
  view.refresh();
  EXPECT_EQ(view.rowsShown(), 1u);
  view.togglePause();
  EXPECT_EQ(view.states().get("PauseBtn").text, "Pause");
  EXPECT_EQ(view.rowsShown(), 2u);
  EXPECT_EQ(view.states().get("TrafficCount").text, "2 of 2 transactions kept match");
}

TEST_F(TrafficViewTest, SavesWhatTheFiltersLetThroughAsCsvOrText) {
  push(0, Outcome::Ok, 1000);
  push(1, Outcome::Timeout, 1250);
  push(1, Outcome::Ok, 1500);
  TrafficView view(ring, dialogs);
  view.chooseSlot(2);     // slot 1
  view.chooseOutcome(3);  // time-outs
  EXPECT_EQ(view.rowsShown(), 1u);

  // dialogs.file is the scripted choice in the save dialog. Here the .csv name gives the CSV
  // layout and the .txt name the text layout.
  dialogs.file = (folder / "line.csv").string();
  view.save();
  EXPECT_TRUE(dialogs.silent()) << dialogs.first();
  EXPECT_EQ(read(folder / "line.csv"),
            "Time,Client,Slot,Address,Request,Function,Register,Count or value,Outcome,Round trip "
            "ms,Sent,Received\r\n"
            "0.250 s,monitor,1,2,kind 3,3,0x4700,count 1,Received data time out error,,3A 30 "
            "31,\r\n");

  // The outcome filter is reset but the slot filter stays on slot 1, so the health block covers
  // both address 2 transactions.
  view.chooseOutcome(0);
  dialogs.file = (folder / "line.txt").string();
  view.save();
  const std::string text = read(folder / "line.txt");
  EXPECT_NE(text.find("0.500 s        monitor    slot 1  addr 2   kind 3         fn   3 0x4700 "
                      "count 1     ok  25 ms\n    TX 3A 30 31\n    RX -\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("health address 2:\n  transactions 2\n"), std::string::npos) << text;
}

// The overwrite question is asked once, with the file name. Answering no keeps the old content.
TEST_F(TrafficViewTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  push(0, Outcome::Ok, 1000);
  TrafficView view(ring, dialogs);
  const auto path = folder / "kept.txt";
  std::ofstream(path) << "before";
  dialogs.file = path.string();
  dialogs.answer = false;
  view.save();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0], "Over write file : kept.txt");
  EXPECT_EQ(read(path), "before");
}

// The parent folder does not exist, so saving fails. The user is informed once with the reason,
// and no folder is created.
TEST_F(TrafficViewTest, AFailedSaveSaysWhyAndLeavesNothingBehind) {
  push(0, Outcome::Ok, 1000);
  TrafficView view(ring, dialogs);
  dialogs.file = (folder / "missing" / "line.txt").string();
  view.save();
  ASSERT_EQ(dialogs.informed.size(), 1u);
  EXPECT_TRUE(dialogs.informed[0].starts_with("The traffic could not be saved: "))
      << dialogs.informed[0];
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

}  // namespace
}  // namespace velkor::traffic
