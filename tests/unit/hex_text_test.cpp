#include "comm/hex_text.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "comm/crc16.h"

namespace velkor::comm {
namespace {

TEST(HexText, PairValues) {
  struct Case {
    char high, low;
    int value;
  };
  const Case cases[] = {
      {'0', '0', 0},
      {'F', 'F', 255},
      {'7', 'A', 122},
      {'A', '0', 160},
      // Lower-case digits are not decoded: "a" counts as 97 - 55 = 42.
      {'0', 'a', 42},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hexPairToByte(c.high, c.low), c.value) << c.high << c.low;
  }
}

TEST(HexText, ByteToHexKeepsLowEightBits) {
  EXPECT_EQ(byteToHex(0), "00");
  EXPECT_EQ(byteToHex(0xAB), "AB");
  EXPECT_EQ(byteToHex(0x1FE), "FE");
  EXPECT_EQ(byteToHex(-1), "FF");
}

TEST(HexText, LrcOfFrameText) {
  // Address 1, function 3, register 0x4700, count 2.
  EXPECT_EQ(lrcOfHexText(":010347000002", 13), 0xB3);
  EXPECT_EQ(lrcOfHexText(":000347000002", 13), 0xB4);
  // A length beyond the text reads only the pairs that exist.
  EXPECT_EQ(lrcOfHexText(":01", 13), 0xFF);
  EXPECT_EQ(lrcOfHexText("", 13), 0x00);
}

TEST(HexText, DecodeInPlaceLeavesTheRest) {
  std::vector<std::uint8_t> buffer{':', '0', '1', '0', '3', 'X', 'Y'};
  EXPECT_EQ(hexTextToBytes(buffer, 2), 2);
  EXPECT_EQ(buffer[0], 0x01);
  EXPECT_EQ(buffer[1], 0x03);
  EXPECT_EQ(buffer[2], '1');  // untouched from index n on
}

TEST(HexText, DecodeNeverReadsPastTheBuffer) {
  // Counts that are negative, zero, or larger than the pairs held are cut; ASan checks the reads.
  for (int n : {-5, 0, 3, 4, 1000}) {
    std::vector<std::uint8_t> buffer{':', '0', '1', '0', '3', '0'};
    const int decoded = hexTextToBytes(buffer, n);
    EXPECT_LE(decoded, 2) << n;
    EXPECT_GE(decoded, 0) << n;
  }
  std::vector<std::uint8_t> empty;
  EXPECT_EQ(hexTextToBytes(empty, 4), 0);
}

TEST(HexText, HexList) {
  const std::array<std::uint8_t, 3> bytes{0x0A, 0xFF, 0x03};
  EXPECT_EQ(bytesToHexList(bytes), "0A,FF,03\r\n");
  EXPECT_EQ(bytesToHexList({}), "\r\n");
}

TEST(Crc16, ModbusVectors) {
  const std::array<std::uint8_t, 6> read{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(crc16(read), 0x0A84);
  EXPECT_EQ(crc16({}), 0xFFFF);
  // A frame followed by its own CRC (low byte first) checks to zero.
  const std::array<std::uint8_t, 8> framed{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
  EXPECT_EQ(crc16(framed), 0);
}

}  // namespace
}  // namespace velkor::comm
