/*
 * Tests Modbus request building and reply checking in both the ASCII and RTU framings.
 * buildRequest encodes address, function, register and value into a frame with its LRC or CRC, and
 * records how long the reply should be. checkReply takes that request and the raw reply, then
 * reports success with the decoded words, a reply from another address, or an error class. framed
 * builds test replies in either framing, so the parameterized suite runs the same cases through
 * both checksum paths. The last tests fix the exact error strings shown to users.
 */
#include "comm/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_peer.h"

namespace velkor::comm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the first length bytes of frame belong to the request.
std::string text(const Request& r) {
  return {r.frame.begin(), r.frame.begin() + r.length};
}

using testing::framed;

Bytes asText(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

TEST(BuildRequest, AsciiFrames) {
  const Request read = buildRequest(Framing::Ascii, 1, kReadHolding, 0x4700, 2);
  // Worked LRC: 01+03+47+00+00+02 is 0x4D, and its two's complement is 0xB3. The 17 characters are
  // the colon, 12 hex digits, 2 LRC digits and CR LF.
  EXPECT_EQ(text(read), ":010347000002B3\r\n");
  EXPECT_EQ(read.length, 17);
  // An ASCII read reply has the colon, address, function and byte count (7 characters), four
  // digits per word, then LRC and CR LF (4 characters), so two words give 4*2+11 = 19.
  EXPECT_EQ(read.expectedReplyLength, 4 * 2 + 11);

  // The final true makes this a broadcast. Address 1 becomes 0 in both the frame and
  // request.address, and the LRC shifts by one to 0xB4.
  const Request broadcast = buildRequest(Framing::Ascii, 1, kReadHolding, 0x4700, 2, true);
  EXPECT_EQ(text(broadcast), ":000347000002B4\r\n");
  EXPECT_EQ(broadcast.address, 0);

  // -1 goes out as FF FF.
  const Request write = buildRequest(Framing::Ascii, 0x11, kWriteSingle, 0x1001, -1);
  // The value field starts at character 9, after the colon, two address digits, two function
  // digits and four register digits.
  EXPECT_EQ(text(write).substr(9, 4), "FFFF");
  // A single write is answered by an echo of the same 17-character frame.
  EXPECT_EQ(write.expectedReplyLength, 17);
}

TEST(BuildRequest, RtuFrames) {
  const Request read = buildRequest(Framing::Rtu, 1, kReadHolding, 0x0000, 1);
  // The CRC 0x0A84 goes out low byte first, as 84 0A. An RTU reply for one word has address,
  // function, count, 2 data bytes and 2 CRC bytes, which is 7.
  EXPECT_EQ(Bytes(read.bytes().begin(), read.bytes().end()),
            (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
  EXPECT_EQ(read.expectedReplyLength, 7);

  const Request write = buildRequest(Framing::Rtu, 7, kWriteSingle, 0x4701, -1);
  // Bytes 4 and 5 are the value's high and low bytes, and -1 is sent as 0xFFFF.
  EXPECT_EQ(write.frame[4], 0xFF);
  EXPECT_EQ(write.frame[5], 0xFF);
  EXPECT_EQ(write.length, 8);

  const Request broadcast = buildRequest(Framing::Rtu, 7, kWriteSingle, 0x4701, 5, true);
  EXPECT_EQ(broadcast.frame[0], 0);
}

// Reads grow by four digits (ASCII) or two bytes (RTU) per word: 8 words give 8*4+11 = 43 and
// 8*2+5 = 21. Writes get a fixed-size echo whatever the count.
TEST(ExpectedReplyLength, Table) {
  struct Case {
    std::uint8_t function, count;
    int ascii, rtu;
  };
  const Case cases[] = {
      {kReadHolding, 8, 43, 21}, {kVendorRead, 3, 23, 11}, {kWriteSingle, 0x34, 17, 8},
      {kVendorWrite, 0, 17, 8},  {0x10, 2, 5, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expectedReplyLength(Framing::Ascii, c.function, c.count), c.ascii) << int(c.function);
    EXPECT_EQ(expectedReplyLength(Framing::Rtu, c.function, c.count), c.rtu) << int(c.function);
  }
}

// Each TEST_P below runs once per framing, so every reply case exercises both the LRC and the CRC
// path.
class CheckReplyBothFramings : public ::testing::TestWithParam<Framing> {};

TEST_P(CheckReplyBothFramings, ReadWordsAndEcho) {
  const Framing f = GetParam();
  const Request read = buildRequest(f, 1, kReadHolding, 0x4700, 2);
  // The payload is address 1, function 3 and four data bytes. 0x00FA decodes to 250, and 0xFFFF
  // stays 65535 because words are unsigned.
  const ReplyCheck words = checkReply(read, framed(f, {1, 3, 4, 0x00, 0xFA, 0xFF, 0xFF}));
  ASSERT_TRUE(words.ok());
  EXPECT_EQ(words.words, (std::vector<std::uint16_t>{250, 0xFFFF}));

  const Request write = buildRequest(f, 1, kWriteSingle, 0x4701, 300);
  // 300 is 0x012C, so a matching echo carries 01 2C.
  EXPECT_TRUE(checkReply(write, framed(f, {1, 6, 0x47, 0x01, 0x01, 0x2C})).ok());
  // An echo that differs only in the value's low byte is a write-compare error.
  const ReplyCheck differs = checkReply(write, framed(f, {1, 6, 0x47, 0x01, 0x01, 0x2D}));
  EXPECT_EQ(differs.error, ErrorClass::WriteCompare);
}

TEST_P(CheckReplyBothFramings, Failures) {
  const Framing f = GetParam();
  const Request read = buildRequest(f, 1, kReadHolding, 0x4700, 2);
  const Request write = buildRequest(f, 1, kWriteSingle, 0x4701, 300);

  struct Case {
    const char* name;
    // This is a reference, which is valid because read and write outlive the case table.
    const Request& request;
    Bytes reply;
    ReplyOutcome outcome;
    ErrorClass error;
  };
  Bytes corrupted = framed(f, {1, 3, 4, 0, 1, 0, 2});
  corrupted[corrupted.size() - 4] ^= (f == Framing::Rtu ? 0x01 : 0x02);  // a data digit or byte
  Bytes foreignCorrupted = framed(f, {2, 3, 2, 0, 1});
  foreignCorrupted[foreignCorrupted.size() - 4] ^= 0x01;

  // The checksum is tested before the address, so a corrupt reply from another device counts as
  // Checksum, not WrongAddress. A clean foreign reply carries ErrorClass::None.
  const Case cases[] = {
      {"checksum", read, corrupted, ReplyOutcome::Error, ErrorClass::Checksum},
      {"other device", read, framed(f, {2, 3, 2, 0, 1}), ReplyOutcome::WrongAddress,
       ErrorClass::None},
      // Line noise that happens to change the address byte is still noise.
      {"other device, bad check", read, foreignCorrupted, ReplyOutcome::Error,
       ErrorClass::Checksum},
      {"read exception", read, framed(f, {1, 0x83, 2}), ReplyOutcome::Error, ErrorClass::Function},
      {"identify exception", read, framed(f, {1, 0xE7, 1}), ReplyOutcome::Error,
       ErrorClass::Function},
      // A refused write is an exception reply like a refused read, not a garbled echo.
      {"write exception", write, framed(f, {1, 0x86, 3}), ReplyOutcome::Error,
       ErrorClass::Function},
      {"unknown function", read, framed(f, {1, 0x10, 0, 0}), ReplyOutcome::Error,
       ErrorClass::Function},
      {"byte count beyond the frame", read, framed(f, {1, 3, 40, 0, 1}), ReplyOutcome::Error,
       ErrorClass::Format},
      // Two words were asked for: any other count is a format error, the empty reply too.
      {"no words", read, framed(f, {1, 3, 0}), ReplyOutcome::Error, ErrorClass::Format},
      {"one word of two", read, framed(f, {1, 3, 2, 0, 1}), ReplyOutcome::Error,
       ErrorClass::Format},
      {"three words of two", read, framed(f, {1, 3, 6, 0, 1, 0, 2, 0, 3}), ReplyOutcome::Error,
       ErrorClass::Format},
      {"odd byte count", read, framed(f, {1, 3, 3, 0, 1, 0}), ReplyOutcome::Error,
       ErrorClass::Format},
      {"short echo", write, framed(f, {1, 6, 0x47}), ReplyOutcome::Error, ErrorClass::WriteCompare},
  };
  // The case name is printed with each failure, since the loop alone does not say which case
  // failed.
  for (const auto& c : cases) {
    const ReplyCheck check = checkReply(c.request, c.reply);
    EXPECT_EQ(check.outcome, c.outcome) << c.name;
    EXPECT_EQ(check.error, c.error) << c.name;
  }
}

// The name generator gives readable suffixes such as Failures/Ascii instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Framings, CheckReplyBothFramings,
                         ::testing::Values(Framing::Ascii, Framing::Rtu), [](const auto& info) {
                           return info.param == Framing::Ascii ? "Ascii" : "Rtu";
                         });

TEST(CheckReply, AsciiSpecifics) {
  const Request read = buildRequest(Framing::Ascii, 1, kReadHolding, 0x4700, 1);
  // Without the leading ":" the reply is a format error, even when the rest is valid.
  Bytes noColon = framed(Framing::Ascii, {1, 3, 2, 0, 5});
  // Replacing the colon with '0' keeps the length and LRC intact, so only the start character is
  // wrong.
  noColon[0] = '0';
  EXPECT_EQ(checkReply(read, noColon).error, ErrorClass::Format);
  EXPECT_EQ(checkReply(read, {}).error, ErrorClass::Format);

  // Function byte 0x77 skips the LRC test: the reply is decoded as a foreign function.
  const ReplyCheck legacy = checkReply(read, asText(":01770000\r\n"));
  EXPECT_EQ(legacy.error, ErrorClass::Function);
  EXPECT_EQ(legacy.function, kLegacyIdentify);

  // Lower-case digits decode to other values, so the LRC no longer holds.
  EXPECT_EQ(checkReply(read, asText(":010302000aF0\r\n")).error, ErrorClass::Checksum);
  EXPECT_TRUE(checkReply(read, asText(":010302000AF0\r\n")).ok());
}

TEST(CheckReply, ShortAndOversizedReplies) {
  // Replies of 0..3 bytes and more than the receive buffer holds end in a clean error class.
  for (Framing f : {Framing::Ascii, Framing::Rtu}) {
    const Request read = buildRequest(f, 1, kReadHolding, 0x4700, 1);
    // These cover the first 0 to 3 bytes of either framing, plus 400 bytes. None may be reported
    // as ok, and none may read past the reply.
    for (const Bytes& reply : {Bytes{}, Bytes{1}, Bytes{':'}, Bytes{1, 3}, Bytes{':', '0', '1'},
                               Bytes{1, 3, 2}, Bytes(400, '0')}) {
      const ReplyCheck check = checkReply(read, reply);
      EXPECT_FALSE(check.ok()) << reply.size();
      EXPECT_TRUE(check.error == ErrorClass::Checksum || check.error == ErrorClass::Format)
          << reply.size();
    }
  }
  // A single RTU byte fails the checksum step, whatever its value.
  const Request rtu = buildRequest(Framing::Rtu, 1, kReadHolding, 0x4700, 1);
  EXPECT_EQ(checkReply(rtu, Bytes{1}).error, ErrorClass::Checksum);
}

TEST(CheckReply, ExceptionCodeAndTexts) {
  const Request read = buildRequest(Framing::Rtu, 1, kReadHolding, 0x4700, 1);
  // The function byte has its high bit set, so 0x83 answers a read 0x03. Code 5 has no name of its
  // own.
  const ReplyCheck check = checkReply(read, framed(Framing::Rtu, {1, 0x83, 5}));
  EXPECT_EQ(check.exceptionCode, 5);
  // Texts have a fixed width. " Read" is padded to the width of "Write", and each error name is
  // padded to 17 characters before "!!!".
  EXPECT_EQ(replyErrorText(check), " Read error : Unknow Error     !!!");

  struct Case {
    std::uint8_t function, code;
    const char* text;
  };
  // 0x83 and 0xE7 give read texts, and 0x86 and 0xE8 give write texts. Codes 1 to 4 and 11 to 14
  // have names; 0 and 5 fall back to "Unknow Error".
  const Case cases[] = {
      {0x83, 1, " Read error : illegal function !!!"},
      {0xE7, 2, " Read error : illegal address  !!!"},
      {0x86, 3, "Write error : illegal data     !!!"},
      {0xE8, 4, "Write error : illegal command  !!!"},
      {0x83, 11, " Read error : illegal frame    !!!"},
      {0x83, 12, " Read error : too few data     !!!"},
      {0x83, 13, " Read error : too many data    !!!"},
      {0x83, 14, " Read error : illegal ASCII    !!!"},
      {0x86, 0, "Write error : Unknow Error     !!!"},
  };
  for (const auto& c : cases) EXPECT_EQ(exceptionText(c.function, c.code), c.text);

  // A Function error from a plain unknown function byte has its own text, separate from the
  // exception texts. A WrongAddress outcome has one as well.
  ReplyCheck unknown;
  unknown.error = ErrorClass::Function;
  unknown.function = 0x10;
  EXPECT_EQ(replyErrorText(unknown), "Unknow Command   !!!");
  ReplyCheck wrongAddress;
  wrongAddress.outcome = ReplyOutcome::WrongAddress;
  EXPECT_EQ(replyErrorText(wrongAddress), "Address not correct");
  EXPECT_EQ(errorClassText(ErrorClass::Timeout), "Received data time out error");
}

}  // namespace
}  // namespace velkor::comm
