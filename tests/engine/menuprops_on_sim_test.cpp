// The menu property editor's rules on the monitor engine against simulated model code 6
// controllers: the requests of a single read and write, the whole-table read and write, and how a
// transfer ends with its controller.
#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "menuprops/menu_file.h"
#include "menuprops/menu_properties.h"
#include "sim/controller.h"
#include "support/engine_on_sim.h"
#include "support/scripted_dialogs.h"

namespace velkor::menuprops {
namespace {

using monitor::scenario::EngineOnSim;
using Transfer = MenuProperties::Transfer;

// One ASCII request as it went on the line.
struct Frame {
  // The address is not parsed, so equality and the expectations below compare function, register
  // and operand only.
  int function = 0;
  int reg = 0;
  int operand = 0;
  bool operator==(const Frame&) const = default;
};

// 0x112A selects an item and holds its attribute, 0x112B holds its level; writes carry the value
// in the top four bits above a twelve-bit item code.
bool isMenuRegister(int reg) {
  return reg == 0x112A || reg == 0x112B;
}

// The rules on the engine, with model code 6 controllers at addresses 1 and 2 (slots 0 and 1);
// only the first is connected unless asked.
class MenuOnSim : public EngineOnSim {
 public:
  // Both devices are added before any slot is connected, and 20 requests let polling run before a
  // test starts counting.
  explicit MenuOnSim(bool both = false) {
    first = &addDevice(1, 6);
    second = &addDevice(2, 6);
    rules.setEngine(&engine);
    if (both) {
      connect({0, 1});
    } else {
      connect({0});
    }
    runRequests(20);
  }

  // The ASCII frames written from request number `from` on, as text.
  std::vector<std::string> texts(std::size_t from = 0) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < port.written().size(); ++i) {
      const auto& bytes = port.written()[i].bytes;
      out.emplace_back(bytes.begin(), bytes.end());
    }
    return out;
  }
  // Parses the function at offset 3, the register at 5 and the operand at 9 as hex; frames under
  // 13 characters or not starting with ':' are skipped.
  std::vector<Frame> frames(std::size_t from = 0) const {
    std::vector<Frame> out;
    for (const std::string& text : texts(from)) {
      if (text.size() < 13 || text[0] != ':') continue;
      auto hex = [&](std::size_t at) { return std::stoi(text.substr(at, 4), nullptr, 16); };
      out.push_back({std::stoi(text.substr(3, 2), nullptr, 16), hex(5), hex(9)});
    }
    return out;
  }
  std::vector<Frame> menuFrames(std::size_t from = 0) const {
    std::vector<Frame> out;
    for (const Frame& f : frames(from)) {
      if (isMenuRegister(f.reg)) out.push_back(f);
    }
    return out;
  }

  // Idle needs both no menu transfer and no engine job, so a test also waits out jobs raised
  // outside a transfer.
  bool runUntilIdle() {
    return runUntil([&] { return rules.transfer() == Transfer::None && !engine.hasJobs(); });
  }

  // What a controller holds for an item, asked at its keys: (level, attribute).
  std::pair<int, int> heldBy(sim::Controller& c, int code) {
    // Calls the controller's handler directly, so these requests never reach the port and stay out
    // of written(). Item 305 is selected with 0x2000 | 0x131 = 0x2131, then each register is read;
    // a one-word reply body is five bytes with the word in bytes 3 and 4, and any other reply
    // gives -1.
    const auto address = static_cast<std::uint8_t>(c.address());
    c.handle({address, 6, 0x112A, static_cast<std::uint16_t>(0x2000 | code)}, clock.nowMs());
    auto word = [&](std::uint16_t reg) {
      const auto body = c.handle({address, 3, reg, 1}, clock.nowMs());
      return body && body->size() == 5 ? ((*body)[3] << 8 | (*body)[4]) : -1;
    };
    return {word(0x112B), word(0x112A)};
  }
  // Sets an item at the controller's keys.
  void setAt(sim::Controller& c, int code, int level, int hide) {
    // Also bypasses the port; level 2 for item 305 writes 2 << 12 | 305 = 0x2131 to 0x112B, the
    // same word the level test expects on the line.
    const auto address = static_cast<std::uint8_t>(c.address());
    c.handle({address, 6, 0x112B, static_cast<std::uint16_t>(level << 12 | code)}, clock.nowMs());
    c.handle({address, 6, 0x112A, static_cast<std::uint16_t>(hide << 12 | code)}, clock.nowMs());
  }

  const screen::ControlState& at(std::string_view name) const { return rules.states().get(name); }
  std::string cell(int row, int column) const {
    // The table is flat with ten columns per row, so cell(1, 2) is entry 12.
    return at("MenuTable").items->at(static_cast<std::size_t>(row * 10 + column));
  }

  velkor::testing::ScriptedDialogs dialogs;
  // Built after the engine base, so it can take the base's state; its engine is set in the
  // constructor body.
  MenuProperties rules{state, dialogs};
  sim::Controller* first = nullptr;
  sim::Controller* second = nullptr;
};

TEST(MenuOnSim, ReadingItem201SelectsItThenReadsItsLevelAndAttribute) {
  MenuOnSim e;
  e.setAt(*e.first, 201, 2, 0);
  e.rules.menuNumberEdited("201");
  const std::size_t from = e.requestsSent();
  e.rules.loadItem();
  ASSERT_TRUE(e.runUntil([&] { return e.at("MenuLevelBox").itemIndex == 2; }));
  EXPECT_EQ(e.at("MenuHideBox").itemIndex, 0);
  const std::vector<std::string> sent = e.texts(from);
  ASSERT_GE(sent.size(), 3u);
  // Item 201 is 0xC9, so it is selected with 0x20C9, then its level and attribute are each read as
  // one word.
  EXPECT_EQ(sent[0], ":0106112A20C9D5\r\n");
  EXPECT_EQ(sent[1], ":0103112B0001BF\r\n");
  EXPECT_EQ(sent[2], ":0103112A0001C0\r\n");
}

TEST(MenuOnSim, InitialSettingForItem305IsWrittenToTheLevelRegister) {
  MenuOnSim e;
  e.setAt(*e.first, 305, 0, 1);
  e.rules.menuNumberEdited("305");
  e.rules.loadItem();
  ASSERT_TRUE(e.runUntil([&] { return e.at("MenuLevelBox").itemIndex == 0; }));
  const std::size_t from = e.requestsSent();
  e.rules.chooseLevel(2);
  ASSERT_TRUE(e.runUntilIdle());
  const std::vector<std::string> sent = e.texts(from);
  ASSERT_FALSE(sent.empty());
  // The level write carries 2 << 12 | 0x131 = 0x2131; heldBy then shows the attribute set earlier
  // is kept.
  EXPECT_EQ(sent[0], ":0106112B21316B\r\n");
  EXPECT_EQ(e.heldBy(*e.first, 305), std::pair(2, 1));
  EXPECT_EQ(e.state.Slots[0].ErrorCount, 0);
}

TEST(MenuOnSim, ReadAllVisitsTheNinetyThreeCodesInOrderIntoTheTable) {
  MenuOnSim e;
  e.setAt(*e.first, 101, 2, 0);
  e.setAt(*e.first, 235, 0, 0);
  e.setAt(*e.first, 332, 1, 0);
  const std::size_t from = e.requestsSent();
  e.rules.readAll();
  ASSERT_TRUE(e.runUntilIdle());

  const std::vector<Frame> menu = e.menuFrames(from);
  // 26 + 35 + 32 = 93 codes, each selected and then read twice, gives 279 menu frames.
  ASSERT_EQ(menu.size(), 279u);
  std::vector<int> codes;
  for (int code = 101; code <= 126; ++code) codes.push_back(code);
  for (int code = 201; code <= 235; ++code) codes.push_back(code);
  for (int code = 301; code <= 332; ++code) codes.push_back(code);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(menu[3 * i], (Frame{6, 0x112A, 0x2000 | codes[i]})) << codes[i];
    EXPECT_EQ(menu[3 * i + 1], (Frame{3, 0x112B, 1})) << codes[i];
    EXPECT_EQ(menu[3 * i + 2], (Frame{3, 0x112A, 1})) << codes[i];
  }
  // Row 1 holds the first code of each group; item 101, set to level 2 and attribute 0, shows as
  // Initial setting and Hide, and items 235 and 332 land in rows 35 and 32 of columns 5 and 8.
  EXPECT_EQ(e.cell(1, 2), "Initial setting");
  EXPECT_EQ(e.cell(1, 3), "Hide");
  EXPECT_EQ(e.cell(2, 2), "Operation");
  EXPECT_EQ(e.cell(35, 5), "Operation");
  EXPECT_EQ(e.cell(34, 5), "Regulation");
  EXPECT_EQ(e.cell(32, 8), "Regulation");
  EXPECT_EQ(e.cell(31, 8), "Initial setting");
  EXPECT_EQ(e.cell(31, 9), "Show");
  EXPECT_EQ(e.state.Slots[0].ErrorCount, 0);
  EXPECT_EQ(e.at("UploadAllMenuBtn").enabled, true);
  EXPECT_EQ(e.at("MenuEditBox").visible, true);
}

TEST(MenuOnSim, WriteAllPutsALoadedFileIntoTheController) {
  MenuOnSim e;
  // A per-process folder keeps concurrent runs apart; it is removed once loadFile has read the
  // table.
  const auto folder =
      std::filesystem::temp_directory_path() / ("velkor-menu-engine-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  MenuTable table;
  for (std::size_t i = 0; i < 93; ++i) {
    // Levels cycle 1, 2, 0 and attributes 0, 1, so neighbouring items differ.
    table.levels[i] = static_cast<std::uint8_t>((i + 1) % 3);
    table.hides[i] = static_cast<std::uint8_t>(i % 2);
  }
  ASSERT_EQ(writeMenuFile(folder / "plant.m$s", table), "");
  e.dialogs.file = (folder / "plant.m$s").string();
  e.rules.loadFile();
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(e.dialogs.silent());

  const std::size_t from = e.requestsSent();
  e.rules.writeAll();
  ASSERT_TRUE(e.runUntilIdle());
  // Two writes per item for 93 items; the first is attribute 0 of item 101 (0x65) and the last is
  // level 0 of item 332 (0x14C), as (92 + 1) % 3 = 0.
  EXPECT_EQ(e.menuFrames(from).size(), 186u);
  EXPECT_EQ(e.menuFrames(from).front(), (Frame{6, 0x112A, 0x0065}));
  EXPECT_EQ(e.menuFrames(from).back(), (Frame{6, 0x112B, 0x014C}));  // level 0 of 332
  for (int i = 0; i < 93; ++i) {
    const int code = monitor::menuItemCode(i);
    EXPECT_EQ(e.heldBy(*e.first, code), std::pair((i + 1) % 3, i % 2)) << code;
  }
  EXPECT_EQ(e.state.Slots[0].ErrorCount, 0);
}

TEST(MenuOnSim, SingleWritesChosenDuringAReadAllAreAllSentInTurn) {
  MenuOnSim e;
  e.rules.readAll();
  e.runRequests(9);
  e.rules.menuNumberEdited("101");
  e.rules.loadItem();
  e.rules.chooseLevel(2);
  e.rules.chooseHide(0);
  e.rules.menuNumberEdited("102");
  e.rules.loadItem();
  e.rules.chooseLevel(1);
  ASSERT_TRUE(e.runUntilIdle());
  EXPECT_EQ(e.heldBy(*e.first, 101), std::pair(2, 0));
  EXPECT_EQ(e.heldBy(*e.first, 102), std::pair(1, 1));
  std::vector<Frame> writes;
  for (const Frame& f : e.menuFrames()) {
    // Selects are the 0x112A writes with 0x2 in the top bits; what is left are the three single
    // writes, expected in the order they were chosen.
    const bool select = f.reg == 0x112A && (f.operand & 0xF000) == 0x2000;
    if (f.function == 6 && !select) writes.push_back(f);
  }
  EXPECT_EQ(writes,
            (std::vector<Frame>{{6, 0x112B, 0x2065}, {6, 0x112A, 0x0065}, {6, 0x112B, 0x1066}}));
}

// What ends a transfer besides its last item.
enum class Event { Deselected, Readdressed, Dropped, MonitorReset };

TEST(MenuOnSim, ATransferEndsWithItsController) {
  struct Case {
    const char* what;
    Transfer transfer;
    Event event;
  };
  const Case cases[] = {
      {"read, deselected", Transfer::Reading, Event::Deselected},
      {"read, readdressed", Transfer::Reading, Event::Readdressed},
      {"read, dropped", Transfer::Reading, Event::Dropped},
      {"read, monitor reset", Transfer::Reading, Event::MonitorReset},
      {"write, deselected", Transfer::Writing, Event::Deselected},
      {"write, readdressed", Transfer::Writing, Event::Readdressed},
      {"write, dropped", Transfer::Writing, Event::Dropped},
      {"write, monitor reset", Transfer::Writing, Event::MonitorReset},
  };
  for (const Case& c : cases) {
    // Each case starts on a fresh harness with both slots connected, so slot 1 is still there to
    // be polled once slot 0's transfer ends.
    MenuOnSim e(true);
    ASSERT_EQ(e.state.SelectedSlot, 0) << c.what;
    // Write cases read the whole table first and start the write-all from it.
    if (c.transfer == Transfer::Writing) {
      e.rules.readAll();
      ASSERT_TRUE(e.runUntilIdle()) << c.what;
      e.rules.writeAll();
    } else {
      e.rules.readAll();
    }
    ASSERT_EQ(e.rules.transfer(), c.transfer) << c.what;
    ASSERT_EQ(e.at("MenuBar").visible, true) << c.what;
    e.runRequests(30);
    switch (c.event) {
      case Event::Deselected:
        e.engine.selectSlot(1);
        break;
      case Event::Readdressed:
        // No device is added at address 3, so slot 0 now points at no controller.
        e.addresses[0] = 3;
        e.engine.changeAddress(0, e.addresses);
        break;
      case Event::Dropped:
        // Unplugs the controller at address 1, which is slot 0, and waits until the engine marks
        // it disconnected.
        e.simLine.setPlugged(1, false);
        ASSERT_TRUE(e.runUntil([&] { return !e.state.Slots[0].Connected; })) << c.what;
        break;
      case Event::MonitorReset:
        e.engine.reset();
        break;
    }
    EXPECT_EQ(e.rules.transfer(), Transfer::None) << c.what;
    EXPECT_EQ(e.at("MenuBar").visible, false) << c.what;
    EXPECT_EQ(e.at("MenuBarLabel").visible, false) << c.what;
    EXPECT_EQ(e.at("LoadAllMenuInfoBtn").enabled, true) << c.what;
    EXPECT_EQ(e.at("MReadFBtn").enabled, true) << c.what;
    EXPECT_FALSE(e.engine.hasJobs()) << c.what;
    // Polling goes on where a controller is left, without another menu request.
    if (c.event != Event::MonitorReset) {
      const std::size_t after = e.requestsSent();
      e.runRequests(40);
      EXPECT_EQ(e.requestsSent(), after + 40) << c.what;
      EXPECT_TRUE(e.menuFrames(after).empty()) << c.what;
    }
  }
}

TEST(MenuOnSim, ATransferIsRefusedWithNoControllerConnected) {
  MenuOnSim e;
  // Toggling the connected slot 0 leaves no controller connected, as the assert checks.
  e.engine.toggleSlot(0, e.addresses);
  ASSERT_EQ(e.state.ConnectedCount, 0);
  e.rules.readAll();
  EXPECT_EQ(e.rules.transfer(), Transfer::None);
  EXPECT_FALSE(e.engine.hasJobs());
  EXPECT_EQ(e.at("MenuBar").visible, false);
}

TEST(MenuOnSim, AControllerThatRefusesEndsTheReadAndTheButtonsComeBack) {
  MenuOnSim e;
  // With writes refused the selects fail, so the table stays empty and UploadAllMenuBtn stays
  // disabled, unlike after a full read.
  e.first->frontPanelEdit(0x4726, 0);  // "Com. Write" off at the keys: writes are refused
  e.runRequests(20);
  e.rules.readAll();
  ASSERT_TRUE(e.runUntilIdle());
  EXPECT_EQ(e.at("MenuBar").visible, false);
  EXPECT_EQ(e.at("LoadAllMenuInfoBtn").enabled, true);
  EXPECT_EQ(e.at("UploadAllMenuBtn").enabled, false);
  EXPECT_EQ(e.cell(1, 2), "");
  EXPECT_TRUE(e.state.Slots[0].Connected);
}

}  // namespace
}  // namespace velkor::menuprops
