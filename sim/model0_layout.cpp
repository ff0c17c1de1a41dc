#include "sim/model_layout.h"

namespace velkor::sim {

// Model code 0 keeps its own layout in 0x4700..0x4733. Values are in tenths of a degree.
ModelLayout buildModel0(std::uint16_t firmware, RegisterTable& r) {
  ModelLayout l;
  l.model = 0;
  l.rangeHigh = 0x4706;
  l.rangeLow = 0x4707;
  l.out1Level = 0x471E;
  l.outputInPercent = true;
  l.manualOut1 = 0x472A;
  l.manualInPercent = true;
  l.comWrite = 0x471A;
  l.statusWord = 0x470F;
  l.unlock = 0x471B;
  l.restoreDefaults = 0x4724;
  l.clearAdjust = 0x4725;
  l.memoryWindow = 0x472F;
  l.memoryReadNeedsUnlock = true;
  l.inputType = 0x4710;
  l.controlMethod = 0x4711;
  l.heatCool = 0x4718;
  l.runState = 0x4719;
  l.atState = 0x4729;
  l.unit = 0x4717;
  l.pvOffset = 0x4714;
  l.pb = 0x4708;
  l.hysteresis1 = 0x470B;
  l.lockState = 0x4731;
  l.ledStatus = 0x471C;
  l.changeByte = 0x471D;
  l.inputVoltage = 0x4728;
  l.alarmMode = {0x4715, 0x4716, 0};
  l.alarmUp = {0x4702, 0x4704, 0};
  l.alarmDown = {0x4703, 0x4705, 0};

  r.defineReadOnly(0x4700, 250);
  r.define(0x4701, 1000, -1999, 9999);  // narrowed to the range limits as they change
  r.define(0x4702, 50, -1999, 9999);    // alarm 1 up and down
  r.define(0x4703, 50, -1999, 9999);
  r.define(0x4704, 100, -1999, 9999);
  r.define(0x4705, 100, -1999, 9999);
  r.define(0x4706, 4000, -1999, 9999);
  r.define(0x4707, 0, -1999, 9999);
  r.define(0x4708, 200, 1, 9999);  // Pb, tenths
  r.define(0x4709, 240, 0, 9999);  // Ti, seconds
  r.define(0x470A, 60, 0, 9999);   // Td, seconds
  r.define(0x470B, 10, 0, 9999);   // hysteresis
  r.define(0x470C, 100, 0, 100);   // tuning output high, %
  r.define(0x470D, 0, 0, 100);     // tuning output low, %
  r.define(0x470E, 0, 0, 100);     // integral offset, tenths of the field
  r.define(0x470F, 0x01, 0, 0x0F, kWritable | kAlwaysWritable);  // status: bit 0 "Com. Write"
  r.defineList(0x4710, 1, 19);                                   // "K-Type2": one decimal
  r.defineList(0x4711, 0, 4);
  r.define(0x4712, 20, 1, 99);                           // control period, seconds
  r.define(0x4713, 0, 0, 100);                           // PD offset
  r.define(0x4714, 0, -999, 999, kWritable | kFactory);  // PV offset
  r.defineList(0x4715, 1, 19);
  r.defineList(0x4716, 0, 19);
  r.defineList(0x4717, 1, 3);  // unit "C"
  r.defineList(0x4718, 0, 4);
  r.defineList(0x4719, 1, 4);  // "Run"
  r.defineList(0x471A, 1, 2, kWritable | kAlwaysWritable);
  r.defineReadOnly(0x471B, firmware);
  r.defineReadOnly(0x471C, 0);
  r.defineReadOnly(0x471D, 0x81);  // no local change pending
  r.defineReadOnly(0x471E, 0);
  r.defineReadOnly(0x471F, 250);  // cold junction
  r.defineList(0x4720, 0, 6, kWritable | kFactory);
  for (std::uint16_t reg : {0x4721, 0x4722, 0x4723, 0x4726, 0x4727}) {
    r.define(reg, 0, -999, 999, kWritable | kFactory);
  }
  r.define(0x4724, 0, 0, 0xFFFF, kWritable | kFactory);
  r.define(0x4725, 0, 0, 0xFFFF, kWritable | kFactory);
  r.defineReadOnly(0x4728, 0);
  r.defineList(0x4729, 0, 2);
  r.define(0x472A, 0, 0, 100);  // manual output, %
  r.defineReadOnly(0x472B, 0);  // PV status
  for (std::uint16_t reg : {0x472C, 0x472D, 0x472E, 0x4730, 0x4732, 0x4733}) {
    r.defineReadOnly(reg, 0);
  }
  r.defineReadOnly(0x472F, 0);     // memory window
  r.define(0x4731, 0, 0, 0xFFFF);  // key lock, stored as its code
  return l;
}

}  // namespace velkor::sim
