/*
 * Pins down, with tables of input and expected output, how the comm layer's helpers parse decimal
 * text into scaled integers, print 16-bit words as signed text, and pad hex and digit strings. The
 * cases fix the edge behaviour that callers depend on. Fractions are cut off, not rounded.
 * Malformed or out-of-range text gives kBadNumber. Empty text gives 0. Adding an edge case means
 * adding one more row.
 */
#include "comm/conversions.h"

#include <gtest/gtest.h>

namespace velkor::comm {
namespace {

TEST(DecimalTextToScaled, Table) {
  struct Case {
    const char* text;
    int decimals;
    std::int32_t result;
  };
  const Case cases[] = {
      {"12.5", 1, 125},
      {"12.5", 0, 12},
      {"12.5", 2, 1250},
      {"12", 2, 1200},
      {"-0.5", 1, -5},
      {"  7", 0, 7},
      {"7 ", 0, kBadNumber},
      {"1,5", 1, kBadNumber},
      {"1.x", 1, kBadNumber},
      {"1.2x", 1, 12},  // characters past the decimals are not looked at
      {"1.25", 3, 1250},
      {"1.2x", 3, kBadNumber},
      {"1.29", 1, 12},  // cut off, not rounded
      {"", 2, 0},
      {"-", 1, 0},
      {"+5", 0, kBadNumber},
      {"-32761", 0, kBadNumber},
      {"abc", 0, kBadNumber},
      {"-abc", 1, kBadNumber},  // bad input is not negated
      {"2147483647", 0, 2147483647},
      // Too many digits for 32 bits: bad input, not a wrapped number.
      {"4294967297", 0, kBadNumber},
      {"99999999999999999999999", 0, kBadNumber},
      {"214748364.8", 1, kBadNumber},
      {"-2147483647", 0, -2147483647},
  };
  for (const auto& c : cases) {
    // The row's text and decimals go into the failure message, because the shared loop alone does
    // not show which row failed.
    EXPECT_EQ(decimalTextToScaled(c.text, c.decimals), c.result)
        << '"' << c.text << "\" decimals " << c.decimals;
  }
}

TEST(Conversions, SignedWordText) {
  EXPECT_EQ(signedWordText(0), " 0");
  EXPECT_EQ(signedWordText(0x7FFF), " 32767");
  // 65535 is the word 0xFFFF read as two's complement, so -1. 32768 is 0x8000, the most negative
  // word. Non-negative values get a leading space where negatives get the minus sign.
  EXPECT_EQ(signedWordText(65535), "-1");
  EXPECT_EQ(signedWordText(32768), "-32768");
}

TEST(Conversions, PadHexText) {
  EXPECT_EQ(padHexText("1F", 4), "001F");
  EXPECT_EQ(padHexText("1f", 4), "");
  EXPECT_EQ(padHexText("ABCDE", 4), "ABCDE");
  EXPECT_EQ(padHexText("ABCDg", 4), "ABCDg");  // only the first width characters are checked
  EXPECT_EQ(padHexText("", 2), "00");
  EXPECT_EQ(padHexText("G", 2), "");
}

TEST(Conversions, FractionZeroPad) {
  EXPECT_EQ(fractionZeroPad("12"), "");
  EXPECT_EQ(fractionZeroPad("1."), "0");
  EXPECT_EQ(fractionZeroPad(" -3.25"), "000");
  EXPECT_EQ(fractionZeroPad("1.5"), "00");
  // Appending the pad to "1.5" gives "1.500", and scaling that by 3 decimals yields 1500.
  EXPECT_EQ(decimalTextToScaled("1.5" + fractionZeroPad("1.5"), 3), 1500);
}

TEST(Conversions, DigitsOfWidth) {
  EXPECT_EQ(digitsOfWidth(7, 3), "007");
  EXPECT_EQ(digitsOfWidth(7, 0), "");
  EXPECT_EQ(digitsOfWidth(1234, 4), "1234");
  EXPECT_EQ(digitsOfWidth(0, 1), "0");
}

}  // namespace
}  // namespace velkor::comm
