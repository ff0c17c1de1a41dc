// The monitor's whole reply path on a simulated line: the link's byte handling and end-of-reply
// rules, the reply check, the poll decoding of every kind and model, the jobs' handling of the
// words they read, and the monitor screen, its trend and the parameter editor showing whatever
// was decoded, while the window selects, readdresses and raises jobs in between.
//
// Input: a setup byte (bit 0 RTU, bits 1..3 baud, bit 4 factory mode), four addresses, the
// slots to connect; then operations, each a byte and its operands. Every request the engine puts
// on the line is answered from the input (fuzz_peer.h); once it is used up, only silence.
#include <array>
#include <memory>
#include <vector>

#include "comm/line_settings.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_peer.h"
#include "monitor/menu_jobs.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "monitor/monitor_screen.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "params/param_editor.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace {

using namespace velkor;
using fuzz::check;
using monitor::Job;
using monitor::JobEnd;
using monitor::JobReport;

constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400};
constexpr int kMaxOperations = 400;
constexpr int kMaxEvents = 20'000;

// Every job must end exactly once, however its controller answers.
struct JobEnds {
  std::vector<int> ends;
  JobReport reportFor() {
    const std::size_t id = ends.size();
    ends.push_back(0);
    return {{}, [this, id](JobEnd, std::string_view) { ends[id] += 1; }};
  }
};

std::unique_ptr<Job> jobFrom(fuzz::FuzzInput& in, const monitor::MonitorState& state,
                             JobEnds& ends) {
  const int slot = state.SelectedSlot;
  switch (in.u8() % 9) {
    case 0: {
      const int reg = in.u16();
      const int value = in.u16();
      const std::uint8_t options = in.u8();
      return std::make_unique<monitor::WriteJob>(
          slot, reg, value,
          monitor::WriteJob::Options{.unlockFirst = (options & 1) != 0,
                                     .reidentify = (options & 2) != 0},
          ends.reportFor());
    }
    case 1:
      return std::make_unique<monitor::UploadJob>(slot, ends.reportFor());
    case 2: {
      const int model = in.flag() ? 6 : in.u8() % 3;
      return std::make_unique<monitor::RampSoakReadJob>(slot, model, ends.reportFor());
    }
    case 3:
      return std::make_unique<monitor::MenuReadAllJob>(slot, nullptr, ends.reportFor());
    case 4:
      return std::make_unique<monitor::MenuReadOneJob>(slot, in.u16() % 400, nullptr,
                                                       ends.reportFor());
    case 5: {
      monitor::MenuColumn levels{};
      monitor::MenuColumn hides{};
      for (auto& l : levels) l = in.u8() % 4;
      for (auto& h : hides) h = in.u8() % 3;
      return std::make_unique<monitor::MenuWriteAllJob>(slot, levels, hides, ends.reportFor());
    }
    case 6:
      return std::make_unique<monitor::MenuWriteOneJob>(
          slot, in.flag() ? monitor::kMenuLevelRegister : monitor::kMenuItemRegister, in.u16(),
          ends.reportFor());
    case 7: {
      std::vector<monitor::WriteStep> steps(in.u8() % 8);
      for (auto& step : steps) {
        const std::uint8_t flags = in.u8();
        step = {in.u16(), in.u16(), (flags & 1) != 0, (flags & 2) != 0};
      }
      const bool broadcast = in.flag();
      return std::make_unique<monitor::WriteSequenceJob>(slot, "download", std::move(steps),
                                                         broadcast, ends.reportFor());
    }
    default:
      return std::make_unique<monitor::UnlockJob>(slot, ends.reportFor());
  }
}

// The monitor window's listeners: the screen first, then the parameter editor, as the window
// feeds them.
class Screens : public monitor::MonitorScreen {
 public:
  explicit Screens(const monitor::MonitorState& state)
      : MonitorScreen(state), editor(state), m_monitor(state) {}

  void slotIdentified(int slot) override {
    MonitorScreen::slotIdentified(slot);
    if (slot == m_monitor.SelectedSlot) editor.arrange();
    applied();
  }
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words) override {
    MonitorScreen::pollReply(slot, kind, words);
    editor.pollReply(slot, kind, words);
    applied();
  }
  void selectionChanged(int previous) override {
    MonitorScreen::selectionChanged(previous);
    editor.security().selectionChanged();
    if (m_monitor.hasSelection()) editor.arrange();
    applied();
  }
  void panelFromStatus() override {
    MonitorScreen::panelFromStatus();
    editor.panelFromStatus();
    applied();
  }
  void hideFactoryControls() override {
    MonitorScreen::hideFactoryControls();
    editor.showFactoryControls(false);
    applied();
  }
  // What the window takes from both after each call.
  void applied() {
    flush();
    (void)editor.panel().takeTouched();
    editor.state().Menus = {};
  }

  params::ParamEditor editor;

 private:
  const monitor::MonitorState& m_monitor;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::uint8_t setup = in.u8();
  const comm::Framing framing = (setup & 1) ? comm::Framing::Rtu : comm::Framing::Ascii;

  comm::VirtualClock clock;
  fuzz::FuzzPeer peer(in, framing);
  comm::SimulatedSerialPort port(clock, &peer);
  monitor::MonitorState state;
  monitor::MonitorLinkBinding binding(port, clock);
  Screens screens(state);
  JobEnds ends;
  monitor::MonitorEngine engine(state, binding, screens);
  screens.editor.setEngine(&engine);
  monitor::ResetMonitor(state);
  screens.windowShown();
  binding.setEngine(&engine);
  comm::LineSettings line;
  line.device = "/dev/fuzz";
  line.baudRate = kBauds[(setup >> 1) % 5];
  binding.setLine({line, framing});
  engine.setFactoryMode((setup & 0x10) != 0);

  // The address boxes hold 1..247.
  std::array<int, monitor::kSlotCount> addresses{};
  for (int& a : addresses) a = 1 + in.u8() % 247;
  const std::uint8_t connect = in.u8();
  for (int s = 0; s < monitor::kSlotCount; ++s) {
    if (connect & (1 << s)) engine.toggleSlot(s, addresses);
  }

  int events = 0;
  // Runs until the next request went out, the line is quiet or the budget is spent.
  auto runToNextRequest = [&] {
    const std::size_t sent = port.written().size();
    while (port.written().size() == sent && events < kMaxEvents &&
           clock.runNext(clock.nowMs() + 60'000)) {
      ++events;
    }
  };

  for (int op = 0; op < kMaxOperations && !in.empty() && events < kMaxEvents; ++op) {
    const std::uint8_t code = in.u8();
    switch (code % 16) {
      case 10:
        engine.raise(jobFrom(in, state, ends));
        break;
      case 11:
        engine.toggleSlot(in.u8() % monitor::kSlotCount, addresses);
        break;
      case 12:
        engine.selectSlot(in.u8() % monitor::kSlotCount);
        break;
      case 13: {
        const int slot = in.u8() % monitor::kSlotCount;
        addresses[static_cast<std::size_t>(slot)] = 1 + in.u8() % 247;
        engine.changeAddress(slot, addresses);
        break;
      }
      case 14:
        switch (in.u8() % 6) {
          case 0:
            engine.readParametersAgain();
            break;
          case 1:
            engine.setFactoryMode(!state.FactoryMode);
            break;
          case 2:
            engine.clearCounters(in.u8() % monitor::kSlotCount);
            break;
          case 3:
            engine.setTrendViewShown(!state.TrendViewShown);
            if (state.TrendViewShown) screens.recordViewChosen();
            break;
          case 4:
            engine.restart();
            break;
          default:
            // A second of the trend, which samples every connected slot's PV.
            screens.trendTick();
            screens.applied();
            break;
        }
        break;
      case 15:
        if (in.flag()) {
          port.vanish();
        } else {
          engine.requestClose();
        }
        break;
      default:
        runToNextRequest();
        break;
    }
    check(state.ConnectedCount >= 0 && state.ConnectedCount <= monitor::kSlotCount,
          "connected count within the slots");
    check(!state.Parameters.holdsSet() || state.Parameters.dataSize == monitor::kSmallSetData ||
              state.Parameters.dataSize == monitor::kLargeSetData,
          "a parameter set of a known size");
  }
  // What is still on its way ends in silence.
  while (events < kMaxEvents && clock.runNext(clock.nowMs() + 60'000)) ++events;

  engine.stop();
  for (int count : ends.ends) check(count == 1, "every job ends exactly once");
  return 0;
}
