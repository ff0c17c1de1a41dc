#pragma once

// One monitor record with connected slots of chosen model codes and a parameter editor on it,
// fed reply words as the engine would hand them on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <vector>

#include "monitor/poll_decoder.h"
#include "monitor/write_jobs.h"
#include "params/param_editor.h"

namespace velkor::params::testing {

// The engine's commands as the editor sees them, on the fixture's monitor record: jobs are kept
// instead of sent.
class RaisedJobs : public monitor::MonitorCommands {
 public:
  explicit RaisedJobs(monitor::MonitorState& monitor) : m_monitor(monitor) {}
  bool raise(std::unique_ptr<monitor::Job> job) override {
    jobs.push_back(std::move(job));
    return true;
  }
  void readParametersAgain() override { m_monitor.RefreshParameters = true; }
  void showDecimals(int code) override { m_monitor.selected().DecimalCode = code; }
  void setFactoryMode(bool on) override { m_monitor.FactoryMode = on; }
  void clearCounters(int) override {}
  void setTrendViewShown(bool shown) override { m_monitor.TrendViewShown = shown; }
  void takeParameterSet(const monitor::ParameterSet& set) override { m_monitor.Parameters = set; }
  std::vector<std::unique_ptr<monitor::Job>> jobs;

 private:
  monitor::MonitorState& m_monitor;
};

class EditorFixture {
 public:
  explicit EditorFixture(int model, int securityLevel = 8) : editor(monitor) {
    addSlot(0, model, securityLevel);
    monitor.SelectedSlot = 0;
    editor.setEngine(&raised);
  }
  // The editor refers to this monitor record: the pair is never copied or moved.
  EditorFixture(const EditorFixture&) = delete;
  EditorFixture& operator=(const EditorFixture&) = delete;

  void addSlot(int slot, int model, int securityLevel = 8) {
    monitor::Slot& s = monitor.Slots[slot];
    s.Connected = true;
    s.FamilyTag = 65 + model;
    s.SecurityLevel = securityLevel;
  }

  void select(int slot) {
    monitor.SelectedSlot = slot;
    editor.arrange();
  }

  // The words of one reply; missing ones are 0, up to the count the request asks for.
  void reply(int kind, std::map<int, int> words = {}, int slot = -1) {
    if (slot < 0) slot = monitor.SelectedSlot;
    const auto pollKind = static_cast<monitor::Kind>(kind);
    const int count = monitor::expectedWords(monitor, slot, pollKind);
    std::vector<int> w(static_cast<std::size_t>(count), 0);
    for (const auto& [index, value] : words) w.at(static_cast<std::size_t>(index)) = value;
    monitor.PolledSlot = slot;
    // As the engine does: decoded once into the monitor's record, then shown.
    monitor::decodePollReply(monitor, slot, pollKind, w);
    editor.pollReply(slot, pollKind, w);
  }

  // A whole block read of the selected controller, kinds in the order the engine sends them;
  // words given per kind, everything else 0.
  void readBlock(std::map<int, std::map<int, int>> words = {}) {
    const int model = monitor.selected().modelCode();
    std::vector<int> kinds{15, 16, 17, 18, 19};
    if (model == 1) kinds.push_back(24);
    if (model == 6) {
      for (int k = 20; k <= 36; ++k) kinds.push_back(k);
    }
    for (int kind : kinds) reply(kind, words[kind]);
  }

  const ControlState& at(std::string_view name) const { return editor.panel().at(name); }
  const ParameterBlock& block() const { return monitor.Block; }
  monitor::Slot& slot(int i = 0) { return monitor.Slots[static_cast<std::size_t>(i)]; }

  // The last write the editor raised, or null.
  const monitor::WriteJob* write() const {
    if (raised.jobs.empty()) return nullptr;
    return dynamic_cast<const monitor::WriteJob*>(raised.jobs.back().get());
  }
  bool writeRaised() const { return write() != nullptr; }
  int writeRegister() const { return write() ? write()->reg() : -1; }
  int writeValue() const { return write() ? write()->value() : -1; }
  bool unlockFirst() const { return write() && write()->options().unlockFirst; }

  monitor::MonitorState monitor;
  RaisedJobs raised{monitor};
  ParamEditor editor;
};

}  // namespace velkor::params::testing
