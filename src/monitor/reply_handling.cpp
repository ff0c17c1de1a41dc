// How each transaction ends: the reply checked, decoded once and handed on, errors counted and
// shown, failed requests repeated or given up, then exactly one next request.
#include <string>

#include "comm/messages.h"
#include "monitor/monitor_engine.h"
#include "monitor/poll_decoder.h"

namespace velkor::monitor {

namespace {
constexpr int kMaxRepeatedExceptions = 3;
constexpr int kMaxRepeatedTimeouts = 3;

bool isReadFunction(std::uint8_t f) {
  return f == comm::kReadHolding || f == comm::kVendorRead;
}

traffic::Outcome outcomeOf(comm::ErrorClass error, std::uint8_t function) {
  switch (error) {
    case comm::ErrorClass::None:
      return traffic::Outcome::Ok;
    case comm::ErrorClass::Format:
      return traffic::Outcome::Format;
    case comm::ErrorClass::Checksum:
      return traffic::Outcome::Checksum;
    case comm::ErrorClass::Function:
      return comm::isExceptionFunction(function) ? traffic::Outcome::Exception
                                                 : traffic::Outcome::UnexpectedFunction;
    case comm::ErrorClass::Timeout:
      return traffic::Outcome::Timeout;
    case comm::ErrorClass::WriteCompare:
      return traffic::Outcome::WriteCompare;
  }
  return traffic::Outcome::Format;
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
  if (m_inFlight == InFlight::Job && m_jobInFlight && m_jobInFlight->broadcast()) {
    // Nobody answers a broadcast: the end of the wait stands for the echo, so an unlock counts
    // as done and a download moves on.
    record(traffic::Outcome::Ok);
    jobTaken(m_jobRequest.operand);
    scheduleNext();
    return;
  }
  s.ErrorClass = comm::ErrorClass::Timeout;
  m_lastExceptionCode = 0;
  record(traffic::Outcome::Timeout);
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
    record(traffic::Outcome::ForeignAddress, function);
    m_observer.errorMessage(comm::msg::AddressNotCorrect);
    s.Resting = true;
    m_inFlight = InFlight::None;
    m_observer.restingChanged(true);
    return;
  }

  if (check.error == comm::ErrorClass::Format || check.error == comm::ErrorClass::Checksum) {
    s.ErrorClass = check.error;
  } else if (m_inFlight == InFlight::Job) {
    jobReply(check);
  } else if (isReadFunction(function) && check.ok() && !isWriteRequest()) {
    pollReply(check);
  } else if (m_requestKind == Kind::Identify && m_inFlight == InFlight::Poll &&
             (function == comm::kLegacyIdentify || function == comm::kVendorReadException)) {
    // Older controllers refuse the identification request: they are model code 0.
    identify(check);
  } else {
    s.ErrorClass = comm::ErrorClass::Function;
  }

  record(outcomeOf(s.ErrorClass, function), function);
  reportOutcome(function);
  scheduleNext();
}

bool MonitorEngine::isWriteRequest() const {
  return m_request.function == comm::kWriteSingle;
}

void MonitorEngine::jobReply(const comm::ReplyCheck& check) {
  MonitorState& s = m_state;
  const std::uint8_t function = check.function;
  Job* job = m_jobInFlight;
  if (!job) return;  // its job ended while the request was on the line: the data is dropped
  if (isWriteRequest() && job->reidentifiesAfterWrite() && s.Slots[job->slot()].modelCode() == 2 &&
      (function == comm::kWriteSingle || function == comm::kWriteException)) {
    // Such a write changes the request set of the controller: whatever it answers, the selected
    // controller is identified again.
    job->finish(JobEnd::Finished);
    dropEndedJobs();
    s.ReselectPending = true;
    advance();
    s.RefreshParameters = true;
    return;
  }
  if (!isWriteRequest() && isReadFunction(function) && check.ok()) {
    jobTaken(check.words.empty() ? 0 : check.words[0]);
  } else if (isWriteRequest() && function == comm::kWriteSingle) {
    if (check.error == comm::ErrorClass::WriteCompare) {
      // The controller kept another value: sending it again would only repeat that.
      s.ErrorClass = comm::ErrorClass::WriteCompare;
      job->finish(JobEnd::Failed, comm::msg::WriteCompareFail);
      dropEndedJobs();
      s.RefreshParameters = true;
    } else {
      jobTaken(m_jobRequest.operand);
    }
  } else {
    s.ErrorClass = comm::ErrorClass::Function;
  }
}

void MonitorEngine::jobTaken(int word) {
  Job* job = m_jobInFlight;
  if (!job) return;
  if (m_jobRequest.unlock) m_state.FactoryUnlocked = true;
  job->taken(m_state, word);
  dropEndedJobs();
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
  const Kind kind = m_requestKind;
  s.ReplyWords.fill(0);
  const std::size_t count = std::min(check.words.size(), s.ReplyWords.size());
  for (std::size_t i = 0; i < count; ++i) s.ReplyWords[i] = check.words[i];
  if (kind == Kind::Identify) {
    identify(check);
    return;
  }
  // Decoded once, here: the screens read the slot record and the parameter block.
  const std::span<const int> words(s.ReplyWords.data(), count);
  decodePollReply(s, m_requestSlot, kind, words);
  // The first factory reply in factory mode brings the factory controls.
  if ((kind == Kind::FirstFactory || kind == Kind::LastFactory) && s.FactoryMode) {
    s.FactoryControlsShown = true;
  }
  m_observer.pollReply(m_requestSlot, kind, words);
  // The parameter block is in: its panel appears the first time, unless the trend is shown.
  if (kind == Kind::BlockEnd && !s.ParameterPanelShown && !s.TrendViewShown) {
    s.ParameterPanelShown = true;
    m_observer.showParameterPanel();
  }
  advance();
}

void MonitorEngine::giveUpOnExceptions(std::uint8_t function) {
  MonitorState& s = m_state;
  // A controller that refuses a job every time would otherwise be asked again for ever, and
  // jobs come before polling: the job ends with the controller's reason.
  if (m_inFlight == InFlight::Job && m_jobInFlight) {
    m_jobInFlight->finish(JobEnd::Failed, comm::exceptionText(function, m_lastExceptionCode));
    dropEndedJobs();
  }
  if (m_requestSlot == s.SelectedSlot) s.RefreshParameters = true;
  s.ReadErrorCount = 0;
  s.WriteErrorCount = 0;
  advance();
}

void MonitorEngine::reportOutcome(std::uint8_t function, std::string_view timeoutText) {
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

  switch (s.ErrorClass) {
    case comm::ErrorClass::Function:
      if (comm::isExceptionFunction(function)) {
        const bool write =
            function == comm::kWriteException || function == comm::kVendorWriteException;
        (write ? s.WriteErrorCount : s.ReadErrorCount) += 1;
        m_observer.errorMessage(comm::exceptionText(function, m_lastExceptionCode));
        if (s.ReadErrorCount > kMaxRepeatedExceptions ||
            s.WriteErrorCount > kMaxRepeatedExceptions) {
          giveUpOnExceptions(function);
        }
      } else {
        m_observer.errorMessage(comm::msg::UnknownCommand);
      }
      break;
    case comm::ErrorClass::Timeout:
      m_observer.errorMessage(timeoutText);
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

void MonitorEngine::record(traffic::Outcome outcome, std::uint8_t function) {
  if (m_traffic) m_traffic->ended(m_request, outcome, function, m_lastExceptionCode);
}

void MonitorEngine::dropSlot(int slot) {
  if (!m_state.isConnected(slot)) return;
  disconnectSlot(slot);
  m_observer.slotDropped(slot);
}

}  // namespace velkor::monitor
