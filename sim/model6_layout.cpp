#include "sim/model_layout.h"

namespace velkor::sim {

// Model code 6 adds the block 0x1001..0x103C (kept for backups), the extension registers
// 0x1100..0x114D, the live values 0x1180..0x11B6 and the PID set registers.
void addModel6Registers(ModelLayout& l, RegisterTable& r) {
  l.svControl = 0x1120;
  l.pidSetSv = 0x475F;
  l.pidGroups = 0x1130;
  l.menuHide = 0x112A;
  l.menuLevel = 0x112B;
  l.ctCurrents = 0x1182;
  l.eventBits = 0x1189;
  l.remoteInput = 0x118B;
  l.alarmPeaks = 0x11B0;

  // Backup block: the limits at 0x1002/0x1003 bound the value at 0x1001, 0x1004 is a type.
  for (std::uint16_t reg = 0x1001; reg <= 0x103C; ++reg) r.define(reg, 0, -1999, 9999);
  r.define(0x1001, 1000, -1999, 9999);
  r.define(0x1002, 4000, -1999, 9999);
  r.define(0x1003, 0, -1999, 9999);

  r.define(0x1100, 1000, 1, 9999);  // PV gain, thousandths
  r.define(0x1101, 10, 0, 9999);    // filter range, hundredths
  r.define(0x1102, 1, 0, 50);       // filter factor
  r.define(0x1103, 0, 0, 3);        // output invert bits
  r.define(0x1104, 0, 0, 9999);     // SV slope
  r.defineList(0x1105, 1, 5);
  r.defineList(0x1106, 0, 2);
  r.define(0x1107, 0, 0, 0xFFFF);
  for (std::uint16_t reg : {0x1108, 0x1109, 0x110A}) r.define(reg, 0, 0, 15);    // alarm options
  for (std::uint16_t reg : {0x110B, 0x110C, 0x110D}) r.define(reg, 0, 0, 9999);  // delays
  r.define(0x110E, 1000, 0, 1000);                                               // output limits
  r.define(0x110F, 0, 0, 1000);
  r.define(0x1110, 1000, 0, 1000);
  r.define(0x1111, 0, 0, 1000);
  r.define(0x1112, 0, 0, 9999);  // wait band
  r.define(0x1113, 0, 0, 9999);  // wait time
  r.define(0x1114, 0, 0, 9999);  // program start slope
  r.define(0x1115, 0, 0, 0xFFFF);
  for (std::uint16_t reg = 0x1116; reg <= 0x111B; ++reg) r.define(reg, 0, -999, 999);  // trims
  for (std::uint16_t reg : {0x111C, 0x111D, 0x111E}) r.defineList(reg, 0, 5);
  r.define(0x111F, 0, 0, 0xFFFF);
  r.defineList(0x1120, 0, 4);
  // Remote input trim: written by the whole-set download without an unlock.
  r.define(0x1121, 0, -999, 999);
  r.define(0x1122, 0, -999, 999);
  r.define(0x1123, 0, 0, 0xFFFF);
  r.defineList(0x1124, 0, 2);
  r.define(0x1125, 0, 0, 0xFFFF);
  r.define(0x1126, 0, 0, 0xFFFF);
  r.define(0x1127, 10, 0, 100);    // fuzzy gain
  r.define(0x1128, 0, 0, 9999);    // fuzzy dead band
  r.define(0x1129, 0, 0, 0xFFFF);  // closing write of a ramp/soak transfer
  r.define(0x112A, 0, 0, 0xFFFF);  // menu properties
  r.define(0x112B, 0, 0, 0xFFFF);
  r.defineList(0x112C, 0, 2);
  r.defineList(0x112D, 0, 2);
  r.define(0x112E, 1000, -1999, 9999);  // remote SV scaling
  r.define(0x112F, 0, -1999, 9999);
  // PID sets 0..5: SV, Pb, Ti, Td, I offset.
  for (int k = 0; k < 6; ++k) {
    const auto base = static_cast<std::uint16_t>(0x1130 + 5 * k);
    r.define(base, 1000 + 500 * k, -1999, 9999);
    r.define(base + 1, 200, 1, 9999);
    r.define(base + 2, 240, 0, 9999);
    r.define(base + 3, 60, 0, 9999);
    r.define(base + 4, 0, 0, 1000);
  }
  r.define(0x475F, 1000, -1999, 9999);

  // Options: CT1, remote input, event 1, CT2, event 2, event 3.
  r.defineReadOnly(0x1180, 0x012F);
  r.defineReadOnly(0x1181, 0);
  for (std::uint16_t reg = 0x1182; reg <= 0x118B; ++reg) r.defineReadOnly(reg, 0);
  r.set(0x118B, 12000);  // remote input, thousandths of a mA
  for (std::uint16_t reg = 0x11B0; reg <= 0x11B6; ++reg) r.defineReadOnly(reg, 0);
}

}  // namespace velkor::sim
