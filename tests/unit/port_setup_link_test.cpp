/*
 * Checks how PortSetupLink turns one reply into text. The fixture opens the link on a simulated
 * port, and a scripted peer answers with timed byte pieces on a virtual clock. The fixture is also
 * the link's listener and records each text with its time. ASCII replies end at CR LF and drop it,
 * while RTU bytes become hex pairs ended by two ticks of silence. Silence yields an empty text
 * after a per-request number of ticks, and noise is cut at kMaxReplyText.
 */
#include "comm/port_setup_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_peer.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::comm {
namespace {

using testing::Bytes;
using testing::bytesOf;
using testing::ScriptedPeer;

class PortSetupLinkTest : public ::testing::Test, public PortSetupLinkListener {
 protected:
  void SetUp() override {
    LineSettings line;
    line.device = "/dev/test";
    ASSERT_TRUE(link.open(line).ok);
  }
  void onReplyText(std::string text) override {
    replies.push_back({std::move(text), clock.nowMs()});
  }

  struct Reply {
    std::string text;
    std::int64_t atMs;
  };
  Reply transact(Framing framing, PortSetupRequest kind) {
    replies.clear();
    const auto frame = bytesOf(
        ":01034700000"
        "1B4\r\n");
    EXPECT_TRUE(link.send(frame, framing, kind));
    // Runs the clock until no timer is left, capped a minute ahead.
    clock.runUntilIdle(clock.nowMs() + 60'000);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? Reply{} : replies.front();
  }

  VirtualClock clock;
  ScriptedPeer peer;
  // Declared after clock and peer and before link, so each member is built before the one that
  // takes it.
  SimulatedSerialPort port{clock, &peer};
  PortSetupLink link{port, clock, *this};
  std::vector<Reply> replies;
};

TEST_F(PortSetupLinkTest, AsciiReplyIsItsCharactersWithoutCrLf) {
  peer.answer({{5, bytesOf(":0103")}, {8, bytesOf("02001AE0\r\n")}});
  const auto start = clock.nowMs();
  const Reply r = transact(Framing::Ascii, PortSetupRequest::Search);
  EXPECT_EQ(r.text, ":010302001AE0");
  EXPECT_EQ(r.atMs - start, 8);
}

TEST_F(PortSetupLinkTest, RtuReplyIsHexPairsEndedByTwoTicksOfSilence) {
  peer.answer({{5, {0x01, 0x03}}, {40, {0x02, 0x00, 0x1A, 0xB8, 0x4B}}});
  const auto start = clock.nowMs();
  const Reply r = transact(Framing::Rtu, PortSetupRequest::ProtocolChange);
  EXPECT_EQ(r.text, "010302001AB84B");
  // The last piece arrives at 40 ms, and the reply ends only after two silent ticks.
  EXPECT_EQ(r.atMs - start, 40 + 2 * kTickMs);
}

TEST_F(PortSetupLinkTest, SilenceGivesAnEmptyTextAfterTheRequestsTicks) {
  for (auto [kind, ticks] :
       {std::pair{PortSetupRequest::Search, 2}, std::pair{PortSetupRequest::ProtocolChange, 18}}) {
    const auto start = clock.nowMs();
    const Reply r = transact(Framing::Ascii, kind);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.atMs - start, ticks * kTickMs);
  }
}

TEST_F(PortSetupLinkTest, EndlessNoiseIsCutAtTheTextLimit) {
  peer.answer({{5, Bytes(1000, 0xAA)}});
  const Reply r = transact(Framing::Rtu, PortSetupRequest::Search);
  EXPECT_EQ(r.text.size(), PortSetupLink::kMaxReplyText);
}

}  // namespace
}  // namespace velkor::comm
