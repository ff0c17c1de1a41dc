#pragma once

#include <vector>

#include "monitor/job.h"

namespace velkor::monitor {

// Registers of the factory unlock write; its value is kFactoryUnlockCode.
inline constexpr int kUnlockRegisterModel0 = 0x471B;
inline constexpr int kUnlockRegister = 0x472A;
int unlockRegister(int modelCode);
// The factory unlock write for the controller in slot.
JobRequest unlockRequest(const MonitorState& state, int slot);

// The factory unlock alone, raised by the polling loop before the factory kinds.
class UnlockJob : public Job {
 public:
  explicit UnlockJob(int slot, JobReport report = {}) : Job(slot, std::move(report)) {}
  std::string_view name() const override { return "unlock"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;
};

// One register write, with the factory unlock first where the register needs it. A good echo
// reads the parameter block again, so the screens show what the controller holds.
class WriteJob : public Job {
 public:
  struct Options {
    bool unlockFirst = false;
    bool reidentify = false;  // model code 2: identify the controller again afterwards
  };
  WriteJob(int slot, int reg, int value, Options options, JobReport report = {});
  std::string_view name() const override { return "write"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;
  bool reidentifiesAfterWrite() const override { return m_options.reidentify && !m_unlocking; }
  bool supersedes(const Job& queued) const override;

  int reg() const { return m_reg; }
  int value() const { return m_value; }
  const Options& options() const { return m_options; }

 private:
  int m_reg;
  int m_value;
  Options m_options;
  bool m_unlocking;
};

// One step of a write sequence.
struct WriteStep {
  int reg = 0;
  int value = 0;
  bool unlockFirst = false;
  bool longTimeout = false;  // the controller commits here and takes longer to answer (RTU)
};

// A fixed sequence of writes: a parameter download (to the selected controller, or broadcast to
// every one) or a ramp/soak program. Progress is the share of steps done.
class WriteSequenceJob : public Job {
 public:
  WriteSequenceJob(int slot, std::string_view name, std::vector<WriteStep> steps, bool broadcast,
                   JobReport report = {});
  std::string_view name() const override { return m_name; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

 private:
  std::string m_name;
  std::vector<WriteStep> m_steps;
  std::size_t m_done = 0;
  bool m_unlocked = false;  // the current step's unlock has been echoed
};

}  // namespace velkor::monitor
