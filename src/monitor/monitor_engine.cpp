#include "monitor/monitor_engine.h"

#include "monitor/request_table.h"

namespace velkor::monitor {

namespace {
constexpr int kUnlockRegisterModel0 = 0x471B;
constexpr int kUnlockRegister = 0x472A;
constexpr int kMenuItemRegister = 0x112A;
constexpr int kMenuLevelRegister = 0x112B;
constexpr int kRampSoakStreamRegister = 0x474D;
// A loop that only meets gaps in the request table must still come to rest.
constexpr int kMaxGapsInARow = 64;
}  // namespace

MonitorEngine::MonitorEngine(MonitorState& state, MonitorLine& line, MonitorObserver& observer)
    : m_state(state), m_line(line), m_observer(observer) {}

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
      s.PollKind = 0;
      target.NeedIdentify = false;
      s.Resting = false;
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
  if (slot == s.SelectedSlot) {
    cancelTransferJobs();
    if (target.modelCode() == 2) s.ReselectPending = true;
  }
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
      s.UnlockPending = false;
      s.WritePending = false;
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
  cancelTransferJobs();
  m_observer.selectionChanged(previous);
  restart();
}

void MonitorEngine::clearFactoryState() {
  MonitorState& s = m_state;
  s.FactoryMode = false;
  s.FactoryUnlocked = false;
  s.UnlockPending = false;
  s.WritePending = false;
  if (s.FactoryControlsShown) {
    s.FactoryControlsShown = false;
    m_observer.hideFactoryControls();
  }
}

void MonitorEngine::cancelTransferJobs() {
  MonitorState& s = m_state;
  s.DownloadRunning = false;
  s.Broadcast = false;
  s.UploadRequested = false;
  s.UploadRunning = false;
}

void MonitorEngine::restart() {
  if (!m_state.Resting || m_state.AwaitingReply || m_state.ConnectedCount == 0) return;
  m_state.Resting = false;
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
  // Also when the port has gone away by itself: closing gives the line back to the others.
  m_line.close();
}

void MonitorEngine::stopLoop() {
  m_inFlight = InFlight::None;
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
    if (sendJobOrPoll()) return;
    // The request table has no request here: move on as after a good reply.
    advance();
  }
  m_inFlight = InFlight::None;
}

void MonitorEngine::send(InFlight what, int slot, std::uint8_t function, int reg, int operand) {
  MonitorState& s = m_state;
  m_request = comm::buildRequest(m_line.framing(), static_cast<std::uint8_t>(s.CurrentAddress),
                                 function, static_cast<std::uint16_t>(reg), operand, s.Broadcast);
  m_inFlight = what;
  m_requestSlot = slot;
  s.AwaitingReply = true;
  SendOptions options;
  options.broadcast = s.Broadcast;
  options.writeOrUnlock = s.WritePending || s.UnlockPending;
  options.longTimeout = s.LongTimeout;
  options.connectedCount = s.ConnectedCount;
  s.LongTimeout = false;
  m_line.send(m_request, options);
}

bool MonitorEngine::sendJobOrPoll() {
  MonitorState& s = m_state;
  if (!s.hasSelection()) s.SelectedSlot = s.PolledSlot < kSlotCount ? s.PolledSlot : 0;
  const int selected = s.SelectedSlot;
  const int model = s.Slots[selected].modelCode();
  s.CurrentAddress = s.Slots[selected].Address;

  if (s.DownloadRunning && m_download) {
    m_download->PrepareDownloadStep(s);
  } else if (s.RampSoakWriteRunning && m_rampSoakWrite) {
    const int total = m_rampSoakWrite->stepCount(model);
    if (s.RampSoakWriteStep < total) {
      const WriteStep step = m_rampSoakWrite->step(s, model, s.RampSoakWriteStep);
      s.WriteRegister = step.reg;
      s.WriteValue = step.value;
      s.WritePending = true;
      if (model == 6 && s.RampSoakWriteStep == total - 1 &&
          m_line.framing() == comm::Framing::Rtu) {
        s.LongTimeout = true;
      }
    }
  }

  bool sent = true;
  int countedSlot = selected;
  if (s.UnlockPending) {
    send(InFlight::Unlock, selected, comm::kWriteSingle,
         model == 0 ? kUnlockRegisterModel0 : kUnlockRegister, kFactoryUnlockCode);
  } else if (s.WritePending) {
    send(InFlight::Write, selected, comm::kWriteSingle, s.WriteRegister, s.WriteValue);
    s.FactoryUnlocked = false;
  } else if (s.UploadRequested || s.UploadRunning) {
    s.UploadRunning = true;
    s.UploadRequested = false;
    send(InFlight::Upload, selected, comm::kReadHolding, s.WriteRegister, 1);
  } else if (s.RampSoakReadRequested || s.RampSoakReadRunning) {
    s.RampSoakReadRunning = true;
    s.RampSoakReadRequested = false;
    send(InFlight::RampSoakRead, selected, comm::kReadHolding,
         model == 6 ? s.WriteRegister : kRampSoakStreamRegister, 1);
  } else if ((s.MenuReadOne || s.MenuReadAll) && !s.MenuRequestSent && !s.MenuHideRead) {
    s.MenuRequestSent = true;
    if (!s.MenuItemSelected) {
      send(InFlight::MenuStep, selected, comm::kWriteSingle, kMenuItemRegister,
           s.WriteValue | 0x2000);
    } else if (!s.MenuLevelRead) {
      send(InFlight::MenuStep, selected, comm::kReadHolding, kMenuLevelRegister, 1);
    } else {
      send(InFlight::MenuStep, selected, comm::kReadHolding, kMenuItemRegister, 1);
    }
  } else if (s.MenuWriteAll) {
    const int index = s.MenuWriteIndex;
    if (!s.MenuWritePhase) {
      send(InFlight::MenuWrite, selected, comm::kWriteSingle, kMenuItemRegister,
           (s.MenuHides[index] << 12) | s.WriteValue);
    } else {
      send(InFlight::MenuWrite, selected, comm::kWriteSingle, kMenuLevelRegister,
           (s.MenuLevels[index] << 12) | s.WriteValue);
    }
  } else {
    const int kind = s.PollKind;
    const int target = kind < 11 ? s.PolledSlot : selected;
    if (kind < 11) {
      s.CurrentAddress = s.Slots[target].Address;
      countedSlot = target;
    }
    // Each controller is asked with its own model code and security level.
    const Slot& device = s.Slots[target];
    const auto request =
        pollRequest(kind, kind == 0 ? 1 : device.modelCode(), device.SecurityLevel);
    if (request) {
      send(InFlight::Poll, target, request->function, request->reg, request->count);
    } else {
      sent = false;
    }
  }

  s.Slots[countedSlot].ExecCount += 1;
  m_observer.execCountChanged(countedSlot);
  return sent;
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
    s.PollKind = 0;
  } else if (!s.inParameterCycle()) {
    if (s.PollKind == 0) {
      s.PollKind = 1;
    } else if (s.PollKind == 1) {
      s.PollKind = 2;
      s.PolledSlot = 0;
    } else {
      s.PolledSlot += 1;
    }
    while (!s.isConnected(s.PolledSlot)) {
      if (s.PolledSlot > 3) {
        s.PollKind += 1;
        s.PolledSlot = 0;
      } else {
        s.PolledSlot += 1;
      }
    }
    if (s.PollKind == 8) {
      while (s.PolledSlot < kSlotCount &&
             !(s.isConnected(s.PolledSlot) && s.Slots[s.PolledSlot].ProgramRunning != 0)) {
        s.PolledSlot += 1;
      }
      if (s.PolledSlot >= kSlotCount) {
        s.PollKind = 9;
        s.PolledSlot = 0;
      }
    }
    if (s.PollKind == kLastStatusKind) {
      const Slot& selected = s.selected();
      if (selected.modelCode() == 2 && selected.SecurityLevel < 4) {
        s.RefreshParameters = false;
        s.PollKind = 2;
        m_observer.panelFromStatus();
        if (!s.ParameterPanelShown && !s.TrendViewShown) {
          s.ParameterPanelShown = true;
          m_observer.showParameterPanel();
        }
      } else if (s.RefreshParameters && s.hasSelection()) {
        s.PolledSlot = s.SelectedSlot;
        s.RefreshParameters = false;
        s.PollKind = 15;
        m_observer.linkLamp(s.SelectedSlot, LinkLamp::Yellow);
      } else {
        s.PollKind = 2;
      }
    }
  } else {
    const int model = s.Slots[s.PolledSlot < kSlotCount ? s.PolledSlot : 0].modelCode();
    auto endCycle = [&] {
      s.PollKind = 2;
      m_observer.linkLamp(s.SelectedSlot, LinkLamp::Lime);
      s.PolledSlot = 0;
    };
    if (s.PollKind == 19 && model != 6) {
      if (s.FactoryMode) {
        s.PollKind = 25;
        if (!s.FactoryUnlocked) s.UnlockPending = true;
        m_observer.linkLamp(s.SelectedSlot, LinkLamp::Blue);
      } else {
        if (s.FactoryControlsShown) {
          s.FactoryControlsShown = false;
          m_observer.hideFactoryControls();
        }
        if (model == 1) {
          // Kind 24 still belongs to the selected controller's cycle.
          s.PollKind = 24;
          m_observer.linkLamp(s.SelectedSlot, LinkLamp::Lime);
        } else {
          endCycle();
        }
      }
    } else if ((s.PollKind == 24 && model == 1) || (s.PollKind == 36 && model == 6) ||
               (s.PollKind == 26 && model != 6) || s.PollKind >= kLastPollKind) {
      endCycle();
    } else {
      s.PollKind += 1;
    }
  }

  // Skip slots that are not connected; past the last one, start again from the first.
  for (int tries = 0; !s.isConnected(s.PolledSlot) && tries <= kSlotCount; ++tries) {
    s.PolledSlot = s.PolledSlot + 1 >= kSlotCount ? 0 : s.PolledSlot + 1;
  }

  Slot& polled = s.Slots[s.PolledSlot];
  if (polled.NeedIdentify) {
    s.PollKind = 0;
    polled.NeedIdentify = false;
    if (s.PolledSlot == s.SelectedSlot) s.RefreshParameters = true;
  }
}

}  // namespace velkor::monitor
