// How each transaction ends: the reply checked, stored and handed on, errors counted and shown,
// failed requests repeated or given up, then exactly one next request.
#include <string>

#include "comm/messages.h"
#include "monitor/monitor_engine.h"

namespace velkor::monitor {

namespace {
constexpr int kModel6UploadShort = 108;
constexpr int kModel6UploadLong = 138;
constexpr int kByteStreamReplies = 256;
constexpr int kModel6RampSoakReplies = 560;
constexpr int kModel6RampSoakWords = 512;
constexpr int kMaxRepeatedExceptions = 3;
constexpr int kMaxRepeatedTimeouts = 3;

bool isReadFunction(std::uint8_t f) {
  return f == comm::kReadHolding || f == comm::kVendorRead;
}
bool isWriteFunction(std::uint8_t f) {
  return f == comm::kWriteSingle || f == comm::kWriteException;
}

// Family tag, firmware version high and low byte, and their 8-bit sum, after the data.
template <std::size_t N>
void writeTrailer(std::array<std::uint8_t, N>& buffer, std::size_t at, const Slot& slot) {
  const int high = (slot.FirmwareVersion >> 8) & 0xFF;
  const int low = slot.FirmwareVersion & 0xFF;
  buffer[at] = static_cast<std::uint8_t>(slot.FamilyTag);
  buffer[at + 1] = static_cast<std::uint8_t>(high);
  buffer[at + 2] = static_cast<std::uint8_t>(low);
  buffer[at + 3] = static_cast<std::uint8_t>((slot.FamilyTag + high + low) & 0xFF);
}
}  // namespace

void MonitorEngine::onReplyComplete(std::span<const std::uint8_t> reply) {
  m_state.AwaitingReply = false;
  if (finishDeferredClose()) return;
  processReply(reply);
}

void MonitorEngine::onTimeout() {
  MonitorState& s = m_state;
  s.AwaitingReply = false;
  if (finishDeferredClose()) return;
  if (s.ConnectedCount == 0) {
    scheduleNext();
    return;
  }
  if (s.Broadcast && (m_inFlight == InFlight::Write || m_inFlight == InFlight::Unlock)) {
    // Nobody answers a broadcast: the end of the wait stands for the echo, so an unlock counts
    // as done and a download write moves the download on.
    writeEcho();
    scheduleNext();
    return;
  }
  s.ErrorClass = comm::ErrorClass::Timeout;
  m_lastExceptionCode = 0;
  reportOutcome(0);
}

void MonitorEngine::processReply(std::span<const std::uint8_t> reply) {
  MonitorState& s = m_state;
  s.ErrorClass = comm::ErrorClass::None;
  if (s.ConnectedCount == 0) {
    scheduleNext();
    return;
  }
  const comm::ReplyCheck check = comm::checkReply(m_request, reply);
  const std::uint8_t function = check.function;
  m_lastExceptionCode = check.exceptionCode;

  if (check.outcome == comm::ReplyOutcome::WrongAddress) {
    // Another controller answered: two devices share an address. Rest until restarted.
    m_observer.errorMessage(comm::msg::AddressNotCorrect);
    s.Resting = true;
    m_inFlight = InFlight::None;
    return;
  }

  if (check.error == comm::ErrorClass::Format || check.error == comm::ErrorClass::Checksum) {
    s.ErrorClass = check.error;
  } else if (isReadFunction(function) && check.ok() && !isWriteRequest()) {
    // Routed by what was asked: a job cancelled while its request was on the line drops the data.
    const int word = check.words.empty() ? 0 : check.words[0];
    if (m_inFlight == InFlight::Upload) {
      if (s.UploadRunning) uploadReply(word);
    } else if (m_inFlight == InFlight::RampSoakRead) {
      if (s.RampSoakReadRunning) rampSoakReadReply(word);
    } else if (m_inFlight == InFlight::MenuStep) {
      if (s.MenuItemSelected) menuReadReply(word);
    } else {
      pollReply(check);
    }
  } else if (isWriteFunction(function) && isWriteRequest()) {
    const Slot& selected = s.selected();
    if (selected.modelCode() == 2 && s.ReidentifyAfterWrite && m_inFlight == InFlight::Write) {
      s.ReidentifyAfterWrite = false;
      s.WritePending = false;
      s.ReselectPending = true;
      advance();
      s.RefreshParameters = true;
    } else if (check.error == comm::ErrorClass::WriteCompare) {
      s.ErrorClass = comm::ErrorClass::WriteCompare;
      s.WritePending = false;
      s.UnlockPending = false;
      s.RefreshParameters = true;
    } else {
      writeEcho();
    }
  } else if (s.PollKind == 0 && m_inFlight == InFlight::Poll &&
             (function == comm::kLegacyIdentify || function == comm::kVendorReadException)) {
    // Older controllers refuse the identification request: they are model code 0.
    identify(check);
  } else {
    s.ErrorClass = comm::ErrorClass::Function;
  }

  reportOutcome(function);
  scheduleNext();
}

bool MonitorEngine::isWriteRequest() const {
  return m_request.function == comm::kWriteSingle;
}

void MonitorEngine::writeEcho() {
  MonitorState& s = m_state;
  if (s.UnlockPending && m_inFlight == InFlight::Unlock) {
    s.UnlockPending = false;
    s.FactoryUnlocked = true;
  } else if (s.WritePending && m_inFlight == InFlight::Write) {
    if (s.DownloadRunning) {
      if (m_download) m_download->AdvanceDownload(s);
    } else if (s.RampSoakWriteRunning) {
      s.RampSoakWriteStep += 1;
      const int model = s.selected().modelCode();
      const int total = m_rampSoakWrite ? m_rampSoakWrite->stepCount(model) : 0;
      if (total > 0) m_observer.rampSoakWriteProgress(s.RampSoakWriteStep * 1000 / total);
      if (s.RampSoakWriteStep >= total) {
        s.RampSoakWriteRunning = false;
        m_observer.rampSoakWriteFinished(false);
      }
    } else {
      s.RefreshParameters = true;
    }
    s.WritePending = false;
  } else if ((s.MenuReadOne || s.MenuReadAll) && m_inFlight == InFlight::MenuStep) {
    if (!s.MenuItemSelected) {
      s.MenuItemSelected = true;
      s.MenuRequestSent = false;
    }
  } else if (s.MenuWriteAll && m_inFlight == InFlight::MenuWrite) {
    menuWriteEcho();
  }
}

void MonitorEngine::identify(const comm::ReplyCheck& check) {
  MonitorState& s = m_state;
  Slot& slot = s.Slots[m_requestSlot];
  if (check.ok()) {
    slot.FamilyTag = (!check.words.empty() && check.words[0] == 2 && check.words.size() > 1)
                         ? 65 + (check.words[1] & 0xFF)
                         : kUnknownFamily;
  } else {
    slot.FamilyTag = 65;
  }
  m_observer.slotIdentified(m_requestSlot);
  advance();
}

void MonitorEngine::pollReply(const comm::ReplyCheck& check) {
  MonitorState& s = m_state;
  const int kind = s.PollKind;
  s.ReplyWords.fill(0);
  const std::size_t count = std::min(check.words.size(), s.ReplyWords.size());
  for (std::size_t i = 0; i < count; ++i) s.ReplyWords[i] = check.words[i];
  if (kind == 0 && m_inFlight == InFlight::Poll) {
    identify(check);
    return;
  }
  Slot& slot = s.Slots[m_requestSlot];
  if ((kind == 1 || kind == 7) && slot.modelCode() == 2) {
    slot.SecurityLevel = (s.ReplyWords[0] >> 3) & 15;
    slot.PasswordMask = s.ReplyWords[0] & 7;
  }
  m_observer.pollReply(m_requestSlot, kind, std::span<const int>(s.ReplyWords.data(), count));
  advance();
}

void MonitorEngine::uploadReply(int word) {
  MonitorState& s = m_state;
  const Slot& selected = s.selected();
  const int high = (word >> 8) & 0xFF;
  const int low = word & 0xFF;
  int total;
  std::size_t trailerAt;
  if (selected.modelCode() == 6) {
    const bool longSet = selected.FirmwareVersion >= 0x250;
    total = longSet ? kModel6UploadLong : kModel6UploadShort;
    trailerAt = longSet ? 296 : 256;
    const std::size_t at = 2 * static_cast<std::size_t>(s.UploadCount);
    if (at + 1 < s.ParameterBuffer.size()) {
      s.ParameterBuffer[at] = static_cast<std::uint8_t>(low);
      s.ParameterBuffer[at + 1] = static_cast<std::uint8_t>(high);
    }
    s.UploadCount += 1;
    s.WriteRegister = s.UploadCount < 60 ? 0x1001 + s.UploadCount : 0x10C4 + s.UploadCount;
  } else {
    total = kByteStreamReplies;
    trailerAt = 256;
    s.ParameterBuffer[high] = static_cast<std::uint8_t>(low);
    s.UploadCount += 1;
  }
  if (s.RampSoakReadRequested) {
    m_observer.uploadProgress(s.UploadCount * 1000 / 512, true);
  } else {
    m_observer.uploadProgress(s.UploadCount * 1000 / total, false);
  }
  if (s.UploadCount >= total) {
    s.UploadRunning = false;
    writeTrailer(s.ParameterBuffer, trailerAt, selected);
    m_observer.uploadFinished(s.RampSoakReadRequested);
  }
}

void MonitorEngine::rampSoakReadReply(int word) {
  MonitorState& s = m_state;
  const Slot& selected = s.selected();
  const int high = (word >> 8) & 0xFF;
  const int low = word & 0xFF;
  if (selected.modelCode() == 6) {
    const int count = s.RampSoakReadCount;
    if (count < kModel6RampSoakWords) {
      s.RampSoakReadBuffer[2 * count] = static_cast<std::uint8_t>(high);
      s.RampSoakReadBuffer[2 * count + 1] = static_cast<std::uint8_t>(low);
    } else {
      s.RampSoakReadBuffer[512 + count] = static_cast<std::uint8_t>(low);
    }
    s.RampSoakReadCount += 1;
    s.WriteRegister = 0x1200 + s.RampSoakReadCount;
    m_observer.rampSoakReadProgress(s.RampSoakReadCount * 1000 / kModel6RampSoakReplies);
    if (s.RampSoakReadCount >= kModel6RampSoakReplies) {
      s.UploadRunning = false;
      s.RampSoakReadRequested = false;
      s.RampSoakReadRunning = false;
      m_observer.rampSoakReadFinished();
    }
    return;
  }
  s.RampSoakReadBuffer[high] = static_cast<std::uint8_t>(low);
  s.RampSoakReadCount += 1;
  m_observer.rampSoakReadProgress((s.RampSoakReadCount + 256) * 1000 / 512);
  if (s.RampSoakReadCount >= kByteStreamReplies) {
    writeTrailer(s.RampSoakReadBuffer, 256, selected);
    s.RampSoakReadRunning = false;
    m_observer.rampSoakReadFinished();
  }
}

void MonitorEngine::nextMenuItem(int& index) {
  MonitorState& s = m_state;
  index += 1;
  m_observer.menuProgress(index * 10 / 9);
  s.WriteValue = index == 26 ? 201 : index == 61 ? 301 : s.WriteValue + 1;
}

void MonitorEngine::menuReadReply(int word) {
  MonitorState& s = m_state;
  const int value = word & 0xFF;
  if (!s.MenuLevelRead) {
    s.MenuLevelRead = true;
    s.MenuRequestSent = false;
    s.MenuLevelValue = value;
    return;
  }
  const auto clearItem = [&] {
    s.MenuRequestSent = false;
    s.MenuItemSelected = false;
    s.MenuLevelRead = false;
    s.MenuHideRead = false;
  };
  if (s.MenuReadOne) {
    s.MenuReadOne = false;
    clearItem();
    m_observer.menuItemRead(s.MenuLevelValue, value);
    return;
  }
  const int index = s.MenuReadIndex;
  if (index < kMenuItemCount) {
    s.MenuLevels[index] = static_cast<std::uint8_t>(s.MenuLevelValue);
    s.MenuHides[index] = static_cast<std::uint8_t>(value);
  }
  m_observer.menuRowRead(index);
  nextMenuItem(s.MenuReadIndex);
  clearItem();
  if (s.MenuReadIndex >= kMenuItemCount) {
    s.MenuReadAll = false;
    m_observer.menuReadAllFinished(false);
  }
}

void MonitorEngine::menuWriteEcho() {
  MonitorState& s = m_state;
  if (!s.MenuWritePhase) {
    s.MenuWritePhase = true;
    return;
  }
  s.MenuWritePhase = false;
  nextMenuItem(s.MenuWriteIndex);
  if (s.MenuWriteIndex >= kMenuItemCount) {
    s.MenuWriteAll = false;
    m_observer.menuWriteAllFinished(false);
  }
}

void MonitorEngine::giveUpOnExceptions() {
  MonitorState& s = m_state;
  s.UnlockPending = false;
  s.WritePending = false;
  s.UploadRequested = false;
  s.UploadRunning = false;
  s.DownloadRunning = false;
  s.Broadcast = false;
  if (m_requestSlot == s.SelectedSlot) s.RefreshParameters = true;
  s.ReadErrorCount = 0;
  s.WriteErrorCount = 0;
  // A controller that refuses a transfer every time would otherwise be asked again for ever,
  // and the jobs come before polling: the ramp/soak and menu transfers end here too.
  if (s.RampSoakWriteRunning) {
    s.RampSoakWriteRunning = false;
    m_observer.rampSoakWriteFinished(true);
  }
  if (s.RampSoakReadRunning || s.RampSoakReadRequested) {
    s.RampSoakReadRunning = false;
    s.RampSoakReadRequested = false;
  }
  if (s.MenuReadOne || s.MenuReadAll || s.MenuWriteAll) {
    const bool readAll = s.MenuReadAll;
    const bool writeAll = s.MenuWriteAll;
    s.MenuReadOne = s.MenuReadAll = s.MenuWriteAll = false;
    s.MenuRequestSent = s.MenuItemSelected = s.MenuLevelRead = s.MenuHideRead = false;
    s.MenuWritePhase = false;
    if (readAll) m_observer.menuReadAllFinished(true);
    if (writeAll) m_observer.menuWriteAllFinished(true);
  }
  advance();
}

void MonitorEngine::reportOutcome(std::uint8_t function) {
  MonitorState& s = m_state;
  const int slot = m_requestSlot;
  const bool connected = s.isConnected(slot);
  if (s.ErrorClass == comm::ErrorClass::None) {
    s.TimeoutCount = 0;
    s.ReadErrorCount = 0;
    s.WriteErrorCount = 0;
    if (connected) m_observer.linkLamp(slot, LinkLamp::Lime);
    return;
  }

  s.Slots[slot].ErrorCount += 1;
  m_observer.errorCountsChanged();
  if (connected) m_observer.linkLamp(slot, LinkLamp::Red);
  // A menu step that failed is sent again at the next scheduling point.
  if (m_inFlight == InFlight::MenuStep) s.MenuRequestSent = false;

  switch (s.ErrorClass) {
    case comm::ErrorClass::Function:
      if (comm::isExceptionFunction(function)) {
        const bool write =
            function == comm::kWriteException || function == comm::kVendorWriteException;
        (write ? s.WriteErrorCount : s.ReadErrorCount) += 1;
        m_observer.errorMessage(comm::exceptionText(function, m_lastExceptionCode));
        if (s.ReadErrorCount > kMaxRepeatedExceptions ||
            s.WriteErrorCount > kMaxRepeatedExceptions) {
          giveUpOnExceptions();
        }
      } else {
        m_observer.errorMessage(comm::msg::UnknownCommand);
      }
      break;
    case comm::ErrorClass::Timeout:
      m_observer.errorMessage(comm::msg::ReceivedTimeout);
      s.TimeoutCount += 1;
      if (s.TimeoutCount > kMaxRepeatedTimeouts) {
        s.TimeoutCount = 0;
        dropSlot(slot);
        advance();
      }
      scheduleNext();
      break;
    default:
      m_observer.errorMessage(comm::errorClassText(s.ErrorClass));
      break;
  }
}

void MonitorEngine::dropSlot(int slot) {
  if (!m_state.isConnected(slot)) return;
  disconnectSlot(slot);
  m_observer.slotDropped(slot);
}

}  // namespace velkor::monitor
