// The parameter editor on the monitor engine against simulated controllers: the block read of
// each model code fills the panel, and an edit goes out, is echoed and comes back from the
// controller.
#include <gtest/gtest.h>

#include <memory>

#include "monitor/slot_display.h"
#include "monitor_harness.h"
#include "params/param_editor.h"
#include "sim/controller.h"

namespace velkor::params {
namespace {

// The window's part: the editor hears every poll reply, arranges the panel once the selected
// controller is identified and builds the panel of a locked model code 2 controller.
class EditorObserver : public monitor::testing::RecordingObserver {
 public:
  explicit EditorObserver(ParamEditor& editor, const monitor::MonitorState& state)
      : m_editor(editor), m_state(state) {}
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words) override {
    RecordingObserver::pollReply(slot, kind, words);
    m_editor.pollReply(slot, kind, words);
  }
  void slotIdentified(int slot) override {
    if (slot == m_state.SelectedSlot) m_editor.arrange();
  }
  void panelFromStatus() override { m_editor.panelFromStatus(); }

 private:
  ParamEditor& m_editor;
  const monitor::MonitorState& m_state;
};

// A monitor engine on a recording line answered by one simulated controller at address 1, with
// the parameter editor on it as the window wires it.
class EngineWithEditor {
 public:
  explicit EngineWithEditor(int model, int securityLevel = 8)
      : editor(state), observer(editor, state), engine(state, line, observer) {
    monitor::ResetMonitor(state);
    editor.setEngine(&engine);
    sim::DeviceConfig config;
    config.address = 1;
    config.model = model;
    config.securityLevel = securityLevel;
    controller = std::make_unique<sim::Controller>(config, 1);
  }

  const comm::Request& last() const { return line.sent.back().request; }

  // One transaction: the controller answers the request on the line, or stays silent.
  void answer() {
    const comm::Request r = last();
    now += 50;
    const auto body = controller->handle({r.address, r.function, r.reg, r.operand}, now);
    if (body && !body->empty()) {
      engine.onReplyComplete(monitor::testing::withCrc(*body));
    } else {
      engine.onTimeout();
    }
  }

  // Connects slot 0 and runs until the panel is first shown; the transactions it took.
  int connectUntilPanelShown() {
    engine.toggleSlot(0, {1, 2, 3, 4});
    int transactions = 0;
    while (!state.ParameterPanelShown && transactions < 500 && state.AwaitingReply) {
      answer();
      ++transactions;
    }
    return transactions;
  }

  // Runs until the write job has gone out and the block has been read again after it.
  void runUntilWrittenAndReRead() {
    for (int i = 0; i < 500 && state.AwaitingReply; ++i) {
      const bool wrote = last().function == comm::kWriteSingle;
      const bool blockEnd = writes > 0 && last().function == comm::kReadHolding &&
                            state.PollKind == monitor::Kind::BlockEnd;
      answer();
      if (wrote) writes += 1;
      if (blockEnd) return;
    }
  }

  std::string sv() const { return editor.panel().text("SV"); }
  int reg(int r) const { return controller->registers().get(static_cast<std::uint16_t>(r)); }

  monitor::MonitorState state;
  monitor::testing::RecordingLine line;
  ParamEditor editor;
  EditorObserver observer;
  monitor::MonitorEngine engine;
  std::unique_ptr<sim::Controller> controller;
  std::int64_t now = 0;
  int writes = 0;
};

TEST(EngineWithEditor, BlockReadFillsThePanelOfEachModelCode) {
  struct Case {
    int model;
    const char* input;
    const char* comWrite;
  };
  const Case cases[] = {{0, "InputA", "ComWrite"},
                        {1, "InputB", "ComWrite"},
                        {2, "InputB", nullptr},
                        {6, "InputG", "ComWriteX"}};
  for (const auto& c : cases) {
    EngineWithEditor e(c.model);
    const int transactions = e.connectUntilPanelShown();
    ASSERT_TRUE(e.state.ParameterPanelShown) << c.model;
    const ControlState& input = e.editor.panel().at(c.input);
    EXPECT_EQ(input.front, true) << c.model;
    EXPECT_GE(input.itemIndex.valueOr(-1), 0) << c.model;
    if (c.comWrite) {
      EXPECT_EQ(e.editor.panel().at(c.comWrite).itemIndex, 1) << c.model;
    }
    EXPECT_EQ(e.editor.panel().at("TempBox").enabled, true) << c.model;
    // The simulated controllers start at SV 1000 with one decimal.
    EXPECT_EQ(e.sv(), "100.0") << c.model;
    EXPECT_TRUE(e.editor.panel().unknownNames().empty());
    // Identification, the status cycle and the block read of one controller.
    EXPECT_LT(transactions, 60) << c.model;
  }
}

TEST(EngineWithEditor, LockedModelTwoShowsNotAvailable) {
  EngineWithEditor e(2, 2);
  e.connectUntilPanelShown();
  ASSERT_TRUE(e.state.ParameterPanelShown);
  EXPECT_EQ(e.editor.panel().at("Pb").text, "N/A");
  EXPECT_EQ(e.editor.panel().at("SV").enabled, true);
  EXPECT_EQ(e.editor.panel().at("LockStatus").itemIndex, 2);
}

TEST(EngineWithEditor, TypedSetValueIsWrittenAndReadBack) {
  for (int model : {0, 1, 6}) {
    EngineWithEditor e(model);
    e.connectUntilPanelShown();
    const WriteResult r = e.editor.commitEdit("SV", "50");
    ASSERT_EQ(r.outcome, WriteOutcome::Written) << model;
    e.runUntilWrittenAndReRead();
    EXPECT_EQ(e.writes, 1) << model;
    EXPECT_EQ(e.reg(0x4701), 500) << model;
    EXPECT_EQ(e.sv(), "50.0") << model;
  }
}

TEST(EngineWithEditor, ControllerClampsAndTheBoxShowsItsValue) {
  EngineWithEditor e(1);
  e.connectUntilPanelShown();
  e.editor.commitEdit("SV", "3000");
  e.runUntilWrittenAndReRead();
  // Beyond the range high limit (400.0): the controller keeps its limit, and the box shows it.
  EXPECT_EQ(e.reg(0x4701), 4000);
  EXPECT_EQ(e.sv(), "400.0");
}

TEST(EngineWithEditor, ComWriteSwitchedOffGreysThePanel) {
  EngineWithEditor e(1);
  e.connectUntilPanelShown();
  EXPECT_EQ(e.editor.commitListChoice("ComWrite", 0).outcome, WriteOutcome::Written);
  e.runUntilWrittenAndReRead();
  EXPECT_EQ(e.editor.panel().at("ComWrite").itemIndex, 0);
  EXPECT_EQ(e.editor.panel().at("TempBox").enabled, false);
  EXPECT_EQ(e.editor.panel().at("ComWrite").enabled, true);
  EXPECT_EQ(e.editor.commitEdit("SV", "20").outcome, WriteOutcome::Refused);
}

}  // namespace
}  // namespace velkor::params
