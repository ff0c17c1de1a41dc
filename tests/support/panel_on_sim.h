#pragma once

// The parameter panel in a bare window on the monitor engine rig: the real engine, its link on a
// simulated port and virtual clock, and one simulated controller at address 1 at the far end.
// Used by the panel's window tests and its screenshots.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comm/dialogs.h"
#include "params/param_editor.h"
#include "params/ui/parameter_feed.h"
#include "params/ui/parameter_panel.h"
#include "support/engine_on_sim.h"

namespace velkor::ui {

// One function 6 request as it went on the line.
struct LineWrite {
  int reg = 0;
  int value = 0;
};

// The feed is made before the engine that reports to it; everything it hears goes on to `seen`.
struct PanelFeedFirst {
  PanelFeedFirst() : feed(seen) {}
  monitor::scenario::Observed seen;
  ParameterFeed feed;
};

// The engine reports to the panel's feed, so the rig's `observed` hears nothing: `seen` does.
class PanelOnSim : public PanelFeedFirst, public monitor::scenario::EngineOnSim {
 public:
  PanelOnSim(int model, comm::Dialogs& dialogs, int securityLevel = 8)
      : EngineOnSim(Options{.pace = true}, &feed), editor(state) {
    sim::DeviceConfig config = device(1, model);
    config.securityLevel = securityLevel;
    config.latencyMs = 3;
    controller = &addDevice(config);
    editor.setEngine(&engine);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* status = new QHBoxLayout;
    // The monitor window's status row shows the panel's messages here.
    errorLabel = new QLabel(&window);
    errorLabel->setObjectName(QStringLiteral("ErrMessage"));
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

  // Connects the controller and waits for the panel to be shown after its first block read.
  bool connectAndRead() {
    engine.toggleSlot(0, {1, 2, 3, 4});
    return runUntil([this] { return state.ParameterPanelShown; });
  }

  // Waits until the write job has gone out, the controller has answered it and the parameter
  // block has been read again to its last kind.
  bool runUntilReRead() {
    std::optional<std::size_t> echoed;
    return runUntil([&] {
      if (!echoed) {
        if (engine.hasJobs()) return false;
        echoed = seen.polls.size();
      }
      // A block read that was under way when the write went out ends first: wait for a whole
      // new one.
      bool started = false;
      for (std::size_t i = *echoed; i < seen.polls.size(); ++i) {
        started = started || seen.polls[i].kind == 15;
        if (started && seen.polls[i].kind == lastBlockKind()) return true;
      }
      return false;
    });
  }

  // Waits until a whole status cycle has been polled after this call (its first kind answered
  // twice): whatever the panel asked for before has gone on the line by then, as jobs go before
  // polls.
  bool runUntilStatusCycle() {
    const std::size_t from = seen.polls.size();
    return runUntil([&] {
      int starts = 0;
      for (std::size_t i = from; i < seen.polls.size(); ++i) starts += seen.polls[i].kind == 2;
      return starts >= 2;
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

  params::ParamEditor editor;
  sim::Controller* controller = nullptr;
  QWidget window;
  QLabel* errorLabel = nullptr;
  ParameterPanel* panel = nullptr;
};

}  // namespace velkor::ui
