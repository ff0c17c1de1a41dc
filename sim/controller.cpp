/*
 * Simulates one controller on the line. handle accepts a decoded request addressed to it or
 * broadcast, moves the simulated clock to the request time, and dispatches register reads, the
 * vendor identify read and single-register writes. buildModel fills the register table with values
 * and per-register flags and returns a ModelLayout naming the registers with special behaviour; a
 * zero there marks a register the model lacks. A write must pass the security level, the writable
 * flag, the Com. Write bit and, for factory registers, a one-shot unlock before store. store lets
 * storeSpecial take special registers and otherwise clamps the value into the table.
 */
#include "sim/controller.h"

#include <algorithm>
#include <array>

namespace velkor::sim {

namespace {

// The code written to the unlock register, and also the code the restore-defaults and clear-adjust
// registers demand before they act.
constexpr std::uint16_t kUnlockCode = 0x5A3C;
constexpr std::uint16_t kIdentifyRegister = 0x0012;
// Bounds both the accepted read count and the fixed reply buffer in read.
constexpr int kMaxReadCount = 125;
// Change byte: bit 0 (model codes 0, 1) and bit 7 (model code 6) set while nothing was changed
// on the front panel.
constexpr std::uint16_t kNoLocalChange = 0x81;

}  // namespace

// Order matters: the table is built first, the memory image and security exist only when the
// layout has their registers, PV is taken from the built table, and SV is clamped last into the
// range limits. Without fw= the firmware word comes from defaultFirmware for the model.
Controller::Controller(const DeviceConfig& config, std::uint32_t seed)
    : m_config(config),
      m_address(config.address),
      m_link(config.link),
      m_firmware(config.firmware.value_or(defaultFirmware(config.model))),
      m_random(seed) {
  m_layout = buildModel(config.model, m_firmware, m_registers);
  if (m_layout.memoryWindow) m_memory = MemoryImage(config.model, m_firmware);
  if (m_layout.securityWord) m_security = Security(config.securityLevel, config.keys);
  m_pv = m_registers.signedValue(m_layout.pv);
  applyProcessSetup(config.process);
  clampSetValue();
}

// Returns nullopt for any other address and for every broadcast. A broadcast write is still
// carried out because the switch runs before the final check, while a broadcast read leaves before
// any read side effect such as clearing the change byte or advancing a stream index.
std::optional<Bytes> Controller::handle(const RequestPdu& request, std::int64_t nowMs) {
  const bool broadcast = request.address == comm::kBroadcastAddress;
  if (!broadcast && request.address != m_address) return std::nullopt;
  // Brings the simulated process up to the request time first, so the reply reflects the state at
  // nowMs.
  advanceTo(nowMs);
  Bytes reply;
  switch (request.function) {
    case comm::kReadHolding:
      if (broadcast) return std::nullopt;  // a read nobody answers
      reply = read(request);
      break;
    case comm::kVendorRead:
      if (broadcast) return std::nullopt;
      reply = identify(request);
      break;
    case comm::kWriteSingle:
      reply = write(request);
      break;
    default:
      reply = exceptionBody(request.address, request.function, kIllegalFunction);
      break;
  }
  if (broadcast) return std::nullopt;  // obeyed, never answered
  return reply;
}

// handle never applies a line change written to the protocol register; until this runs, the
// controller keeps the old address and link settings.
void Controller::commitLinkChange() {
  if (!m_pendingLink) return;
  m_link = *m_pendingLink;
  m_address = m_pendingAddress;
  m_pendingLink.reset();
}

Bytes Controller::identify(const RequestPdu& request) {
  // Model code 0 does not know the vendor read.
  if (m_layout.model == 0)
    return exceptionBody(request.address, request.function, kIllegalFunction);
  const int count = request.operand;
  if (count < 1 || count > 3) return exceptionBody(request.address, request.function, kIllegalData);
  if (request.reg != kIdentifyRegister) {
    return exceptionBody(request.address, request.function, kIllegalAddress);
  }
  // count selects a prefix: 1 gives {2}, 2 gives {2, model}, 3 adds a zero word.
  const std::uint16_t words[] = {2, static_cast<std::uint16_t>(m_layout.model), 0};
  return readReplyBody(request.address, request.function,
                       std::span(words, static_cast<std::size_t>(count)));
}

bool Controller::readAllowedWhileLocked(std::uint16_t reg, int count) const {
  // The short request set a locked controller still answers: PV and SV, the LED status, the
  // security word and the program status.
  const int last = reg + count - 1;
  auto within = [&](int lo, int hi) { return reg >= lo && last <= hi; };
  return within(0x4700, 0x4701) || within(0x4728, 0x4728) || within(0x4751, 0x4751) ||
         within(0x4762, 0x4767);
}

Bytes Controller::read(const RequestPdu& request) {
  const int count = request.operand;
  if (count < 1 || count > kMaxReadCount) {
    return exceptionBody(request.address, request.function, kIllegalData);
  }
  // Checked before the address test, so a locked controller answers an undefined register with
  // illegal command rather than illegal address.
  if (m_layout.securityWord && m_security.locked() && !readAllowedWhileLocked(request.reg, count)) {
    return exceptionBody(request.address, request.function, kIllegalCommand);
  }
  if (!m_registers.containsAll(request.reg, count)) {
    return exceptionBody(request.address, request.function, kIllegalAddress);
  }
  if (request.reg <= m_layout.memoryWindow && m_layout.memoryWindow < request.reg + count &&
      m_layout.memoryReadNeedsUnlock && !m_unlocked) {
    return exceptionBody(request.address, request.function, kIllegalCommand);
  }
  std::array<std::uint16_t, kMaxReadCount> words{};
  for (int i = 0; i < count; ++i) {
    // Each word calls readRegister, so a request covering the memory window or the table stream
    // advances them once per word, and one covering the change byte clears it. The value is
    // present because containsAll checked the whole span above.
    words[static_cast<std::size_t>(i)] = *readRegister(static_cast<std::uint16_t>(request.reg + i));
  }
  return readReplyBody(request.address, request.function,
                       std::span(words.data(), static_cast<std::size_t>(count)));
}

std::optional<std::uint16_t> Controller::readRegister(std::uint16_t reg) {
  const Register* cell = m_registers.find(reg);
  if (!cell) return std::nullopt;
  if (reg == m_layout.memoryWindow) return m_memory.readNext(m_registers);
  if (reg == m_layout.tableStream) {
    // Byte i of the program table: entry i / 4, SV high, SV low, time high, time low.
    const int i = m_tableStreamNext;
    // The index wraps after 255. Worked example for i = 5: entry 5/4 = 1, (5/2)%2 = 0 picks the SV
    // word at rsEntries + 2, and an odd i takes its low byte. The reply carries 5 in the high
    // byte, so the master can see which byte it got.
    m_tableStreamNext = (m_tableStreamNext + 1) & 0xFF;
    const std::uint16_t word =
        m_registers.get(static_cast<std::uint16_t>(m_layout.rsEntries + 2 * (i / 4) + (i / 2) % 2));
    const int byte = (i % 2 == 0) ? word >> 8 : word & 0xFF;
    return static_cast<std::uint16_t>(i << 8 | byte);
  }
  // Read-and-reset: the stored value goes out once, then 0x81 is restored, so a front panel edit,
  // which writes 0, is reported to one read only.
  if (reg == m_layout.changeByte) {
    const std::uint16_t value = m_registers.get(reg);
    m_registers.set(reg, kNoLocalChange);
    return value;
  }
  if (reg == m_layout.securityWord) return m_security.word();
  if (reg == m_layout.protocol) {
    // Reports the current address and link, not a pending change.
    return static_cast<std::uint16_t>(m_address << 8 | formatByteOf(m_link));
  }
  if (reg == m_layout.menuHide) return m_menu.hideOfSelected();
  if (reg == m_layout.menuLevel) return m_menu.levelOfSelected();
  if (reg == m_layout.pidSetSv) {
    const int set = m_registers.get(m_layout.pidSet);
    // PID groups lie five registers apart, and the SV of the group chosen in pidSet is returned; a
    // set number of 6 or more falls through to the register's own value.
    if (set < 6) return m_registers.get(static_cast<std::uint16_t>(m_layout.pidGroups + 5 * set));
  }
  return cell->value;
}

bool Controller::comWriteEnabled() const {
  return (m_registers.get(m_layout.comWrite) & 1) != 0;
}

// Keeps the Com. Write register and bit 0 of the status word in step, whichever of the two is
// written.
void Controller::setComWrite(bool enabled) {
  m_registers.set(m_layout.comWrite, enabled ? 1 : 0);
  const std::uint16_t status = m_registers.get(m_layout.statusWord);
  m_registers.set(m_layout.statusWord, (status & ~1u) | (enabled ? 1u : 0u));
}

// Key, protocol and auto-sync registers pass at every level. Otherwise level 8 allows everything,
// 4 only SV and auto-tune, 2 only SV, and any other level nothing.
bool Controller::writeAllowedBySecurity(std::uint16_t reg) const {
  if (!m_layout.securityWord) return true;
  if (reg >= m_layout.securityKeys && reg < m_layout.securityKeys + 6) return true;
  if (reg == m_layout.protocol || reg == m_layout.autoSync) return true;
  switch (m_security.level()) {
    case 8:
      return true;
    case 4:
      return reg == m_layout.sv || reg == m_layout.atState;
    case 2:
      return reg == m_layout.sv;
    default:
      return false;
  }
}

Bytes Controller::write(const RequestPdu& request) {
  const std::uint16_t reg = request.reg;
  const std::uint16_t value = request.operand;
  auto refuse = [&](std::uint8_t code) {
    return exceptionBody(request.address, request.function, code);
  };
  const Register* cell = m_registers.find(reg);
  if (!cell) return refuse(kIllegalAddress);

  // Handled before m_unlocked is cleared, so this write skips the security and Com. Write checks,
  // and a wrong code leaves the earlier unlock state unchanged.
  if (reg == m_layout.unlock) {
    if (value != kUnlockCode) return refuse(kIllegalData);
    m_unlocked = true;
    return echoBody(request);
  }
  // The unlock admits exactly one write, whatever becomes of it.
  const bool unlocked = m_unlocked;
  m_unlocked = false;

  // The order of these tests decides the exception code: a read-only register under security level
  // 1 gives illegal command, not illegal address.
  if (!writeAllowedBySecurity(reg)) return refuse(kIllegalCommand);
  if (!(cell->flags & kWritable)) return refuse(kIllegalAddress);
  if (!(cell->flags & kAlwaysWritable) && !comWriteEnabled()) return refuse(kIllegalCommand);
  if ((cell->flags & kFactory) && !unlocked) return refuse(kIllegalCommand);
  if (const std::uint8_t code = store(reg, value)) return refuse(code);
  return echoBody(request);
}

// Returns 0 on success or an exception code. A register storeSpecial does not take is clamped into
// its range, and a change to either range limit re-clamps SV.
std::uint8_t Controller::store(std::uint16_t reg, std::uint16_t value) {
  bool handled = false;
  const std::uint8_t code = storeSpecial(reg, value, handled);
  if (handled) return code;
  m_registers.set(reg, m_registers.clamped(reg, value));
  if (reg == m_layout.rangeHigh || reg == m_layout.rangeLow) clampSetValue();
  return 0;
}

std::uint8_t Controller::storeSpecial(std::uint16_t reg, std::uint16_t value, bool& handled) {
  handled = true;
  const ModelLayout& l = m_layout;
  if (reg == l.comWrite) {
    setComWrite(m_registers.clamped(reg, value) != 0);
    return 0;
  }
  if (reg == l.statusWord) {
    // Bit 5 (program running) is the controller's own; model code 0 keeps a nibble.
    std::uint16_t keep =
        l.model == 0
            ? static_cast<std::uint16_t>(value & 0x0F)
            : static_cast<std::uint16_t>((value & ~0x20u) | (m_registers.get(reg) & 0x20u));
    m_registers.set(reg, keep);
    setComWrite((value & 1) != 0);
    return 0;
  }
  if (reg == l.memoryWindow) {
    // A byte written through the window may change any register, so Com. Write and the SV range
    // are resynchronised from the table afterwards.
    m_memory.setByte(value >> 8, static_cast<std::uint8_t>(value & 0xFF), m_registers);
    setComWrite((m_registers.get(l.model == 0 ? l.comWrite : l.statusWord) & 1) != 0);
    clampSetValue();
    return 0;
  }
  if (reg == l.restoreDefaults || reg == l.clearAdjust) {
    // Needs the same code as the unlock register; clear-adjust only zeroes the PV offset.
    if (value != kUnlockCode) return kIllegalData;
    if (reg == l.restoreDefaults) {
      restoreDefaults();
    } else {
      m_registers.set(l.pvOffset, 0);
    }
    return 0;
  }
  if (reg == l.lockState && l.model != 6) {
    // Model code 0 stores codes that its lock decoding reads back (2 all, 4 not SV); model
    // code 1 keeps 0, 1 (all) and 11 (not SV) as written.
    if (l.model == 0) {
      std::uint16_t code = 0;
      // Writing 1 or 2 stores 2, writing 4 or 11 stores 4, and any other value besides 0 is
      // refused.
      switch (value) {
        case 0:
          code = 0;
          break;
        case 1:
        case 2:
          code = 2;
          break;
        case 4:
        case 11:
          code = 4;
          break;
        default:
          return kIllegalData;
      }
      m_registers.set(reg, code);
      return 0;
    }
    if (value != 0 && value != 1 && value != 10 && value != 11) return kIllegalData;
    m_registers.set(reg, value);
    return 0;
  }
  if (reg == l.protocol) {
    const auto link = linkOfFormatByte(static_cast<std::uint8_t>(value & 0xFF));
    const int address = value >> 8;
    // Example: 0x0305 asks for address 3 with format byte 0x05. An undecodable format byte, or an
    // address of 0 or above 247, is refused, and a valid one only becomes pending.
    if (!link || address < 1 || address > 247) return kIllegalData;
    m_pendingLink = *link;
    m_pendingAddress = address;
    return 0;
  }
  // Both act as commands: only 1 is accepted, and nothing is stored.
  if (reg == l.autoSync || reg == l.rsCommit) return value == 1 ? 0 : kIllegalData;
  if (l.securityKeys && reg >= l.securityKeys && reg < l.securityKeys + 6) {
    return m_security.write(reg - l.securityKeys, value) ? 0 : kIllegalData;
  }
  if (reg == l.menuHide) return m_menu.writeHide(value) ? 0 : kIllegalData;
  if (reg == l.menuLevel) return m_menu.writeLevel(value) ? 0 : kIllegalData;
  if (reg == l.pidSetSv) {
    const int set = m_registers.get(l.pidSet);
    // The write goes to the SV of the selected PID group, or to the register itself when the set
    // number is 6 or more.
    const auto target = set < 6 ? static_cast<std::uint16_t>(l.pidGroups + 5 * set) : reg;
    m_registers.set(target, m_registers.clamped(target, value));
    return 0;
  }
  if (reg == l.atState) {
    m_registers.set(reg, m_registers.clamped(reg, value));
    // Auto-tuning runs for a minute and then switches itself off.
    m_atUntilMs = m_registers.get(reg) ? m_clockMs + 60000 : -1;
    return 0;
  }
  // Tells store to do the plain clamped write.
  handled = false;
  return 0;
}

// Skips every write check (security, Com. Write, unlock), then zeroes the change byte so the next
// read of it reports the edit.
void Controller::frontPanelEdit(std::uint16_t reg, std::uint16_t value) {
  if (!m_registers.contains(reg)) return;
  store(reg, value);
  m_registers.set(m_layout.changeByte, 0);
}

void Controller::clampSetValue() {
  const int lo = m_registers.signedValue(m_layout.rangeLow);
  const int hi = m_registers.signedValue(m_layout.rangeHigh);
  // The limits may be written in either order; a low limit of 500 and a high limit of 100 give SV
  // the range 100..500.
  m_registers.setRange(m_layout.sv, std::min(lo, hi), std::max(lo, hi));
  m_registers.set(m_layout.sv, m_registers.clamped(m_layout.sv, m_registers.get(m_layout.sv)));
}

// Rebuilds the layout and a fresh table from the model code. PV is put back as a read-only
// register holding the current process value so the simulated process carries on. The menu is
// reset and the program stopped, while the security state, the memory image and any pending link
// change are left as they are.
void Controller::restoreDefaults() {
  RegisterTable fresh;
  m_layout = buildModel(m_config.model, m_firmware, fresh);
  m_registers = fresh;
  m_registers.defineReadOnly(m_layout.pv, static_cast<int>(m_pv));
  m_menu = MenuTable();
  m_program.stop();
  clampSetValue();
}

}  // namespace velkor::sim
