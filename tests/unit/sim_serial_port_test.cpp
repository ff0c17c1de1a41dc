// The simulator as the far end of the simulated serial port, on virtual time.
#include <gtest/gtest.h>

#include <vector>

#include "comm/frame.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::sim {
namespace {

// Records every delivery with the virtual time it came at.
struct Deliveries : comm::SerialPortListener {
  // Keeps a reference to the clock rather than a copy, so the clock must outlive this listener;
  // PortOnLine declares its clock first so that holds.
  explicit Deliveries(const comm::VirtualClock& clock) : m_clock(clock) {}
  // One timestamp is pushed per delivery call, not per byte: all joins every byte in order, while
  // at counts the deliveries, so a reply sent in pieces leaves several entries in at.
  void bytesArrived(std::span<const std::uint8_t> bytes) override {
    at.push_back(m_clock.nowMs());
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  // Timers and port loss are ignored, since these tests check only the bytes and when they came.
  void timerFired(comm::PortTimer, comm::TimerGeneration) override {}
  void portLost(std::string_view) override {}

  const comm::VirtualClock& m_clock;
  std::vector<std::int64_t> at;
  std::vector<std::uint8_t> all;
};

// Member order matters: clock is declared first, so it is built before port and heard take it. It
// starts at 1000 ms, so the expected times below are 1000 plus an offset.
struct PortOnLine {
  comm::VirtualClock clock{1000};
  SimLine line;
  comm::SimulatedSerialPort port{clock, &line};
  Deliveries heard{clock};

  // The initializer list replaces the default-built line with one made from options; the device is
  // added at the current virtual time, and the listener is set before any open.
  explicit PortOnLine(SimLine::Options options, DeviceConfig device) : line(options) {
    line.addDevice(device, clock.nowMs());
    port.setListener(&heard);
  }
  // Settings are applied before open, so the port comes up with them; the ASSERT leaves only this
  // helper, not the calling test.
  void open(const comm::LineSettings& settings) {
    port.setLineSettings(settings);
    ASSERT_TRUE(port.open().ok);
  }
};

// A model code 6 controller at address 3 whose reply waits latencyMs of virtual time.
DeviceConfig modelSix(int latencyMs) {
  DeviceConfig d;
  d.address = 3;
  d.model = 6;
  d.latencyMs = latencyMs;
  return d;
}

// With a 40 ms latency nothing has come at 39 ms, and the whole reply lands in one delivery at
// 1000 + 40 = 1040; the words {2, 6, 0} follow the identification layout, model code in the
// middle.
TEST(SimSerialPort, ReplyArrivesAfterTheLatencyOfTheVirtualClock) {
  PortOnLine s(SimLine::Options{}, modelSix(40));
  s.open(comm::LineSettings{});
  const auto request = comm::buildRequest(comm::Framing::Ascii, 3, comm::kVendorRead, 0x0012, 3);
  s.port.write(request.bytes());
  s.clock.advanceBy(39);
  EXPECT_TRUE(s.heard.all.empty());
  s.clock.advanceBy(1);
  ASSERT_EQ(s.heard.at, std::vector<std::int64_t>{1040});
  const auto check = comm::checkReply(request, s.heard.all);
  ASSERT_TRUE(check.ok());
  EXPECT_EQ(check.words, (std::vector<std::uint16_t>{2, 6, 0}));
}

TEST(SimSerialPort, PacedReplyComesCharacterByCharacter) {
  // These options give a reply that is handed over in many small deliveries rather than one.
  PortOnLine s(SimLine::Options{1, true, false}, modelSix(0));
  s.open(comm::LineSettings{});
  const auto request = comm::buildRequest(comm::Framing::Ascii, 3, comm::kReadHolding, 0x4700, 2);
  s.port.write(request.bytes());
  s.clock.advanceBy(200);
  // 19 characters of 10 bits at 9600 baud: the reply takes about 20 ms after the request's 18.
  ASSERT_EQ(s.heard.all.size(), static_cast<std::size_t>(request.expectedReplyLength));
  // More than ten deliveries shows the reply came in pieces, not as one block.
  EXPECT_GT(s.heard.at.size(), 10u);
  EXPECT_GE(s.heard.at.front(), 1000 + 18);
  EXPECT_LE(s.heard.at.back(), 1000 + 18 + 21);
  EXPECT_TRUE(comm::checkReply(request, s.heard.all).ok());
}

// The port is opened at settings changed from the defaults the other tests use; even after 5000 ms
// no byte reaches the listener.
TEST(SimSerialPort, PortOpenedAtOtherSettingsHearsNothing) {
  PortOnLine s(SimLine::Options{}, modelSix(0));
  comm::LineSettings other;
  other.dataBits = 8;
  other.parity = comm::Parity::None;
  s.open(other);
  const auto request = comm::buildRequest(comm::Framing::Ascii, 3, comm::kReadHolding, 0x4700, 2);
  s.port.write(request.bytes());
  s.clock.advanceBy(5000);
  EXPECT_TRUE(s.heard.all.empty());
}

}  // namespace
}  // namespace velkor::sim
