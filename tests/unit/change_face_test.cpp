// The protocol change face: what it shows when it opens, the rules of its edits and lists, and
// the change SET starts.
#include <gtest/gtest.h>

#include "portsetup/change_face.h"

namespace velkor::portsetup {
namespace {

TEST(ChangeFace, OpensOnThePcSettings) {
  comm::CommSettings word;  // 9600, 7, even, 1, ASCII
  const ChangeFace f = prepareChangeFace(word);
  EXPECT_EQ(f.present, (SearchPresets{0, 1, 1, 2, 1, 1}));
  EXPECT_EQ(f.AfterBaud, 0);
  EXPECT_EQ(f.AfterLength, 0);
  EXPECT_EQ(f.AfterParity, 1);
  EXPECT_EQ(f.AfterStop, 0);
  EXPECT_EQ(f.AfterProtocol, 0);
  EXPECT_EQ(f.BeforeAddr, "1");
  EXPECT_EQ(f.AfterAddr, "1");

  comm::CommSettings rtu;
  rtu.baudRate = 2400;
  rtu.dataBits = 8;
  rtu.parityIndex = 0;
  rtu.stopBits = 2;
  rtu.rtu = true;
  EXPECT_EQ(prepareChangeFace(rtu).present, (SearchPresets{0, 5, 2, 3, 2, 2}));
}

TEST(ChangeFace, AddressEdits) {
  struct Case {
    const char* typed;
    const char* shown;
    int valid;
  };
  const Case cases[] = {
      {"12", "12", 12}, {"248", "12", 12}, {"256", "12", 12}, {"0", "12", 12},
      {"1x", "12", 12}, {"-3", "12", 12},  {"", "", 12},      {"247", "247", 247},
  };
  ChangeFace f;
  for (const Case& c : cases) {
    AfterAddrChange(f, c.typed);
    EXPECT_EQ(f.AfterAddr, c.shown) << c.typed;
    EXPECT_EQ(f.NewAddress, c.valid) << c.typed;
  }
  // SET is refused while an address edit is empty.
  BeforeAddrChange(f, "");
  EXPECT_FALSE(changePlanOf(f, {}).has_value());
  BeforeAddrChange(f, "1");
  AfterAddrChange(f, "2");
  EXPECT_TRUE(changePlanOf(f, {}).has_value());
}

TEST(ChangeFace, ListRules) {
  ChangeFace f;
  f.present = {0, 1, 1, 2, 1, 1};
  // RTU after: 8 bits; 8 bits with even parity: 1 stop bit.
  f.AfterProtocol = 1;
  f.AfterParity = 1;
  f.AfterStop = 1;
  AddrPreSetCloseUp(f);
  EXPECT_EQ(f.AfterLength, 1);
  EXPECT_EQ(f.AfterStop, 0);
  // 7 bits without parity: 2 stop bits.
  f.AfterProtocol = 0;
  f.AfterLength = 0;
  f.AfterParity = 2;
  AddrPreSetCloseUp(f);
  EXPECT_EQ(f.AfterStop, 1);
  EXPECT_TRUE(f.setEnabled);
  // A present list at "UNKNOW": no SET.
  f.present.BaudPreSet = 0;
  AddrPreSetCloseUp(f);
  EXPECT_FALSE(f.setEnabled);
  EXPECT_FALSE(changePlanOf(f, {}).has_value());
}

TEST(ChangeFace, ThePlanSetStartsAndTheFaceAfterStepOne) {
  ChangeFace f = prepareChangeFace(comm::CommSettings{});
  AfterAddrChange(f, "2");
  f.AfterBaud = 1;  // 19200
  f.AfterProtocol = 1;
  f.AfterParity = 2;
  AddrPreSetCloseUp(f);
  f.SyncChk = true;
  comm::LineSettings port;
  port.device = "/dev/ttyUSB0";
  const auto plan = changePlanOf(f, port);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->port.device, "/dev/ttyUSB0");
  EXPECT_EQ(plan->presentAddress, 1);
  EXPECT_EQ(plan->present, (DeviceLine{9600, 7, comm::Parity::Even, 1, comm::Framing::Ascii}));
  EXPECT_EQ(plan->newAddress, 2);
  EXPECT_EQ(plan->wanted, (DeviceLine{19200, 8, comm::Parity::None, 1, comm::Framing::Rtu}));
  EXPECT_TRUE(plan->synchronize);
  EXPECT_EQ(formatByte(plan->wanted), 0x33);

  takeNewSettings(f, 2, plan->wanted);
  EXPECT_EQ(f.BeforeAddr, "2");
  EXPECT_EQ(f.OldAddress, 2);
  EXPECT_EQ(f.present, (SearchPresets{0, 2, 2, 3, 1, 2}));
}

}  // namespace
}  // namespace velkor::portsetup
