// Low-latency mode at the ioctl boundary: a driver stand-in that grants, refuses or already has it.
#include "comm/low_latency.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <vector>

namespace velkor::comm {
namespace {

// A driver whose settings are a serial_struct; each request may be refused with an errno.
struct FakeDriver : SerialInfoDriver {
  serial_struct info{};
  int readError = 0;
  int writeError = 0;
  bool keepsFlagOff = false;  // takes a write and ignores the flag, as some drivers do
  std::vector<serial_struct> written;

  int readInfo(int fd, serial_struct& out) override {
    EXPECT_EQ(fd, 7);
    if (readError) return readError;
    out = info;
    return 0;
  }
  int writeInfo(int fd, const serial_struct& in) override {
    EXPECT_EQ(fd, 7);
    if (writeError) return writeError;
    written.push_back(in);
    info = in;
    if (keepsFlagOff) info.flags &= ~ASYNC_LOW_LATENCY;
    return 0;
  }
};

struct Case {
  const char* name;
  int flagsBefore;
  int readError;
  int writeError;
  bool keepsFlagOff;
  LowLatency expected;
  int flagsAfter;  // the driver's flags once asked
  bool written;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class LowLatencyRequest : public ::testing::TestWithParam<Case> {};

TEST_P(LowLatencyRequest, AsksOnceAndChangesNothingOnARefusal) {
  const Case& c = GetParam();
  FakeDriver driver;
  driver.info.flags = c.flagsBefore;
  driver.info.baud_base = 3000000;
  driver.info.custom_divisor = 52;
  driver.info.xmit_fifo_size = 256;
  driver.readError = c.readError;
  driver.writeError = c.writeError;
  driver.keepsFlagOff = c.keepsFlagOff;

  EXPECT_EQ(requestLowLatency(7, driver), c.expected);
  EXPECT_EQ(driver.info.flags, c.flagsAfter);
  ASSERT_EQ(driver.written.size(), c.written ? 1u : 0u);
  if (c.written) {
    // Everything but the flag goes back as read: a zeroed divisor would change the baud rate.
    EXPECT_EQ(driver.written[0].baud_base, 3000000);
    EXPECT_EQ(driver.written[0].custom_divisor, 52);
    EXPECT_EQ(driver.written[0].xmit_fifo_size, 256);
  }
}

// 0x0040 is ASYNC_SPD_HI, a flag of the driver's own that must survive; 0x2000 is
// ASYNC_LOW_LATENCY.
INSTANTIATE_TEST_SUITE_P(
    Drivers, LowLatencyRequest,
    ::testing::Values(
        Case{"Granted", 0x0040, 0, 0, false, LowLatency::Granted, 0x2040, true},
        Case{"AlreadyOn", 0x2040, 0, 0, false, LowLatency::AlreadyOn, 0x2040, false},
        Case{"PseudoTerminal", 0x0040, ENOTTY, 0, false, LowLatency::Refused, 0x0040, false},
        Case{"SettingsReadOnly", 0x0040, 0, EPERM, false, LowLatency::Refused, 0x0040, false},
        Case{"UnknownToTheDriver", 0x0040, 0, EINVAL, false, LowLatency::Refused, 0x0040, false},
        Case{"FlagIgnored", 0x0040, 0, 0, true, LowLatency::Refused, 0x0040, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LowLatency, SaysWhetherItIsOn) {
  EXPECT_EQ(lowLatencySummary(LowLatency::Granted), "on");
  EXPECT_EQ(lowLatencySummary(LowLatency::AlreadyOn), "on");
  EXPECT_EQ(lowLatencySummary(LowLatency::Refused), "off");
  EXPECT_EQ(lowLatencyNote(LowLatency::Granted), "low latency: on (granted by the driver)");
  EXPECT_EQ(lowLatencyNote(LowLatency::AlreadyOn), "low latency: on (it was on already)");
  EXPECT_EQ(lowLatencyNote(LowLatency::Refused), "low latency: off (the driver has no such mode)");
}

// The kernel's answer on a real pseudo-terminal: no such mode, and the device is left alone.
TEST(LowLatency, APseudoTerminalHasNone) {
  EXPECT_EQ(lowLatencyOnOpen("/dev/ptmx"), LowLatency::Refused);
  EXPECT_EQ(lowLatencyOnOpen("/nonexistent/ttyUSB9"), std::nullopt);
}

}  // namespace
}  // namespace velkor::comm
