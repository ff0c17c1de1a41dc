// The PC port settings face: what it shows for a settings word and what OK stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comm/messages.h"
#include "portsetup/pc_settings_face.h"

namespace velkor::portsetup {
namespace {

// Marks each listed COM number as present; an empty list gives no ports.
comm::PortPresence portsOf(std::initializer_list<int> coms) {
  comm::PortPresence ports;
  for (int com : coms) ports.mark(com);
  return ports;
}

// The word carries the COM number in its high byte and the line fields in its low byte. COM5 is
// absent, so the face falls back to COM3, the lowest present, and keeps 0x24 unchanged. A later
// choice of an absent port is ignored.
TEST(PcSettingsFace, MissingPortGivesWayToTheLowestPresent) {
  const auto ports = portsOf({3, 7});
  PcSettingsFace face = pcSettingsOnShow(5 * 256 + 0x24, ports);
  EXPECT_EQ(face.chosenCom, 3);
  EXPECT_TRUE(face.message.empty());
  for (int com = 1; com <= comm::kMaxComNumber; ++com) {
    EXPECT_EQ(face.comEnabled[com], com == 3 || com == 7) << com;
  }
  EXPECT_EQ(pcSettingsWord(face) >> 8, 3);
  EXPECT_EQ(pcSettingsWord(face) & 0xFF, 0x24);
  chooseComPort(face, 7, ports);
  EXPECT_EQ(pcSettingsWord(face) >> 8, 7);
  chooseComPort(face, 5, ports);  // not present: ignored
  EXPECT_EQ(pcSettingsWord(face) >> 8, 7);
}

// With no port at all, nothing is chosen, COM 0 goes into the word, and the face carries the
// message instead.
TEST(PcSettingsFace, NoPortAtAll) {
  const PcSettingsFace face = pcSettingsOnShow(13 * 256 + 0x24, comm::PortPresence{});
  EXPECT_EQ(face.chosenCom, 0);
  EXPECT_EQ(face.message, "No COM Port Exist");
  for (int com = 1; com <= comm::kMaxComNumber; ++com) EXPECT_FALSE(face.comEnabled[com]);
  EXPECT_EQ(pcSettingsWord(face) >> 8, 0);
}

// Format 1 forces data index 1 and locks the control. Going back to format 0 unlocks it but keeps
// index 1.
TEST(PcSettingsFace, FramingRule) {
  const auto ports = portsOf({1});
  PcSettingsFace face = pcSettingsOnShow(0x124, ports);  // ASCII, 7 bits
  EXPECT_TRUE(face.dataLengthEnabled);
  EXPECT_EQ(face.choice.dataIndex, 0);
  chooseFormat(face, 1);
  EXPECT_EQ(face.choice.dataIndex, 1);
  EXPECT_FALSE(face.dataLengthEnabled);
  chooseFormat(face, 0);
  EXPECT_EQ(face.choice.dataIndex, 1);
  EXPECT_TRUE(face.dataLengthEnabled);
  // A word with RTU and 7 bits opens with 8 bits locked.
  const PcSettingsFace rtu = pcSettingsOnShow(0x1A4, ports);
  EXPECT_EQ(rtu.choice.dataIndex, 1);
  EXPECT_FALSE(rtu.dataLengthEnabled);
}

TEST(PcSettingsFace, GroupsKeepTheirIndexWithinTheirItems) {
  // Raw field values 6 and 3 map to indexes 4 and 2 within their groups, so an index is not the
  // field value itself.
  const PcSettingsFace face = pcSettingsOnShow(0x100 | (6 << 4) | (3 << 2), portsOf({1}));
  EXPECT_EQ(face.choice.baudIndex, 4);    // "38400bps"
  EXPECT_EQ(face.choice.parityIndex, 2);  // "Odd"
}

class PcSettingsOk : public ::testing::Test {
 protected:
  // The folder is named by seed and test name, emptied before and removed after, so runs don't see
  // each other's files.
  void SetUp() override {
    folder =
        std::filesystem::temp_directory_path() /
        ("velkor-pcsettings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

// A start without a file still leaves a word in memory, here 0x124. OK must write it although
// nothing changed, so the next load finds the file.
TEST_F(PcSettingsOk, UnchangedWordIsWrittenAfterAStartWithoutFile) {
  const auto ports = portsOf({1});
  comm::CommSettings settings;
  ASSERT_FALSE(comm::loadCommSettings(settings, folder, ports));
  const PcSettingsFace face = pcSettingsOnShow(settings.word, ports);
  EXPECT_TRUE(pcSettingsOk(face, settings, folder).empty());
  std::ifstream in(folder / comm::kSettingsFileName);
  int word = 0;
  in >> word;
  EXPECT_EQ(word, 0x124);
  comm::CommSettings again;
  EXPECT_TRUE(comm::loadCommSettings(again, folder, ports));
}

// Saving into a folder that doesn't exist returns the error text, yet the settings in memory take
// the face's word anyway.
TEST_F(PcSettingsOk, UnwritableFolderKeepsTheWordInMemory) {
  const auto ports = portsOf({2});
  comm::CommSettings settings;
  comm::loadCommSettings(settings, folder, ports);
  PcSettingsFace face = pcSettingsOnShow(settings.word, ports);
  chooseFormat(face, 1);
  EXPECT_EQ(pcSettingsOk(face, settings, folder / "missing"),
            "Data can not save !!! Disc full or protected.");
  EXPECT_EQ(settings.word, pcSettingsWord(face));
}

}  // namespace
}  // namespace velkor::portsetup
