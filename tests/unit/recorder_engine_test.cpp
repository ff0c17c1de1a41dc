// The recorder's own reply check (its codes and their order) and the texts of a failed
// transaction, on hand-made frames.
#include "recorder/sampling_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor::recorder {
namespace {

using comm::Framing;
using Bytes = std::vector<std::uint8_t>;

// Turns each character into one byte unchanged, to build ASCII frames from string literals.
Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// The check returns 0 and writes the value on success, or else a failure code. When several checks
// fail, the later check's code is the one returned: a wrong address (30) gives way to a bad
// checksum (32), and that in turn to a 0x80nn value (33). A nonzero status (15, time-out) is
// returned even when the frame is good.
TEST(RecorderReplyCheck, CodesInTheOrderTheChecksRun) {
  struct Case {
    const char* what;
    Framing framing;
    std::uint8_t address;
    int status;
    Bytes reply;
    int code;
    int value;  // when the code is 0
  };
  const Case cases[] = {
      {"ASCII good", Framing::Ascii, 1, 0, text(":01030400FA0000FE\r\n"), 0, 250},
      // Above 127 as a signed character; the comparison is of unsigned bytes.
      {"ASCII address 200, negative value", Framing::Ascii, 200, 0, text(":C80304FFF600003C\r\n"),
       0, -10},
      {"ASCII from another address", Framing::Ascii, 1, 0, text(":02030400FA0000FD\r\n"), 30, 0},
      {"ASCII bad LRC", Framing::Ascii, 1, 0, text(":01030400FA0000FF\r\n"), 32, 0},
      {"ASCII another address and bad LRC: the LRC comes later", Framing::Ascii, 1, 0,
       text(":02030400FA0000FE\r\n"), 32, 0},
      // Its LRC is not even looked at.
      {"ASCII without the colon", Framing::Ascii, 1, 0, text(";01030400FA0000FE\r\n"), 30, 0},
      {"ASCII empty", Framing::Ascii, 1, 0, {}, 30, 0},
      {"ASCII exception 2", Framing::Ascii, 1, 0, text(":0183027A\r\n"), 2, 0},
      {"ASCII value 0x80nn", Framing::Ascii, 1, 0, text(":0103048001000077\r\n"), 33, 0},
      {"ASCII time-out, a good frame notwithstanding", Framing::Ascii, 1, 15,
       text(":01030400FA0000FE\r\n"), 15, 0},
      {"RTU good",
       Framing::Rtu,
       1,
       0,
       {0x01, 0x03, 0x04, 0x00, 0xFA, 0x00, 0x00, 0xDA, 0x02},
       0,
       250},
      // A good frame from another controller (a late reply) is not this slot's value.
      {"RTU from another address",
       Framing::Rtu,
       1,
       0,
       {0x02, 0x03, 0x04, 0x00, 0xFA, 0x00, 0x00, 0xE9, 0x02},
       30,
       0},
      {"RTU another address and bad CRC: the CRC comes later",
       Framing::Rtu,
       1,
       0,
       {0x02, 0x03, 0x04, 0x00, 0xFA, 0x00, 0x00, 0xE9, 0x03},
       32,
       0},
      {"RTU address 200, negative value",
       Framing::Rtu,
       200,
       0,
       {0xC8, 0x03, 0x04, 0xFF, 0xF6, 0x00, 0x00, 0x73, 0x19},
       0,
       -10},
      {"RTU bad CRC",
       Framing::Rtu,
       1,
       0,
       {0x01, 0x03, 0x04, 0x00, 0xFA, 0x00, 0x00, 0xDA, 0x03},
       32,
       0},
      {"RTU exception 2, five bytes", Framing::Rtu, 1, 0, {0x01, 0x83, 0x02, 0xC0, 0xF1}, 2, 0},
      {"RTU value 0x80nn",
       Framing::Rtu,
       1,
       0,
       {0x01, 0x03, 0x04, 0x80, 0x01, 0x00, 0x00, 0x82, 0x33},
       33,
       0},
      {"RTU value 0x80nn with a bad CRC: the value check comes later",
       Framing::Rtu,
       1,
       0,
       {0x01, 0x03, 0x04, 0x80, 0x01, 0x00, 0x00, 0x00, 0x00},
       33,
       0},
      {"RTU one byte", Framing::Rtu, 1, 0, {0x01}, 32, 0},
      // An exception reply that names code 0 is still no value: it keeps the failure before it,
      // or when every check before it passed, it does not match.
      {"RTU exception code 0", Framing::Rtu, 1, 0, {0x01, 0x83, 0x00, 0x41, 0x30}, 32, 0},
      {"ASCII exception code 0 with a good LRC", Framing::Ascii, 1, 0,
       text(":018300000000007C\r\n"), 30, 0},
      {"RTU time-out", Framing::Rtu, 1, 15, {}, 15, 0},
  };
  for (const Case& c : cases) {
    // The value starts at 12345 so a successful check that left it unwritten would show up; it is
    // compared only when the expected code is 0.
    int value = 12345;
    EXPECT_EQ(checkRecorderReply(c.framing, c.address, c.status, c.reply, value), c.code) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(value, c.value) << c.what;
    }
  }
}

// The device number is the slot plus one. Codes without a text of their own, including 258, which
// is not reduced to a byte, all get the same unknown-error text.
TEST(RecorderErrorText, DeviceNumberAndTheCodesText) {
  struct Case {
    int slot;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, "DEVICE  1illegal function !!!"},
      {1, 2, "DEVICE  2illegal address  !!!"},
      {2, 3, "DEVICE  3illegal data     !!!"},
      {3, 4, "DEVICE  4illegal command  !!!"},
      {4, 11, "DEVICE  5illegal frame    !!!"},
      {5, 12, "DEVICE  6too few data     !!!"},
      {6, 13, "DEVICE  7too many data    !!!"},
      {7, 14, "DEVICE  8illegal ASCII    !!!"},
      {2, 15, "DEVICE  3Received data time out error"},
      {8, 30, "DEVICE  9 Received data does not match"},
      {9, 32, "DEVICE  10Received checksum error !!!"},
      {0, 33, "DEVICE  1 Input unstable or Device fail"},
      {0, 5, "DEVICE  1Unknow Error     !!!"},
      {0, 31, "DEVICE  1Unknow Error     !!!"},
      {0, 255, "DEVICE  1Unknow Error     !!!"},
      {0, 256 + 2, "DEVICE  1Unknow Error     !!!"},
  };
  // Each text is compared whole, including the fixed padding and punctuation.
  for (const Case& c : cases) EXPECT_EQ(recorderErrorText(c.slot, c.code), c.text) << c.code;
}

TEST(SamplingEngine, TimerIntervalOfASamplePeriod) {
  // Period 0 gives half a second; any other period counts whole seconds, so 99 gives 99000 ms.
  EXPECT_EQ(SamplingEngine::intervalMs(0), 500);
  EXPECT_EQ(SamplingEngine::intervalMs(1), 1000);
  EXPECT_EQ(SamplingEngine::intervalMs(99), 99000);
}

}  // namespace
}  // namespace velkor::recorder
