/*
 * Drives a controller's address and line change as a small state machine over m_step. Step 0
 * decides what to do, step 1 writes the new address and format byte, step 2 writes the synchronize
 * command, and step 3 confirms with one probe read. start resets the flags and calls advance. Each
 * echoed reply updates the plan and calls advance again. Every ending goes through finish, which
 * closes the link and reports the last confirmed address and settings.
 */
#include "portsetup/protocol_change.h"

#include <algorithm>
#include <vector>

#include "comm/messages.h"

namespace velkor::portsetup {

namespace {

constexpr int kProtocolRegister = 0x470B;
constexpr int kSynchronizeRegister = 0x4722;

// An unlisted rate falls back to code 2, the 9600 entry.
int baudCode(int baudRate) {
  static constexpr int kRates[] = {2400, 4800, 9600, 19200, 38400};
  for (int code = 0; code < 5; ++code) {
    if (kRates[code] == baudRate) return code;
  }
  return 2;
}

}  // namespace

// Example: 9600 baud, 8 data bits, even parity, RTU, 1 stop bit gives 0x20 | 0x04 | 0x02 | 0x01 =
// 0x27.
std::uint8_t formatByte(const DeviceLine& line) {
  const int parity = line.parity == comm::Parity::None   ? 0
                     : line.parity == comm::Parity::Even ? 1
                                                         : 2;
  return static_cast<std::uint8_t>((line.dataBits == 7 ? 0x80 : 0) | baudCode(line.baudRate) << 4 |
                                   parity << 2 | (line.framing == comm::Framing::Rtu ? 0x02 : 0) |
                                   (line.stopBits == 1 ? 0x01 : 0));
}

comm::Request settingsWrite(int presentAddress, const DeviceLine& present, int newAddress,
                            const DeviceLine& wanted) {
  // The write goes to the present address in the present framing. The new address fills the high
  // byte and the format byte the low one, so address 5 with format 0x27 writes 0x0527. Only the
  // low 8 bits of newAddress are kept.
  return comm::buildRequest(present.framing, static_cast<std::uint8_t>(presentAddress),
                            comm::kWriteSingle, kProtocolRegister,
                            (newAddress & 0xFF) << 8 | formatByte(wanted));
}

comm::Request synchronizeWrite(int presentAddress, const DeviceLine& present) {
  return comm::buildRequest(present.framing, static_cast<std::uint8_t>(presentAddress),
                            comm::kWriteSingle, kSynchronizeRegister, 1);
}

ProtocolChange::ProtocolChange(comm::SerialPort& port, const comm::Clock& clock,
                               ChangeObserver& observer, comm::PortOwner* owner)
    : m_link(port, clock, *this), m_observer(observer) {
  port.setListener(&m_link);
  m_link.setOwnerWord(owner);
}

void ProtocolChange::start(const ChangePlan& plan) {
  // A start during a running change is ignored, and the running plan stays.
  if (m_running) return;
  m_plan = plan;
  m_step = 0;
  m_stepOneRan = false;
  m_synchronized = false;
  m_confirming = false;
  m_running = true;
  advance();
}

ProtocolChange::~ProtocolChange() {
  m_link.close();
}

void ProtocolChange::advance() {
  if (m_step == 0) {
    // An unchanged address and line skip step 1. If synchronize is also off, the change ends
    // Success with nothing written.
    const bool same = m_plan.presentAddress == m_plan.newAddress && m_plan.present == m_plan.wanted;
    m_step = same ? 2 : 1;
  } else if (m_step == 1) {
    m_step = 2;
    m_stepOneRan = true;
  }
  if (m_step == 2) {
    // Step 2 is skipped when synchronization was not asked for or is already done.
    if (!m_plan.synchronize || m_synchronized) {
      m_step = 3;
    } else if (m_stepOneRan) {
      // The wait window shows only when step 1 changed something before the synchronize write.
      m_observer.changingBeforeSync();
    }
  }
  if (m_step < 3) {
    sendStep();
    return;
  }
  if (!m_stepOneRan && !m_synchronized) {
    // Nothing was written: nothing to confirm.
    finish(ChangeEnd::Success, comm::msg::SetProtocolSuccess);
    return;
  }
  // The echo came at the old settings; a read at the new ones shows the controller took them.
  m_confirming = true;
  // After step 1 the plan's present values are the wanted ones, so this read goes to the new
  // address at the new settings. A failed open has already finished the change as NotOpened.
  if (!openAtPresentSettings()) return;
  m_request = probeRequest(m_plan.presentAddress, m_plan.present.framing);
  if (m_traffic) m_traffic->begin(-1, -1, "change check");
  m_link.send(m_request.bytes(), m_request.framing, comm::PortSetupRequest::ProtocolChange);
}

bool ProtocolChange::openAtPresentSettings() {
  // Settings take effect when the port opens: it is opened anew at the controller's present ones.
  m_link.close();
  const comm::OpenResult opened = m_link.open(withCharacters(m_plan.port, m_plan.present));
  if (!opened.ok) finish(ChangeEnd::NotOpened, opened.error);
  return opened.ok;
}

void ProtocolChange::sendStep() {
  if (!openAtPresentSettings()) return;
  const DeviceLine& present = m_plan.present;
  // onReplyText moves the plan to the wanted values after step 1, so the step 2 write goes to the
  // new address in the new framing.
  m_request = m_step == 1
                  ? settingsWrite(m_plan.presentAddress, present, m_plan.newAddress, m_plan.wanted)
                  : synchronizeWrite(m_plan.presentAddress, present);
  m_observer.stepSent(m_step);
  if (m_traffic) m_traffic->begin(-1, -1, m_step == 1 ? "set protocol" : "synchronize");
  m_link.send(m_request.bytes(), m_request.framing, comm::PortSetupRequest::ProtocolChange);
}

void ProtocolChange::onReplyText(std::string text) {
  if (!m_running) return;
  // During confirmation the reply is judged only as an answer to the probe, never as an echo.
  if (m_confirming) {
    const bool answers = answersProbe(m_request, replyBytesOf(text, m_request.framing));
    record(answers        ? traffic::Outcome::Ok
           : text.empty() ? traffic::Outcome::Timeout
                          : traffic::Outcome::Format);
    finish(answers ? ChangeEnd::Success : ChangeEnd::Unconfirmed,
           answers ? comm::msg::SetProtocolSuccess : kNoAnswerAfterChange);
    return;
  }
  // Silence after a write ends the change at once; nothing is retried.
  if (text.empty()) {
    record(traffic::Outcome::Timeout);
    finish(ChangeEnd::Timeout, comm::msg::TimeoutFailToChange);
    return;
  }
  // Only the exact echo of the write, its check included, confirms it.
  const std::vector<std::uint8_t> reply = replyBytesOf(text, m_request.framing);
  const std::span<const std::uint8_t> sent = m_request.bytes();
  // The four-iterator equal also requires equal lengths, so a short or longer reply counts as a
  // wrong echo.
  const bool echoed = std::equal(reply.begin(), reply.end(), sent.begin(), sent.end());
  record(echoed ? traffic::Outcome::Ok : traffic::Outcome::WriteCompare);
  if (!echoed) {
    finish(ChangeEnd::WrongEcho, comm::msg::DataErrorFailToChange);
    return;
  }
  if (m_step == 1) {
    // The controller uses its new address and settings from now on.
    m_plan.presentAddress = m_plan.newAddress;
    m_plan.present = m_plan.wanted;
  } else {
    m_synchronized = true;
  }
  advance();
}

void ProtocolChange::record(traffic::Outcome outcome) {
  if (m_traffic) m_traffic->ended(m_request, outcome);
}

void ProtocolChange::onPortLost(std::string_view message) {
  if (m_running) finish(ChangeEnd::NotOpened, message);
}

// Clearing m_running first makes later replies or a port loss for this change do nothing.
void ProtocolChange::finish(ChangeEnd end, std::string_view text) {
  m_running = false;
  m_link.close();
  m_observer.ended(end, text, m_plan.presentAddress, m_plan.present, m_synchronized);
}

}  // namespace velkor::portsetup
