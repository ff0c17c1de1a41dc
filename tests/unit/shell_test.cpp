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

TEST_F(ShellTest, WordThatCouldNotBeSavedStaysInForce) {
  struct Case {
    const char* what;
    const char* oldFile;  // nullptr: no settings file yet
  };
  const Case cases[] = {{"over an old file", "548"}, {"without a file", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / comm::kSettingsFileName;
    if (c.oldFile) std::ofstream(file) << c.oldFile;
    Shell shell(folder);
    shell.ports().mark(2);
    EXPECT_EQ(shell.activated(), c.oldFile == nullptr);

    // The dialog's OK meets a full disc: the save goes through a temporary file beside the old.
    std::filesystem::create_symlink("/dev/full", folder / "SETDT.$$$.tmp");
    ASSERT_EQ(comm::saveCommSettings(shell.settings(), 0x2C7, folder), comm::SaveOutcome::Failed);
    shell.settingsDialogClosed();

    // Neither the old file nor the default word comes back, and the dialog is not asked for.
    for (int activation = 0; activation < 2; ++activation) {
      EXPECT_FALSE(shell.activated());
      EXPECT_EQ(shell.settings().word, 0x2C7);
      EXPECT_EQ(shell.settings().baudRate, 38400);
      EXPECT_TRUE(shell.settings().rtu);
    }

    // Once a save succeeds, the file is read at each activation again.
    std::filesystem::remove(folder / "SETDT.$$$.tmp");
    ASSERT_EQ(comm::saveCommSettings(shell.settings(), 0x2C7, folder), comm::SaveOutcome::Written);
    shell.settingsDialogClosed();
    std::ofstream(file) << 0x124;
    EXPECT_FALSE(shell.activated());
    EXPECT_EQ(shell.settings().word, 0x124);
    EXPECT_EQ(shell.settings().baudRate, 9600);
  }
}

TEST_F(ShellTest, PortOwnerRefusals) {
  Shell shell(folder);
  shell.owner() = comm::PortOwner::Monitor;
  EXPECT_EQ(shell.refusal(comm::LineCommand::PcPortSettings), "COM Port In Use !!!");
  EXPECT_EQ(shell.refusal(comm::LineCommand::Recorder), "COM Port In Use !!!");
  EXPECT_EQ(shell.refusal(comm::LineCommand::DeviceProtocol), "COM Port In Use !!!");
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
