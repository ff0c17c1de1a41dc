#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "sim/device_config.h"
#include "sim/memory_image.h"
#include "sim/menu_table.h"
#include "sim/model_layout.h"
#include "sim/program_runner.h"
#include "sim/register_table.h"
#include "sim/security.h"
#include "sim/wire.h"

namespace velkor::sim {

// One temperature controller: its registers for its model code, the rules by which it accepts
// reads and writes, and the process it controls. Time only moves when nowMs is passed in.
class Controller {
 public:
  Controller(const DeviceConfig& config, std::uint32_t seed);

  int address() const { return m_address; }
  int model() const { return m_layout.model; }
  const LinkSettings& link() const { return m_link; }
  const DeviceConfig& config() const { return m_config; }

  // Answers one request addressed to it (or broadcast) at nowMs: the reply body, or nothing for
  // a broadcast. A protocol change takes effect only after commitLinkChange, once the echo has
  // gone out with the old settings.
  std::optional<Bytes> handle(const RequestPdu& request, std::int64_t nowMs);
  void commitLinkChange();

  // Runs the process and the program up to nowMs.
  void advanceTo(std::int64_t nowMs);

  // A change made on the controller's own keys: the value is stored as the controller would
  // keep it, and the change byte reports a local change until it has been read once.
  void frontPanelEdit(std::uint16_t reg, std::uint16_t value);

  const RegisterTable& registers() const { return m_registers; }
  // A byte of the parameter memory as the memory window shows it (model codes 0, 1 and 2).
  std::uint8_t memoryByte(int address) const { return m_memory.byteAt(address, m_registers); }
  const ModelLayout& layout() const { return m_layout; }
  const Security& security() const { return m_security; }
  bool factoryUnlocked() const { return m_unlocked; }
  std::uint16_t firmware() const { return m_firmware; }

 private:
  Bytes read(const RequestPdu& request);
  Bytes identify(const RequestPdu& request);
  Bytes write(const RequestPdu& request);
  // Applies a write; returns 0 when stored, else the exception code.
  std::uint8_t store(std::uint16_t reg, std::uint16_t value);
  std::uint8_t storeSpecial(std::uint16_t reg, std::uint16_t value, bool& handled);
  std::optional<std::uint16_t> readRegister(std::uint16_t reg);
  bool readAllowedWhileLocked(std::uint16_t reg, int count) const;
  bool writeAllowedBySecurity(std::uint16_t reg) const;
  bool comWriteEnabled() const;
  void setComWrite(bool enabled);
  void restoreDefaults();
  void clampSetValue();

  // Process (controller_process.cpp).
  void stepProcess(int dtMs);
  void updateProgram(int dtMs);
  void updateOutputs();
  void updateLeds();
  bool alarmActive(int alarm) const;
  void applyProcessSetup(const ProcessSetup& setup);
  int controlTarget() const;

  DeviceConfig m_config;
  int m_address;
  LinkSettings m_link;
  std::optional<LinkSettings> m_pendingLink;
  int m_pendingAddress = 0;
  std::uint16_t m_firmware;

  RegisterTable m_registers;
  ModelLayout m_layout;
  MemoryImage m_memory;
  int m_tableStreamNext = 0;
  Security m_security;
  MenuTable m_menu;
  ProgramRunner m_program;
  bool m_unlocked = false;

  std::mt19937 m_random;
  std::int64_t m_clockMs = -1;
  double m_pv = 250;
  double m_lagMs = 20000;  // first-order lag of the PV
  double m_out1 = 0;
  double m_out2 = 0;
  std::int64_t m_atUntilMs = -1;
  int m_lastRunState = -1;
  int m_peakHigh = -32768;
  int m_peakLow = 32767;
};

}  // namespace velkor::sim
