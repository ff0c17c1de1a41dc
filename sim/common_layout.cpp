#include "sim/model_layout.h"

namespace velkor::sim {

std::uint16_t defaultFirmware(int model) {
  switch (model) {
    case 0:
      return 0x0320;
    case 1:
      return 0x0150;
    case 2:
      return 0x0100;
    default:
      return 0x0250;
  }
}

ModelLayout buildModel(int model, std::uint16_t firmware, RegisterTable& registers) {
  if (model == 0) return buildModel0(firmware, registers);
  ModelLayout layout = buildCommonLayout(model, firmware, registers);
  if (model == 6) addModel6Registers(layout, registers);
  addRampSoakRegisters(layout, registers);
  return layout;
}

// Model codes 1, 2 and 6 share the layout of 0x4700..0x4738. Values are in tenths.
ModelLayout buildCommonLayout(int model, std::uint16_t firmware, RegisterTable& r) {
  const bool m6 = model == 6;
  const bool m2 = model == 2;
  ModelLayout l;
  l.model = model;
  l.rangeHigh = 0x4704;
  l.rangeLow = 0x4705;
  l.out1Level = 0x4702;
  l.out2Level = 0x4703;
  l.manualOut1 = m6 ? 0x4715 : 0x4702;
  l.manualOut2 = m6 ? 0x4716 : 0x4703;
  l.comWrite = 0x4726;
  l.statusWord = 0x4717;
  l.unlock = 0x472A;
  l.restoreDefaults = 0x474E;
  l.clearAdjust = 0x474F;
  l.inputType = 0x4718;
  l.controlMethod = 0x4719;
  l.heatCool = m2 ? 0 : 0x471A;
  l.runState = 0x4723;
  l.atState = 0x4727;
  l.unit = 0x4724;
  l.pvOffset = 0x471D;
  l.pb = 0x470C;
  l.hysteresis1 = 0x4713;
  l.lockState = m2 ? 0 : 0x471E;
  l.ledStatus = 0x4728;
  l.changeByte = 0x4729;
  l.programRunning = 0x472B;
  l.programSv = 0x472C;
  l.inputVoltage = 0x472F;
  l.alarmMode = {0x4720, 0x4721, static_cast<std::uint16_t>(m2 ? 0 : 0x4722)};
  l.alarmUp = {0x4706, 0x4708, static_cast<std::uint16_t>(m2 ? 0 : 0x470A)};
  l.alarmDown = {0x4707, 0x4709, static_cast<std::uint16_t>(m2 ? 0 : 0x470B)};
  l.progDisplay = 0x4762;

  r.defineReadOnly(0x4700, 250);
  r.define(0x4701, 1000, -1999, 9999);  // narrowed to the range limits
  r.define(0x4702, 0, 0, 1000);         // output levels; written as the manual output
  r.define(0x4703, 0, 0, 1000);
  r.define(0x4704, 4000, -1999, 9999);
  r.define(0x4705, 0, -1999, 9999);
  r.define(0x4706, 50, -1999, 9999);
  r.define(0x4707, 50, -1999, 9999);
  r.define(0x4708, 100, -1999, 9999);
  r.define(0x4709, 100, -1999, 9999);
  r.define(0x470A, 100, -1999, 9999);
  if (m2) {
    l.protocol = 0x470B;  // model code 2 has no alarm 3: the register takes the line settings
    l.autoSync = 0x4722;
    r.define(0x470B, 0, 0, 0xFFFF, kWritable | kAlwaysWritable);
    r.define(0x4722, 0, 0, 0xFFFF, kWritable | kAlwaysWritable);
  } else {
    r.define(0x470B, 100, -1999, 9999);
  }
  r.define(0x470C, 200, 1, 9999);  // Pb, tenths
  r.define(0x470D, 240, 0, 9999);  // Ti
  r.define(0x470E, 60, 0, 9999);   // Td
  r.define(0x470F, 0, 0, 1000);    // integral offset
  r.define(0x4710, 0, 0, 1000);    // PD offset
  r.define(0x4711, 100, 1, 999);   // heat/cool coefficient, hundredths
  r.define(0x4712, 0, -999, 999);  // dead band
  r.define(0x4713, 10, 0, 9999);
  r.define(0x4714, 10, 0, 9999);
  if (m6) {
    r.define(0x4715, 0, 0, 1000);  // manual outputs
    r.define(0x4716, 0, 0, 1000);
  } else {
    r.define(0x4715, 100, 0, 100);  // tuning output limits, %
    r.define(0x4716, 0, 0, 100);
  }
  // Status word: bit 0 "Com. Write", bit 5 program running (the controller's own), the rest
  // switches; model code 6 keeps its function switches in bits 8..12.
  r.define(0x4717, 0x0001, 0, 0xFFFF, kWritable | kAlwaysWritable);
  r.defineList(0x4718, 0, m6 ? 20 : 18);
  r.defineList(0x4719, 0, 4);
  r.defineList(0x471A, 0, m6 ? 8 : 4);
  r.define(0x471B, m6 ? 200 : 20, 1, m6 ? 990 : 99);  // control periods
  r.define(0x471C, m6 ? 200 : 20, 1, m6 ? 990 : 99);
  // PV offset: the whole-set download writes it without an unlock, so the controller takes it.
  r.define(0x471D, 0, -999, 999);
  r.define(0x471E, 0, 0, m6 ? 2 : 0xFFFF);
  if (m6) {
    r.defineReadOnly(0x471F, 0);  // fitted hardware
  } else {
    r.defineList(0x471F, 0, m2 ? 3 : 4);
  }
  const int alarmModes = m6 ? 20 : 19;
  r.defineList(0x4720, 1, alarmModes);
  r.defineList(0x4721, 0, alarmModes);
  if (!m2) r.defineList(0x4722, 0, alarmModes);
  r.defineList(0x4723, 1, 4);
  r.defineList(0x4724, 1, 3);
  r.defineList(0x4725, 1, 4);
  r.defineList(0x4726, 1, 2, kWritable | kAlwaysWritable);
  r.defineList(0x4727, 0, 2);
  r.defineReadOnly(0x4728, 0);
  r.defineReadOnly(0x4729, 0x81);  // no local change pending
  r.defineReadOnly(0x472A, firmware);
  r.defineReadOnly(0x472B, 0);
  r.defineReadOnly(0x472C, 0);
  r.defineReadOnly(0x472D, 0);
  r.defineReadOnly(0x472E, 250);
  r.defineReadOnly(0x472F, 0);
  r.defineList(0x4730, 0, 6, kWritable | kFactory);
  r.defineList(0x4731, 0, 3, kWritable | kFactory);
  for (std::uint16_t reg = 0x4732; reg <= 0x4738; ++reg) {
    r.define(reg, 0, -999, 999, kWritable | kFactory);
  }
  if (!m6) {
    l.memoryWindow = 0x474C;
    l.tableStream = 0x474D;
    r.define(0x474C, 0, 0, 0xFFFF, kWritable | kFactory);
    r.defineReadOnly(0x474D, 0);
  }
  r.define(0x474E, 0, 0, 0xFFFF, kWritable | kFactory | (m2 ? kAlwaysWritable : 0u));
  r.define(0x474F, 0, 0, 0xFFFF, kWritable | kFactory | (m2 ? kAlwaysWritable : 0u));
  if (m2) {
    l.securityWord = 0x4751;
    l.securityKeys = 0x106B;
    r.defineReadOnly(0x4751, 8 << 3);
    for (std::uint16_t reg = 0x106B; reg <= 0x1070; ++reg) {
      r.define(reg, 0, 0, 0xFFFF, kWritable | kAlwaysWritable);
    }
  } else if (model == 1) {
    r.defineReadOnly(0x4751, 0);
    r.define(0x1017, 0, 0, 0xFF);
  }
  if (model == 1 || m6) {
    l.pidSet = 0x4756;
    r.defineList(0x4756, 0, m6 ? 7 : 5);
  }
  r.defineList(0x4762, 0, 3);  // program display mode
  for (std::uint16_t reg = 0x4763; reg <= 0x4766; ++reg) r.defineReadOnly(reg, 0);
  return l;
}

}  // namespace velkor::sim
