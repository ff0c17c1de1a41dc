/*
 * Checks a simulated serial port that a virtual clock drives, with a scripted peer at the far end.
 * A Recorder listener logs each arrival, timer firing and port loss together with the clock time.
 * Each test compares that log with the expected sequence. The tests cover the settings the far end
 * sees, chunked answers, timer re-arming and disarming, and behaviour after close, a failed open
 * and a vanishing device.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_peer.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::comm {
namespace {

using testing::Bytes;
using testing::ScriptedPeer;

// The clock pointer must be set before any callback, because each log entry reads it. SetUp sets
// it before registering the listener.
struct Recorder : SerialPortListener {
  void bytesArrived(std::span<const std::uint8_t> bytes) override {
    log.push_back("bytes " + std::to_string(bytes.size()) + " @" + std::to_string(clock->nowMs()));
  }
  void timerFired(PortTimer timer, TimerGeneration generation) override {
    log.push_back(std::string(timer == PortTimer::Reply ? "reply" : "pause") + " #" +
                  std::to_string(generation) + " @" + std::to_string(clock->nowMs()));
  }
  void portLost(std::string_view message) override {
    log.push_back("lost " + std::string(message));
  }
  const VirtualClock* clock = nullptr;
  std::vector<std::string> log;
};

class VirtualPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener.clock = &clock;
    port.setListener(&listener);
  }
  VirtualClock clock;
  ScriptedPeer peer;
  SimulatedSerialPort port{clock, &peer};
  Recorder listener;
};

TEST_F(VirtualPortTest, FarEndSeesTheSettingsOfTheOpenAndAnswersInChunks) {
  LineSettings line;
  line.baudRate = 2400;
  line.dataBits = 8;
  line.parity = Parity::Odd;
  port.setLineSettings(line);
  ASSERT_TRUE(port.open().ok);
  // Settings changed while open take effect at the next open only.
  LineSettings other = line;
  other.baudRate = 38400;
  port.setLineSettings(other);

  // Two chunks due at the same time arrive as separate bytesArrived calls and are not merged.
  peer.answer({{10, {1, 2}}, {10, {3}}, {25, {4, 5, 6}}});
  const Bytes request{9, 9};
  port.write(request);
  // The peer sees the settings of the open (2400 baud), not the 38400 set afterwards.
  EXPECT_EQ(peer.lastLine, line);
  clock.runUntilIdle(1000);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"bytes 2 @10", "bytes 1 @10", "bytes 3 @25"}));
}

TEST_F(VirtualPortTest, TimersFireOnceAndOnlyWhileArmed) {
  ASSERT_TRUE(port.open().ok);
  // Each arming returns a new generation. Only the latest reply arming fires, at 55, and the first
  // never appears in the log.
  const auto first = port.armReplyTimer(2);
  const auto second = port.armReplyTimer(1);  // re-arming replaces the first
  EXPECT_NE(first, second);
  const auto pause = port.armTimer(PortTimer::Pause, 21);
  clock.runUntilIdle(1000);
  EXPECT_EQ(listener.log, (std::vector<std::string>{"pause #" + std::to_string(pause) + " @21",
                                                    "reply #" + std::to_string(second) + " @55"}));
  listener.log.clear();
  // A timer disarmed before its time produces no callback.
  port.armReplyTimer(1);
  port.disarmTimer(PortTimer::Reply);
  clock.runUntilIdle(2000);
  EXPECT_TRUE(listener.log.empty());
}

TEST_F(VirtualPortTest, ClosedPortNeitherSendsNorReceives) {
  ASSERT_TRUE(port.open().ok);
  peer.answer({{10, {1}}});
  // Only this write, made while open, is recorded. The write after close and the injected arrival
  // are both dropped.
  port.write(Bytes{1});
  port.close();  // the answer on its way is lost with the device
  port.write(Bytes{2});
  port.injectArrival({clock.nowMs() + 5, {7}});
  clock.runUntilIdle(1000);
  EXPECT_TRUE(listener.log.empty());
  EXPECT_EQ(port.written().size(), 1u);

  // The forced failure applies to one open: the next open succeeds.
  port.failNextOpen("no such device");
  const OpenResult failed = port.open();
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "no such device");
  EXPECT_FALSE(port.isOpen());
  EXPECT_TRUE(port.open().ok);
  // Only the first vanish reports the loss, since the port is already closed by then.
  port.vanish("gone");
  port.vanish("twice");  // a closed port cannot vanish again
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(listener.log, std::vector<std::string>{"lost gone"});
}

}  // namespace
}  // namespace velkor::comm
