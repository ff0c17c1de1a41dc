/*
 * Tests the packed settings word: decoding it into COM number, baud, data bits, parity, stop bits
 * and framing, encoding a dialog choice back into it, and the default word for the lowest present
 * port. A fixture with a fresh temporary folder drives loading and saving of the settings file.
 * Those tests cover unreadable contents, a read-only folder and a temporary file linked to
 * /dev/full. The last test checks which line commands each port owner allows, and that the refusal
 * text is empty exactly when a command is allowed.
 */
#include "comm/comm_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "comm/port_owner.h"

namespace velkor::comm {
namespace {

namespace fs = std::filesystem;

TEST(CommSettingsWord, Decodes) {
  struct Case {
    int word;
    int com, baud, data, parity, stop;
    bool rtu;
  };
  // The high byte is the COM number. In the low byte the baud index counts in 16s and the parity
  // index in 4s, so 0x124 is COM1 with baud index 2 (9600) and parity index 1.
  const Case cases[] = {
      {0x124, 1, 9600, 7, 1, 1, false},
      {0x2C7, 2, 38400, 8, 1, 2, true},
      {0xC02, 12, 2400, 8, 0, 1, false},
      {0x138, 1, 19200, 7, 2, 1, false},
  };
  for (const auto& c : cases) {
    CommSettings s;
    s.word = c.word;
    decodeCommSettings(s);
    EXPECT_EQ(s.comNumber, c.com) << std::hex << c.word;
    EXPECT_EQ(s.baudRate, c.baud) << std::hex << c.word;
    EXPECT_EQ(s.dataBits, c.data) << std::hex << c.word;
    EXPECT_EQ(s.parityIndex, c.parity) << std::hex << c.word;
    EXPECT_EQ(s.stopBits, c.stop) << std::hex << c.word;
    EXPECT_EQ(s.rtu, c.rtu) << std::hex << c.word;
  }
}

TEST(CommSettingsWord, UnusedIndicesKeepTheDecodedValue) {
  CommSettings s;
  s.word = 0x2C7;  // 38400, even
  decodeCommSettings(s);
  // Baud index 6 and parity index 3 have no value, so decoding keeps the earlier 38400 and parity
  // index 1.
  s.word = 256 + 16 * 6 + 4 * 3;  // baud index 6, parity index 3
  decodeCommSettings(s);
  EXPECT_EQ(s.baudRate, 38400);
  EXPECT_EQ(s.parityIndex, 1);
  EXPECT_EQ(s.dataBits, 7);  // the rest follows the new word
  EXPECT_FALSE(s.rtu);
}

TEST(CommSettingsWord, EncodesTheDialogChoice) {
  CommSettingsChoice c{.comNumber = 2,
                       .baudIndex = 4,
                       .parityIndex = 1,
                       .dataIndex = 1,
                       .stopIndex = 1,
                       .formatIndex = 1};
  // Baud index 4 times 16 plus parity index 1 times 4 makes 0x44 of the low byte 0xC7.
  // choiceOfWord must give back indices that encode to the same word.
  EXPECT_EQ(encodeCommSettings(c), 0x2C7);
  const CommSettingsChoice back = choiceOfWord(0x2C7);
  EXPECT_EQ(encodeCommSettings(back), 0x2C7);
}

TEST(CommSettingsWord, DefaultNamesTheLowestPort) {
  PortPresence ports;
  // With no port marked the default word is COM13 with the low byte 36, the same setting that
  // 0x124 decodes to.
  EXPECT_EQ(defaultCommWord(ports), 13 * 256 + 36);
  ports.mark(0);  // COM0 never exists
  ports.mark(5);
  ports.mark(3);
  // Marking 0 has no effect, and the lowest of 3 and 5 wins whatever the order of marking.
  EXPECT_EQ(defaultCommWord(ports), 3 * 256 + 36);
  EXPECT_FALSE(ports.present(0));
}

class SettingsFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place and creates a unique folder; COM2 is marked, so the
    // default word is 2*256+36 = 548.
    char pattern[] = "/tmp/settings-XXXXXX";
    m_folder = mkdtemp(pattern);
    m_ports.mark(2);
  }
  void TearDown() override {
    // Write permission comes back first because one test leaves the folder read-only, which would
    // stop remove_all.
    chmod(m_folder.c_str(), 0700);
    fs::remove_all(m_folder);
  }
  void writeFile(const std::string& content) {
    std::ofstream(m_folder / kSettingsFileName) << content;
  }
  std::string readFile() const {
    std::ifstream in(m_folder / kSettingsFileName);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path m_folder;
  PortPresence m_ports;
};

TEST_F(SettingsFile, LoadReadsTheWordOrFallsBackToTheDefault) {
  CommSettings s;
  // Without a file, load returns false and falls back to 548, the default for COM2.
  EXPECT_FALSE(loadCommSettings(s, m_folder, m_ports));
  EXPECT_EQ(s.word, 2 * 256 + 36);
  EXPECT_FALSE(s.readFromFile);
  EXPECT_EQ(s.comNumber, 2);

  // The file holds the word as decimal text: 711 is 0x2C7, which is COM2 at 38400 with RTU.
  writeFile("711");  // 0x2C7
  EXPECT_TRUE(loadCommSettings(s, m_folder, m_ports));
  EXPECT_TRUE(s.readFromFile);
  EXPECT_EQ(s.baudRate, 38400);
  EXPECT_TRUE(s.rtu);

  // A file that is not a number is treated as missing, not as a word of garbage.
  for (const char* bad : {"", "COM1", "99999999999999999999"}) {
    writeFile(bad);
    EXPECT_FALSE(loadCommSettings(s, m_folder, m_ports)) << bad;
    EXPECT_EQ(s.word, 2 * 256 + 36) << bad;
  }
}

TEST_F(SettingsFile, SaveRule) {
  CommSettings s;
  loadCommSettings(s, m_folder, m_ports);
  // Not read from file: written even though the word is unchanged.
  EXPECT_EQ(saveCommSettings(s, s.word, m_folder), SaveOutcome::Written);
  // The word is saved as decimal text, here 548.
  EXPECT_EQ(readFile(), "548");

  loadCommSettings(s, m_folder, m_ports);
  // After a load from the file, the same word is not written again.
  EXPECT_EQ(saveCommSettings(s, 548, m_folder), SaveOutcome::Unchanged);
  EXPECT_EQ(saveCommSettings(s, 0x2C7, m_folder), SaveOutcome::Written);
  EXPECT_EQ(readFile(), "711");
  // The temporary file the save uses is gone once the save succeeds.
  EXPECT_FALSE(fs::exists(m_folder / "SETDT.$$$.tmp"));
}

TEST_F(SettingsFile, UnwritableFolderKeepsTheWordAndTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  writeFile("548");
  CommSettings s;
  loadCommSettings(s, m_folder, m_ports);
  // Mode 0500 takes away write permission, so no temporary file can be created beside the old
  // file.
  chmod(m_folder.c_str(), 0500);
  EXPECT_EQ(saveCommSettings(s, 0x2C7, m_folder), SaveOutcome::Failed);
  // The new word is kept in memory even though the save failed.
  EXPECT_EQ(s.word, 0x2C7);
  EXPECT_EQ(readFile(), "548");
}

TEST_F(SettingsFile, FullDiscKeepsTheWordAndTheOldFile) {
  writeFile("548");
  CommSettings s;
  loadCommSettings(s, m_folder, m_ports);
  // The save goes through a temporary file beside the old one; make that a full disc.
  fs::create_symlink("/dev/full", m_folder / "SETDT.$$$.tmp");
  EXPECT_EQ(saveCommSettings(s, 0x2C7, m_folder), SaveOutcome::Failed);
  EXPECT_EQ(s.word, 0x2C7);
  EXPECT_TRUE(s.unsaved);
  EXPECT_EQ(readFile(), "548");

  // The word in memory is not the file's: OK with the same word tries again, and once the disc
  // takes it the word is an ordinary saved one.
  fs::create_symlink("/dev/full", m_folder / "SETDT.$$$.tmp");
  EXPECT_EQ(saveCommSettings(s, 0x2C7, m_folder), SaveOutcome::Failed);
  EXPECT_EQ(readFile(), "548");
  fs::remove(m_folder / "SETDT.$$$.tmp");
  // With the link gone, the retry writes the file, and the word counts as read from the file
  // again.
  EXPECT_EQ(saveCommSettings(s, 0x2C7, m_folder), SaveOutcome::Written);
  EXPECT_EQ(readFile(), "711");
  EXPECT_FALSE(s.unsaved);
  EXPECT_TRUE(s.readFromFile);
}

TEST(SettingsFileErrors, MissingFolderFails) {
  CommSettings s;
  // A folder that does not exist makes the save fail, but the word is still taken.
  EXPECT_EQ(saveCommSettings(s, 0x124, "/nonexistent/folder/for/settings"), SaveOutcome::Failed);
  EXPECT_EQ(s.word, 0x124);
}

TEST(PortOwnerRule, Table) {
  using C = LineCommand;
  using O = PortOwner;
  struct Case {
    C command;
    O owner;
    bool allowed;
  };
  // PC port settings run only with no owner. Monitor runs with no owner or Monitor, Recorder with
  // Recorder, and device protocol with PortSetup. The other owners listed refuse.
  const Case cases[] = {
      {C::PcPortSettings, O::None, true},       {C::PcPortSettings, O::Monitor, false},
      {C::PcPortSettings, O::PortSetup, false}, {C::Monitor, O::None, true},
      {C::Monitor, O::Monitor, true},           {C::Monitor, O::Recorder, false},
      {C::Recorder, O::Recorder, true},         {C::Recorder, O::Monitor, false},
      {C::DeviceProtocol, O::PortSetup, true},  {C::DeviceProtocol, O::Recorder, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lineCommandAllowed(c.command, c.owner), c.allowed)
        << int(c.command) << " " << int(c.owner);
    // The refusal text is empty exactly when the command is allowed.
    EXPECT_EQ(lineCommandRefusal(c.command, c.owner).empty(), c.allowed);
  }
  EXPECT_EQ(lineCommandRefusal(C::Monitor, O::Recorder), "COM Port In Use !!!");
}

}  // namespace
}  // namespace velkor::comm
