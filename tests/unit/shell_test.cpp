// The application shell: settings read at each activation, and the user message window's modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/shell.h"
#include "comm/messages.h"

namespace velkor::app {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("velkor-shell-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(ShellTest, MissingFileAsksForTheDialogUntilOneIsWritten) {
  Shell shell(folder);
  shell.ports().mark(2);
  EXPECT_TRUE(shell.activated());
  EXPECT_EQ(shell.settings().word, 0x224);
  EXPECT_EQ(shell.dialogMode(), ProtocolDialogMode::PcPort);
  // Cancelled: the activation that follows the dialog's close does not ask again, a later one
  // does.
  shell.settingsDialogClosed();
  EXPECT_FALSE(shell.activated());
  EXPECT_TRUE(shell.activated());
  {
    std::ofstream file(folder / comm::kSettingsFileName);
    file << 0x2C7;
  }
  EXPECT_FALSE(shell.activated());
  EXPECT_TRUE(shell.settings().readFromFile);
  EXPECT_EQ(shell.settings().baudRate, 38400);
  EXPECT_TRUE(shell.settings().rtu);
}

TEST_F(ShellTest, PortOwnerRefusals) {
  Shell shell(folder);
  shell.owner() = comm::PortOwner::Monitor;
  EXPECT_EQ(shell.refusal(comm::LineCommand::PcPortSettings), comm::msg::ComPortInUse);
  EXPECT_EQ(shell.refusal(comm::LineCommand::Recorder), comm::msg::ComPortInUse);
  EXPECT_EQ(shell.refusal(comm::LineCommand::DeviceProtocol), comm::msg::ComPortInUse);
  EXPECT_TRUE(shell.refusal(comm::LineCommand::Monitor).empty());
  shell.owner() = comm::PortOwner::None;
  EXPECT_TRUE(shell.refusal(comm::LineCommand::PcPortSettings).empty());
}

TEST(UserMessage, TextsAndTimersByMode) {
  const UserMessageLook synced = userMessageLook(kAutoSyncDone);
  EXPECT_EQ(synced.first, "COMMUNICATION AUTO SYNCHRONIZE SUCCESS");
  EXPECT_EQ(synced.second, "CONNECT EXTEND DEVICE AND RE-POWER ON TO ENABLE AUTO SYNC.");
  EXPECT_FALSE(synced.buttonShown);
  EXPECT_EQ(synced.timerMs, 3000);
  const UserMessageLook changing = userMessageLook(kProtocolChanging);
  EXPECT_EQ(changing.first, "CHANGING THE PROTOCOL...");
  EXPECT_EQ(changing.second, "PLEASE WAIT FOR A WHILE.");
  EXPECT_EQ(changing.timerMs, 500);
}

}  // namespace
}  // namespace velkor::app
