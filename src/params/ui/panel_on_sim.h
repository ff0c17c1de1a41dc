#pragma once

// The parameter panel in a bare window on the real monitor engine, its link on a simulated port
// and virtual clock, and one simulated controller at address 1 at the far end. Used by the panel's
// window tests and its screenshots.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "comm/dialogs.h"
#include "comm/simulated_serial_port.h"
#include "comm/virtual_clock.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_link_binding.h"
#include "params/param_editor.h"
#include "params/ui/parameter_feed.h"
#include "params/ui/parameter_panel.h"
#include "sim/sim_line.h"

namespace velkor::ui {

// What the engine told the window besides the parameters.
struct PanelRigObserver : monitor::MonitorObserver {
  void pollReply(int, int kind, std::span<const int>) override { kinds.push_back(kind); }
  void errorMessage(std::string_view text) override { messages.emplace_back(text); }
  std::vector<int> kinds;
  std::vector<std::string> messages;
};

// One function 6 request as it went on the line.
struct LineWrite {
  int reg = 0;
  int value = 0;
};

class PanelOnSim {
 public:
  PanelOnSim(int model, comm::Dialogs& dialogs, int securityLevel = 8)
      : simLine(sim::SimLine::Options{.seed = 1, .pace = true}),
        port(clock, &simLine),
        binding(port, clock),
        editor(state),
        feed(seen),
        engine(state, binding, feed) {
    monitor::ResetMonitor(state);
    binding.setEngine(&engine);
    monitor::MonitorLinkBinding::Line line;
    line.settings.device = "sim";
    binding.setLine(line);

    sim::DeviceConfig config;
    config.address = 1;
    config.model = model;
    config.securityLevel = securityLevel;
    config.link.line = line.settings;
    config.latencyMs = 3;
    controller = &simLine.addDevice(config);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* status = new QHBoxLayout;
    // The monitor window's status row holds these two; the panel finds them by name.
    auto* firmware = new QLabel(QStringLiteral("Firmware Version"), &window);
    firmware->setObjectName(QStringLiteral("FWVersion"));
    firmware->setFrameShape(QFrame::Panel);
    firmware->setMinimumWidth(160);
    errorLabel = new QLabel(&window);
    errorLabel->setObjectName(QStringLiteral("ErrMessage"));
    status->addWidget(firmware);
    status->addWidget(errorLabel, 1);
    layout->addLayout(status);
    panel = new ParameterPanel(editor, engine, dialogs, &window);
    layout->addWidget(panel);
    QObject::connect(panel, &ParameterPanel::errorMessage, errorLabel, &QLabel::setText);
    feed.attach(panel);
  }

  ~PanelOnSim() {
    feed.attach(nullptr);
    engine.stop();
  }
  PanelOnSim(const PanelOnSim&) = delete;
  PanelOnSim& operator=(const PanelOnSim&) = delete;

  // Runs the line until the condition holds or limitMs of virtual time have passed.
  bool runUntil(const std::function<bool()>& done, std::int64_t limitMs = 60'000) {
    const std::int64_t limit = clock.nowMs() + limitMs;
    while (!done()) {
      if (!clock.runNext(limit)) return done();
    }
    return true;
  }

  // Connects the controller and waits for the panel to be shown after its first block read.
  bool connectAndRead() {
    engine.toggleSlot(0, {1, 2, 3, 4});
    return runUntil([this] { return editor.panel().at("ParaPL").visible; });
  }

  // Waits until the write job has gone out, the controller has answered it and the parameter
  // block has been read again to its last kind.
  bool runUntilReRead() {
    std::optional<std::size_t> echoed;
    return runUntil([&] {
      if (!echoed) {
        if (state.WritePending || state.UnlockPending) return false;
        echoed = seen.kinds.size();
      }
      // A block read that was under way when the write went out ends first: wait for a whole
      // new one.
      bool started = false;
      for (std::size_t i = *echoed; i < seen.kinds.size(); ++i) {
        started = started || seen.kinds[i] == 15;
        if (started && seen.kinds[i] == lastBlockKind()) return true;
      }
      return false;
    });
  }

  // The last kind of the parameter block the selected controller's model code reads.
  int lastBlockKind() const {
    switch (state.selected().modelCode()) {
      case 6:
        return 36;
      case 1:
        return 24;
      default:
        return 19;
    }
  }

  // The function 6 requests on the line so far (ASCII frames).
  std::vector<LineWrite> writes() const {
    std::vector<LineWrite> out;
    for (const auto& w : port.written()) {
      const std::string text(w.bytes.begin(), w.bytes.end());
      if (text.size() < 13 || text[0] != ':' || text.substr(3, 2) != "06") continue;
      out.push_back(
          {std::stoi(text.substr(5, 4), nullptr, 16), std::stoi(text.substr(9, 4), nullptr, 16)});
    }
    return out;
  }

  int reg(int r) const { return controller->registers().get(static_cast<std::uint16_t>(r)); }

  comm::VirtualClock clock;
  sim::SimLine simLine;
  comm::SimulatedSerialPort port;
  monitor::MonitorState state;
  monitor::MonitorLinkBinding binding;
  params::ParamEditor editor;
  PanelRigObserver seen;
  ParameterFeed feed;
  monitor::MonitorEngine engine;
  sim::Controller* controller = nullptr;
  QWidget window;
  QLabel* errorLabel = nullptr;
  ParameterPanel* panel = nullptr;
};

}  // namespace velkor::ui
