#include "monitor/monitor_engine.h"

#include "monitor/request_table.h"
#include "monitor/write_jobs.h"

namespace velkor::monitor {

namespace {
// A loop that only meets gaps in the request table must still come to rest.
constexpr int kMaxGapsInARow = 64;
}  // namespace

MonitorEngine::MonitorEngine(MonitorState& state, MonitorLine& line, MonitorObserver& observer)
    : m_state(state), m_line(line), m_observer(observer) {}

MonitorEngine::~MonitorEngine() {
  // Whoever raised a job hears that it ended, also when the monitor goes away.
  endJobs(JobEnd::Stopped);
}

std::string MonitorEngine::inFlightName() const {
  switch (m_inFlight) {
    case InFlight::Poll:
      return "kind " + std::to_string(number(m_requestKind));
    case InFlight::Job:
      return m_jobInFlight ? std::string(m_jobInFlight->name()) : "ended job";
    case InFlight::None:
      break;
  }
  return "?";
}

// ---- jobs ----

bool MonitorEngine::raise(std::unique_ptr<Job> job) {
  if (!job) return false;
  const int slot = job->slot();
  if (job->ended() || m_state.ConnectedCount == 0 || slot != m_state.SelectedSlot ||
      !m_state.isConnected(slot)) {
    job->finish(JobEnd::Stopped);
    return false;
  }
  // Only the last of several values for one register that have not gone out yet is written.
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if (!(*it)->started() && job->supersedes(**it)) {
      std::unique_ptr<Job> dropped = std::move(*it);
      it = m_jobs.erase(it);
      dropped->finish(JobEnd::Stopped);
    } else {
      ++it;
    }
  }
  m_jobs.push_back(std::move(job));
  return true;
}

void MonitorEngine::readParametersAgain() {
  m_state.RefreshParameters = true;
}

void MonitorEngine::showDecimals(int decimalCode) {
  if (!m_state.hasSelection()) return;
  m_state.selected().DecimalCode = decimalCode;
}

void MonitorEngine::setFactoryMode(bool on) {
  if (on) {
    m_state.FactoryMode = true;
    m_state.RefreshParameters = true;
    return;
  }
  m_state.FactoryMode = false;
  if (m_state.FactoryControlsShown) {
    m_state.FactoryControlsShown = false;
    m_observer.hideFactoryControls();
  }
}

void MonitorEngine::clearCounters(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  m_state.Slots[slot].ExecCount = 0;
  m_state.Slots[slot].ErrorCount = 0;
  m_observer.countersCleared(slot);
}

void MonitorEngine::setTrendViewShown(bool shown) {
  m_state.TrendViewShown = shown;
}

void MonitorEngine::reset() {
  endJobs(JobEnd::Stopped);
  ResetMonitor(m_state);
  m_state.TrendViewShown = false;
  // Every lamp is painted anew with the first LED byte.
  for (Slot& slot : m_state.Slots) slot.LedStatus = 255;
}

void MonitorEngine::endJobs(JobEnd how, int slot) {
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    Job& job = **it;
    if (slot != kNoSlot && job.slot() != slot) {
      ++it;
      continue;
    }
    if (&job == m_jobInFlight) m_jobInFlight = nullptr;  // its reply is dropped
    // Taken out before it is told, so a report that raises a new job finds a clean queue.
    std::unique_ptr<Job> ended = std::move(*it);
    it = m_jobs.erase(it);
    ended->finish(how);
  }
}

void MonitorEngine::dropEndedJobs() {
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if ((*it)->ended()) {
      if (it->get() == m_jobInFlight) m_jobInFlight = nullptr;
      it = m_jobs.erase(it);
    } else {
      ++it;
    }
  }
}

void MonitorEngine::raiseLoopUnlock() {
  const int slot = m_state.SelectedSlot;
  for (const auto& job : m_jobs) {
    if (dynamic_cast<const UnlockJob*>(job.get()) && job->slot() == slot) return;
  }
  m_jobs.push_front(std::make_unique<UnlockJob>(slot));
}

// ---- slot changes ----

void MonitorEngine::toggleSlot(int slot, const std::array<int, kSlotCount>& addresses) {
  if (slot < 0 || slot >= kSlotCount) return;
  MonitorState& s = m_state;
  Slot& target = s.Slots[slot];
  if (!target.Connected) {
    target.Connected = true;
    s.ConnectedCount += 1;
    target.NeedIdentify = true;
    applySlotChange(slot);
  } else {
    disconnectSlot(slot);
  }

  if (target.Connected) {
    m_observer.trendStatisticsCleared(slot);
    for (int i = 0; i < kSlotCount; ++i) s.Slots[i].Address = addresses[i];
    if (s.ConnectedCount == 1) {
      s.PolledSlot = slot;
      s.PollKind = Kind::Identify;
      target.NeedIdentify = false;
      if (s.Resting) {
        s.Resting = false;
        m_observer.restingChanged(false);
      }
      if (!m_line.isOpen() && !m_line.open()) {
        // The port cannot be had: the slot goes back to not connected.
        target.Connected = false;
        s.ConnectedCount = 0;
        applySlotChange(slot);
        return;
      }
      if (!s.AwaitingReply) scheduleNext();
    }
  } else if (s.ConnectedCount == 0 && !s.AwaitingReply) {
    // With nothing in flight nobody else reaches the next scheduling point.
    stopLoop();
    return;
  }
  restart();
}

void MonitorEngine::disconnectSlot(int slot) {
  MonitorState& s = m_state;
  Slot& target = s.Slots[slot];
  target.Connected = false;
  target.ProgramRunning = 0;
  if (s.ConnectedCount > 0) s.ConnectedCount -= 1;
  // A job never outlives its controller.
  endJobs(JobEnd::Stopped, slot);
  if (slot == s.SelectedSlot && target.modelCode() == 2) s.ReselectPending = true;
  applySlotChange(slot);
  if (s.ConnectedCount == 0) {
    s.ParameterPanelShown = false;
    s.TrendViewShown = false;
  }
}

void MonitorEngine::applySlotChange(int slot) {
  MonitorState& s = m_state;
  m_observer.slotConnectionChanged(slot);
  if (s.Slots[slot].Connected) {
    if (s.ConnectedCount == 1) {
      const int previous = s.SelectedSlot;
      s.SelectedSlot = slot;
      s.Slots[slot].LedStatus = 255;
      s.RefreshParameters = true;
      s.FactoryMode = false;
      s.FactoryUnlocked = false;
      endJobs(JobEnd::Stopped);
      m_observer.selectionChanged(previous);
    }
    return;
  }
  if (slot == s.SelectedSlot) selectAfterDisconnect(slot);
}

void MonitorEngine::selectAfterDisconnect(int slot) {
  MonitorState& s = m_state;
  s.SelectedSlot = kNoSlot;
  for (int step = 1; step < kSlotCount; ++step) {
    const int candidate = (slot + step) % kSlotCount;
    if (s.Slots[candidate].Connected) {
      s.SelectedSlot = candidate;
      s.Slots[candidate].LedStatus = 255;
      s.RefreshParameters = true;
      break;
    }
  }
  clearFactoryState();
  m_observer.selectionChanged(slot);
}

void MonitorEngine::changeAddress(int slot, const std::array<int, kSlotCount>& addresses) {
  if (!m_state.isConnected(slot)) return;
  MonitorState& s = m_state;
  s.Slots[slot].NeedIdentify = true;
  for (int i = 0; i < kSlotCount; ++i) s.Slots[i].Address = addresses[i];
  if (slot == s.SelectedSlot) {
    m_observer.trendStatisticsCleared(slot);
    clearFactoryState();
    // Another address may be another controller: what was raised for the old one ends.
    endJobs(JobEnd::Stopped, slot);
  }
  // Mending the address is how a technician answers "Address not correct".
  restart();
}

void MonitorEngine::selectSlot(int slot) {
  MonitorState& s = m_state;
  if (!s.isConnected(slot) || slot == s.SelectedSlot) return;
  const int previous = s.SelectedSlot;
  s.ReselectPending = true;
  s.Slots[slot].LedStatus = 255;
  s.SelectedSlot = slot;
  s.RefreshParameters = true;
  clearFactoryState();
  // Every job was raised for the controller selected until now.
  endJobs(JobEnd::Stopped);
  m_observer.selectionChanged(previous);
  restart();
}

void MonitorEngine::clearFactoryState() {
  MonitorState& s = m_state;
  s.FactoryMode = false;
  s.FactoryUnlocked = false;
  if (s.FactoryControlsShown) {
    s.FactoryControlsShown = false;
    m_observer.hideFactoryControls();
  }
}

void MonitorEngine::restart() {
  if (!m_state.Resting || m_state.AwaitingReply || m_state.ConnectedCount == 0) return;
  m_state.Resting = false;
  m_observer.restingChanged(false);
  scheduleNext();
}

bool MonitorEngine::requestClose() {
  if (m_state.AwaitingReply) {
    m_state.CloseRequested = true;
    return false;
  }
  stop();
  return true;
}

void MonitorEngine::stop() {
  m_inFlight = InFlight::None;
  m_state.AwaitingReply = false;
  endJobs(JobEnd::Stopped);
  // Also when the port has gone away by itself: closing gives the line back to the others.
  m_line.close();
}

void MonitorEngine::stopLoop() {
  m_inFlight = InFlight::None;
  endJobs(JobEnd::Stopped);
  m_observer.pollingStopped();
  m_line.close();
}

bool MonitorEngine::finishDeferredClose() {
  if (!m_state.CloseRequested) return false;
  m_state.CloseRequested = false;
  stop();
  m_observer.closeWindow();
  return true;
}

// ---- scheduler ----

void MonitorEngine::scheduleNext() {
  for (int gaps = 0; gaps < kMaxGapsInARow; ++gaps) {
    if (m_state.ConnectedCount == 0) {
      stopLoop();
      return;
    }
    const Sending sending = sendJobOrPoll();
    if (sending == Sending::Sent) return;
    if (sending == Sending::Refused) {
      // Nothing went out, so nothing will answer: counted like a request without a reply, which
      // drops the slot after four in a row rather than leaving the loop waiting for ever.
      m_state.ErrorClass = comm::ErrorClass::Timeout;
      m_lastExceptionCode = 0;
      record(traffic::Outcome::NotSent);
      reportOutcome(0, kNotSentMessage);
      return;
    }
    // The request table has no request here: move on as after a good reply.
    advance();
  }
  m_inFlight = InFlight::None;
}

MonitorEngine::Sending MonitorEngine::send(InFlight what, int slot, const JobRequest& r,
                                           bool broadcast) {
  MonitorState& s = m_state;
  m_request =
      comm::buildRequest(m_line.framing(), static_cast<std::uint8_t>(s.CurrentAddress), r.function,
                         static_cast<std::uint16_t>(r.reg), r.operand, broadcast);
  m_inFlight = what;
  m_requestSlot = slot;
  m_requestKind = s.PollKind;
  s.AwaitingReply = true;
  SendOptions options;
  options.broadcast = broadcast;
  options.writeOrUnlock = what == InFlight::Job && r.function == comm::kWriteSingle;
  // The long wait is for RTU only; ASCII waits long enough anyway.
  options.longTimeout = r.longTimeout && m_line.framing() == comm::Framing::Rtu;
  options.connectedCount = s.ConnectedCount;
  if (m_traffic) {
    // A job's request is the first job's, which is still in the queue here.
    m_traffic->begin(slot, what == InFlight::Poll ? number(m_requestKind) : -1,
                     what == InFlight::Job ? m_jobs.front()->name() : std::string_view());
  }
  if (!m_line.send(m_request, options)) {
    s.AwaitingReply = false;
    m_inFlight = InFlight::None;
    m_jobInFlight = nullptr;
    return Sending::Refused;
  }
  s.Slots[slot].ExecCount += 1;
  m_observer.execCountChanged(slot);
  return Sending::Sent;
}

MonitorEngine::Sending MonitorEngine::sendJobOrPoll() {
  MonitorState& s = m_state;
  if (!s.hasSelection()) s.SelectedSlot = s.PolledSlot < kSlotCount ? s.PolledSlot : 0;
  const int selected = s.SelectedSlot;
  s.CurrentAddress = s.Slots[selected].Address;

  dropEndedJobs();
  while (!m_jobs.empty()) {
    Job& job = *m_jobs.front();
    if (job.slot() != selected || !s.isConnected(selected)) {
      endJobs(JobEnd::Stopped, job.slot());
      continue;
    }
    m_jobRequest = job.next(s);
    if (job.broadcast()) s.CurrentAddress = comm::kBroadcastAddress;
    const Sending sent = send(InFlight::Job, selected, m_jobRequest, job.broadcast());
    if (sent == Sending::Sent) {
      m_jobInFlight = &job;
      job.markStarted();
      // The factory unlock opens the controller for the one write that follows it.
      if (m_jobRequest.function == comm::kWriteSingle && !m_jobRequest.unlock) {
        s.FactoryUnlocked = false;
      }
    }
    return sent;
  }

  // A slot disconnected while its request failed is not asked again: the loop moves on as after
  // a reply. Otherwise a controller whose every reply is damaged (never dropped, as only silence
  // drops a slot) would hold the loop after the technician had let it go.
  if (s.PollKind < Kind::LastStatus && !s.isConnected(s.PolledSlot)) {
    // Its failures in a row are not the next controller's.
    s.TimeoutCount = 0;
    s.ReadErrorCount = 0;
    s.WriteErrorCount = 0;
    advance();
  }

  const Kind kind = s.PollKind;
  // Kinds 0..10 go to the slot the loop is at, 11 and up to the selected controller.
  const bool toPolledSlot = kind < Kind::LastStatus;
  const int target = toPolledSlot ? s.PolledSlot : selected;
  if (toPolledSlot) s.CurrentAddress = s.Slots[target].Address;
  // Each controller is asked with its own model code and security level.
  const Slot& device = s.Slots[target];
  const auto request =
      pollRequest(kind, kind == Kind::Identify ? 1 : device.modelCode(), device.SecurityLevel);
  if (!request) return Sending::Gap;
  JobRequest poll;
  poll.function = request->function;
  poll.reg = request->reg;
  poll.operand = request->count;
  return send(InFlight::Poll, target, poll, false);
}

void MonitorEngine::advance() {
  MonitorState& s = m_state;
  if (s.ConnectedCount == 0) return;
  bool anyConnected = false;
  for (const Slot& slot : s.Slots) anyConnected = anyConnected || slot.Connected;
  if (!anyConnected) {
    s.ConnectedCount = 0;
    return;
  }

  if (s.ReselectPending && s.hasSelection()) {
    s.ReselectPending = false;
    s.PolledSlot = s.SelectedSlot;
    s.Slots[s.PolledSlot].NeedIdentify = true;
    s.PollKind = Kind::Identify;
  } else if (!s.inParameterCycle()) {
    if (s.PollKind == Kind::Identify) {
      s.PollKind = Kind::FollowUp;
    } else if (s.PollKind == Kind::FollowUp) {
      s.PollKind = Kind::FirstStatus;
      s.PolledSlot = 0;
    } else {
      s.PolledSlot += 1;
    }
    while (!s.isConnected(s.PolledSlot)) {
      if (s.PolledSlot > 3) {
        s.PollKind = nextKind(s.PollKind);
        s.PolledSlot = 0;
      } else {
        s.PolledSlot += 1;
      }
    }
    if (s.PollKind == Kind::ProgramStatus) {
      while (s.PolledSlot < kSlotCount &&
             !(s.isConnected(s.PolledSlot) && s.Slots[s.PolledSlot].ProgramRunning != 0)) {
        s.PolledSlot += 1;
      }
      if (s.PolledSlot >= kSlotCount) {
        s.PollKind = nextKind(Kind::ProgramStatus);
        s.PolledSlot = 0;
      }
    }
    if (s.PollKind == Kind::LastStatus) {
      const Slot& selected = s.selected();
      if (selected.lockedModel2()) {
        s.RefreshParameters = false;
        s.PollKind = Kind::FirstStatus;
        m_observer.panelFromStatus();
        if (!s.ParameterPanelShown && !s.TrendViewShown) {
          s.ParameterPanelShown = true;
          m_observer.showParameterPanel();
        }
      } else if (s.RefreshParameters && s.hasSelection()) {
        s.PolledSlot = s.SelectedSlot;
        s.RefreshParameters = false;
        s.PollKind = Kind::FirstBlock;
        m_observer.linkLamp(s.SelectedSlot, LinkLamp::Yellow);
      } else {
        s.PollKind = Kind::FirstStatus;
      }
    }
  } else {
    const int model = s.Slots[s.PolledSlot < kSlotCount ? s.PolledSlot : 0].modelCode();
    auto endCycle = [&] {
      s.PollKind = Kind::FirstStatus;
      m_observer.linkLamp(s.SelectedSlot, LinkLamp::Lime);
      s.PolledSlot = 0;
    };
    if (s.PollKind == Kind::BlockEnd && model != 6) {
      if (s.FactoryMode) {
        s.PollKind = Kind::FirstFactory;
        if (!s.FactoryUnlocked) raiseLoopUnlock();
        m_observer.linkLamp(s.SelectedSlot, LinkLamp::Blue);
      } else {
        if (s.FactoryControlsShown) {
          s.FactoryControlsShown = false;
          m_observer.hideFactoryControls();
        }
        if (model == 1) {
          // Kind 24 still belongs to the selected controller's cycle.
          s.PollKind = Kind::Model1Last;
          m_observer.linkLamp(s.SelectedSlot, LinkLamp::Lime);
        } else {
          endCycle();
        }
      }
    } else if ((s.PollKind == Kind::Model1Last && model == 1) ||
               (s.PollKind == Kind::Last && model == 6) ||
               (s.PollKind == Kind::LastFactory && model != 6) || s.PollKind >= Kind::Last) {
      endCycle();
    } else {
      s.PollKind = nextKind(s.PollKind);
    }
  }

  // Skip slots that are not connected; past the last one, start again from the first.
  for (int tries = 0; !s.isConnected(s.PolledSlot) && tries <= kSlotCount; ++tries) {
    s.PolledSlot = s.PolledSlot + 1 >= kSlotCount ? 0 : s.PolledSlot + 1;
  }

  Slot& polled = s.Slots[s.PolledSlot];
  if (polled.NeedIdentify) {
    s.PollKind = Kind::Identify;
    polled.NeedIdentify = false;
    if (s.PolledSlot == s.SelectedSlot) s.RefreshParameters = true;
  }
}

}  // namespace velkor::monitor
