#pragma once

#include <array>
#include <cstdint>

#include "sim/register_table.h"

namespace velkor::sim {

// Where a model code keeps the registers that the controller's own behaviour touches.
// A register number of 0 means the model code does not have it.
struct ModelLayout {
  int model = 1;

  std::uint16_t pv = 0x4700;
  std::uint16_t sv = 0x4701;
  std::uint16_t rangeHigh = 0;
  std::uint16_t rangeLow = 0;
  std::uint16_t out1Level = 0;  // 0..1000; model code 0 keeps a percentage (0..100)
  std::uint16_t out2Level = 0;
  bool outputInPercent = false;
  std::uint16_t manualOut1 = 0;  // manual output while the control method is "Manual"
  std::uint16_t manualOut2 = 0;
  bool manualInPercent = false;

  std::uint16_t comWrite = 0;    // "Com. Write" list register
  std::uint16_t statusWord = 0;  // status word whose bit 0 mirrors "Com. Write"
  std::uint16_t unlock = 0;      // factory unlock register (reads the firmware version)
  std::uint16_t restoreDefaults = 0;
  std::uint16_t clearAdjust = 0;
  std::uint16_t memoryWindow = 0;
  bool memoryReadNeedsUnlock = false;
  std::uint16_t tableStream = 0;

  std::uint16_t inputType = 0;
  std::uint16_t controlMethod = 0;
  std::uint16_t heatCool = 0;
  std::uint16_t runState = 0;
  std::uint16_t atState = 0;
  std::uint16_t unit = 0;
  std::uint16_t pvOffset = 0;
  std::uint16_t pb = 0;
  std::uint16_t hysteresis1 = 0;
  std::uint16_t lockState = 0;
  std::uint16_t svControl = 0;  // model code 6: 2 runs the ramp/soak program

  std::uint16_t ledStatus = 0;
  std::uint16_t changeByte = 0;
  std::uint16_t programRunning = 0;
  std::uint16_t programSv = 0;
  std::uint16_t inputVoltage = 0;

  std::array<std::uint16_t, 3> alarmMode{};
  std::array<std::uint16_t, 3> alarmUp{};
  std::array<std::uint16_t, 3> alarmDown{};

  // Ramp/soak program.
  std::uint16_t rsEntries = 0;  // SV of entry j at rsEntries + 2j, time at + 2j + 1
  std::uint16_t rsLastStep = 0;
  std::uint16_t rsLoopCount = 0;
  std::uint16_t rsLinkPattern = 0;
  std::uint16_t rsStartPattern = 0;
  std::uint16_t rsStartStep = 0;
  std::uint16_t rsCommit = 0;
  int rsPatterns = 0;             // patterns, and steps per pattern
  std::uint16_t progDisplay = 0;  // program status words: mode, seconds, minutes, step, pattern

  std::uint16_t pidSet = 0;
  std::uint16_t pidSetSv = 0;
  std::uint16_t pidGroups = 0;

  std::uint16_t menuHide = 0;
  std::uint16_t menuLevel = 0;

  std::uint16_t protocol = 0;  // address and format byte
  std::uint16_t autoSync = 0;
  std::uint16_t securityWord = 0;
  std::uint16_t securityKeys = 0;  // first of the six key registers

  std::uint16_t ctCurrents = 0;
  std::uint16_t eventBits = 0;
  std::uint16_t remoteInput = 0;
  std::uint16_t alarmPeaks = 0;
};

// Registers of a model code with their defaults, and the layout that names them.
ModelLayout buildModel(int model, std::uint16_t firmware, RegisterTable& registers);

// Per-family parts of buildModel.
ModelLayout buildModel0(std::uint16_t firmware, RegisterTable& registers);
ModelLayout buildCommonLayout(int model, std::uint16_t firmware, RegisterTable& registers);
void addModel6Registers(ModelLayout& layout, RegisterTable& registers);
void addRampSoakRegisters(ModelLayout& layout, RegisterTable& registers);

// The firmware version a model code reports unless told otherwise.
std::uint16_t defaultFirmware(int model);

}  // namespace velkor::sim
