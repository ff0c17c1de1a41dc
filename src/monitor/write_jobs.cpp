/*
 * Builds the write jobs the engine runs: each job answers next() with the request to send and
 * hears through taken() that it was echoed, advancing one request per echo. A factory unlock
 * write, to a register chosen by model code, can precede a write; the job sends it first and the
 * real value after its echo. A completed write or sequence sets RefreshParameters so the parameter
 * block is read again.
 */
#include "monitor/write_jobs.h"

namespace velkor::monitor {

int unlockRegister(int modelCode) {
  // Model code 0 has its own unlock register; every other code shares one.
  return modelCode == 0 ? kUnlockRegisterModel0 : kUnlockRegister;
}

JobRequest unlockRequest(const MonitorState& state, int slot) {
  JobRequest r =
      JobRequest::write(unlockRegister(state.Slots[slot].modelCode()), kFactoryUnlockCode);
  r.unlock = true;
  return r;
}

JobRequest UnlockJob::next(const MonitorState& state) {
  return unlockRequest(state, slot());
}

void UnlockJob::taken(MonitorState& /*state*/, int /*word*/) {
  setProgress(1000);
  finish(JobEnd::Finished);
}

WriteJob::WriteJob(int slot, int reg, int value, Options options, JobReport report)
    : Job(slot, std::move(report)),
      m_reg(reg),
      m_value(value),
      m_options(options),
      m_unlocking(options.unlockFirst) {}

bool WriteJob::supersedes(const Job& queued) const {
  const auto* other = dynamic_cast<const WriteJob*>(&queued);
  return other && other->slot() == slot() && other->reg() == m_reg;
}

JobRequest WriteJob::next(const MonitorState& state) {
  // m_unlocking starts true only when unlockFirst was set, and the first echo clears it.
  return m_unlocking ? unlockRequest(state, slot()) : JobRequest::write(m_reg, m_value);
}

void WriteJob::taken(MonitorState& state, int /*word*/) {
  if (m_unlocking) {
    m_unlocking = false;
    return;
  }
  state.RefreshParameters = true;
  setProgress(1000);
  finish(JobEnd::Finished);
}

WriteSequenceJob::WriteSequenceJob(int slot, std::string_view name, std::vector<WriteStep> steps,
                                   bool broadcast, JobReport report)
    : Job(slot, std::move(report)), m_name(name), m_steps(std::move(steps)) {
  setBroadcast(broadcast);
  // An empty sequence ends at once, before next could index its first step.
  if (m_steps.empty()) finish(JobEnd::Finished);
}

JobRequest WriteSequenceJob::next(const MonitorState& state) {
  const WriteStep& step = m_steps[m_done];
  if (step.unlockFirst && !m_unlocked) return unlockRequest(state, slot());
  JobRequest r = JobRequest::write(step.reg, step.value);
  r.longTimeout = step.longTimeout;
  return r;
}

void WriteSequenceJob::taken(MonitorState& state, int /*word*/) {
  const WriteStep& step = m_steps[m_done];
  if (step.unlockFirst && !m_unlocked) {
    m_unlocked = true;
    return;
  }
  // The flag is reset so the following step sends its own unlock if it needs one.
  m_unlocked = false;
  m_done += 1;
  // Example: with 3 steps, the second echo gives 2*1000/3 = 666.
  setProgress(static_cast<int>(m_done * 1000 / m_steps.size()));
  if (m_done >= m_steps.size()) {
    // The controller now holds other parameters: the panel reads them again.
    state.RefreshParameters = true;
    finish(JobEnd::Finished);
  }
}

}  // namespace velkor::monitor
