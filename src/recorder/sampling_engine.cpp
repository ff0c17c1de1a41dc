#include "recorder/sampling_engine.h"

#include <optional>

#include "comm/crc16.h"
#include "comm/hex_text.h"
#include "comm/messages.h"

namespace velkor::recorder {

namespace {

constexpr std::uint16_t kProcessValueRegister = 0x4700;
constexpr int kReadCount = 2;
constexpr int kGiveUpAfter = 3;
// A reply's bytes: address, function, byte count, four data bytes, then its check.
constexpr std::size_t kCheckedBytes = 7;
constexpr std::size_t kRtuReplyLength = kCheckedBytes + 2;

constexpr std::string_view kEverySlotGivenUp = "every device has been given up";
constexpr std::string_view kPortLost = "port lost: ";

// The reply as bytes: RTU as received, ASCII decoded from the hex pairs after the first
// character. A byte whose characters did not all arrive is missing.
struct ReplyBytes {
  std::array<std::optional<std::uint8_t>, kCheckedBytes + 1> bytes{};

  std::optional<std::uint8_t> at(std::size_t i) const { return bytes[i]; }
  bool complete() const {
    for (const auto& b : bytes)
      if (!b) return false;
    return true;
  }
};

ReplyBytes decode(comm::Framing framing, std::span<const std::uint8_t> reply) {
  ReplyBytes out;
  for (std::size_t i = 0; i < out.bytes.size(); ++i) {
    if (framing == comm::Framing::Rtu) {
      if (i < reply.size()) out.bytes[i] = reply[i];
    } else if (2 * i + 2 < reply.size()) {
      out.bytes[i] = static_cast<std::uint8_t>(comm::hexPairToByte(
          static_cast<char>(reply[2 * i + 1]), static_cast<char>(reply[2 * i + 2])));
    }
  }
  return out;
}

bool lrcMatches(const ReplyBytes& r) {
  if (!r.complete()) return false;
  unsigned sum = 0;
  for (std::size_t i = 0; i <= kCheckedBytes; ++i) sum += *r.at(i);
  return (sum & 0xFF) == 0;
}

bool crcMatches(std::span<const std::uint8_t> reply) {
  if (reply.size() < kRtuReplyLength) return false;
  const std::uint16_t crc = comm::crc16(reply.first(kCheckedBytes));
  return reply[7] == (crc & 0xFF) && reply[8] == (crc >> 8);
}

}  // namespace

int checkRecorderReply(comm::Framing framing, std::uint8_t address, int status,
                       std::span<const std::uint8_t> reply, int& value) {
  if (status != kCodeOk) return status;
  const ReplyBytes r = decode(framing, reply);
  // Each check that fails replaces the code of the checks before it.
  int code = kCodeOk;
  if (framing == comm::Framing::Ascii) {
    const bool colon = !reply.empty() && reply[0] == ':';
    if (!colon) code = kCodeNotMatch;
    if (r.at(0) != address) code = kCodeNotMatch;
    if (colon && !lrcMatches(r)) code = kCodeChecksum;
  } else {
    // One request is on the line at a time: a reply from another address is a late one of
    // another controller, and its value is not this slot's.
    if (r.at(0) != address) code = kCodeNotMatch;
    if (!crcMatches(reply)) code = kCodeChecksum;
  }
  if (r.at(1) == comm::kReadException) {
    // An exception reply is never a value, even one that says code 0.
    const int exceptionCode = r.at(2).value_or(0);
    if (exceptionCode != 0) {
      code = exceptionCode;
    } else if (code == kCodeOk) {
      code = kCodeNotMatch;
    }
  } else if (r.at(3) == 0x80) {
    code = kCodeInputFault;
  }
  if (code == kCodeOk) {
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(*r.at(3) << 8 | *r.at(4)));
  }
  return code;
}

std::string recorderErrorText(int slot, int code) {
  std::string text(comm::msg::Device);
  text += ' ';
  text += std::to_string(slot + 1);
  switch (code) {
    case kCodeTimeout:
      text += comm::msg::ReceivedTimeout;
      break;
    case kCodeNotMatch:
      text += comm::msg::ReceivedNotMatch;
      break;
    case kCodeChecksum:
      text += comm::msg::ChecksumError;
      break;
    case kCodeInputFault:
      text += comm::msg::InputUnstable;
      break;
    default:
      text += code >= 0 && code <= 0xFF ? comm::exceptionCodeText(static_cast<std::uint8_t>(code))
                                        : comm::msg::UnknownError;
      break;
  }
  return text;
}

SamplingEngine::SamplingEngine(comm::SerialPort& port, const comm::Clock& clock,
                               comm::RepeatingTimer& timer, const TimeOfDaySource& time,
                               RecorderSlots& slots, SamplingObserver& observer)
    : m_link(port, clock, *this),
      m_timer(timer),
      m_time(time),
      m_slots(slots),
      m_observer(observer) {}

SamplingEngine::~SamplingEngine() {
  // The timer's handler may still lead here; it must not tick into a destroyed engine.
  if (m_recording) m_timer.stop();
  m_link.close();
}

int SamplingEngine::intervalMs(int samplePeriod) {
  return samplePeriod <= 0 ? 500 : samplePeriod * 1000;
}

int SamplingEngine::nextSampled(int from) const {
  int slot = from + 1;
  while (slot < kSlotCount && m_slots[static_cast<std::size_t>(slot)].address == 0) ++slot;
  return slot;
}

bool SamplingEngine::start(const Line& line, int samplePeriod) {
  if (m_recording) return false;
  m_openError.clear();
  m_openWarnings.clear();
  m_currentSlot = nextSampled(-1);
  if (m_currentSlot == kSlotCount) {
    stop();
    return false;
  }
  m_line = line;
  for (RecorderSlot& slot : m_slots) {
    slot.errorCount = 0;
    slot.failedAt = -1;
  }
  const comm::OpenResult opened = m_link.open(line.settings);
  if (!opened.ok) {
    m_openError = opened.error.empty() ? "the port cannot be opened" : opened.error;
    stop();
    return false;
  }
  m_openWarnings = opened.warnings;
  m_recording = true;
  // Values of an earlier recording must not stand in the places of slots unused in this one.
  m_record.fill(0);
  m_errorCode = kCodeOk;
  send(false);
  m_sampleCount = 0;
  m_timer.start(intervalMs(samplePeriod));
  return true;
}

void SamplingEngine::stop() {
  for (RecorderSlot& slot : m_slots) {
    slot.errorCount = 0;
    slot.failedAt = -1;
  }
  m_recording = false;
  m_timer.stop();
  // The reply in flight, if any, goes with the port.
  m_link.close();
}

void SamplingEngine::stopBecause(StopCause cause, std::string_view reason) {
  stop();
  m_observer.recordingStopped(cause, reason);
}

void SamplingEngine::sampleTick() {
  // A tick while a reply is awaited is dropped, never kept for later.
  if (!m_recording || m_link.busy()) return;
  send(false);
}

void SamplingEngine::send(bool afterReply) {
  if (m_currentSlot >= kSlotCount) return;
  const auto address = m_slots[static_cast<std::size_t>(m_currentSlot)].address;
  m_request = comm::buildRequest(m_line.framing, address, comm::kReadHolding, kProcessValueRegister,
                                 kReadCount);
  if (m_traffic && !m_link.busy()) m_traffic->begin(m_currentSlot, -1, "PV read");
  m_link.send(m_request, afterReply);
}

void SamplingEngine::onReplyComplete(int status) {
  if (!m_recording) return;
  int value = 0;
  m_errorCode =
      checkRecorderReply(m_line.framing, m_slots[static_cast<std::size_t>(m_currentSlot)].address,
                         status, m_link.received(), value);
  record(m_errorCode);
  if (m_errorCode == kCodeOk) {
    goodReply(value);
  } else {
    failedTransaction(m_errorCode);
  }
}

void SamplingEngine::setTraffic(traffic::TransactionTap* tap) {
  m_traffic = tap;
  m_link.setTrace(tap);
}

void SamplingEngine::record(int code) {
  if (!m_traffic) return;
  using traffic::Outcome;
  switch (code) {
    case kCodeOk:
    case kCodeInputFault:  // the controller answered; its sensor is what fails
      m_traffic->ended(m_request, Outcome::Ok);
      return;
    case kCodeTimeout:
      m_traffic->ended(m_request, Outcome::Timeout);
      return;
    case kCodeChecksum:
      m_traffic->ended(m_request, Outcome::Checksum);
      return;
    case kCodeNotMatch: {
      // No frame, or a good one from another address: the address it carries tells which.
      const int from = traffic::replyAddressOf(m_line.framing, m_link.received());
      m_traffic->ended(m_request, from >= 0 && from != m_request.address ? Outcome::ForeignAddress
                                                                         : Outcome::Format);
      return;
    }
    default:
      m_traffic->ended(m_request, Outcome::Exception, comm::kReadException,
                       static_cast<std::uint8_t>(code));
      return;
  }
}

void SamplingEngine::goodReply(int value) {
  RecorderSlot& slot = m_slots[static_cast<std::size_t>(m_currentSlot)];
  slot.errorCount = 0;
  putValue(m_record, m_currentSlot, value);
  m_observer.valueStored(m_currentSlot, value, m_sampleCount);
  if (!m_recording) return;
  m_currentSlot = nextSampled(m_currentSlot);
  if (m_currentSlot == kSlotCount) {
    endCycle();
    return;
  }
  // The link keeps itself busy through the RTU pause, so no tick sends meanwhile.
  send(true);
}

void SamplingEngine::failedTransaction(int code) {
  const int failed = m_currentSlot;
  RecorderSlot& slot = m_slots[static_cast<std::size_t>(failed)];
  m_observer.errorMessage(recorderErrorText(failed, code));
  if (!m_recording) return;
  // Below the limit the slot stays current: the next tick asks it again.
  if (++slot.errorCount < kGiveUpAfter) return;
  slot.errorCount = 0;
  slot.address = 0;
  slot.failedAt = m_sampleCount;
  putValue(m_record, failed, kErrorMarker);
  m_observer.slotGivenUp(failed);
  if (!m_recording) return;
  m_currentSlot = nextSampled(failed);
  if (m_currentSlot < kSlotCount) return;
  endCycle();
  if (m_recording && m_currentSlot == kSlotCount)
    stopBecause(StopCause::EverySlotGivenUp, kEverySlotGivenUp);
}

void SamplingEngine::endCycle() {
  const TimeOfDay now = m_time.now();
  putTime(m_record, now);
  for (int i = 0; i < kSlotCount; ++i) {
    if (m_slots[static_cast<std::size_t>(i)].failedAt != -1) putValue(m_record, i, kErrorMarker);
  }
  bool clearRecord = false;
  m_observer.cycleEnded(m_record, timeBytesOf(now), m_sampleCount, clearRecord);
  if (clearRecord) m_record.fill(0);
  m_currentSlot = nextSampled(-1);
  for (int i = 0; i < m_currentSlot; ++i) m_observer.slotSkipped(i);
  ++m_sampleCount;
  m_observer.sampleCounted(m_sampleCount);
}

void SamplingEngine::onPortLost(std::string_view message) {
  if (!m_recording) {
    m_link.close();
    return;
  }
  stopBecause(StopCause::PortLost, std::string(kPortLost) + std::string(message));
}

}  // namespace velkor::recorder
