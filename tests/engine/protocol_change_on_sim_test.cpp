// Changing a controller's address and line settings from the port setup dialog's port, against
// simulated controllers on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/port_owner.h"
#include "portsetup/protocol_change.h"
#include "sim/controller.h"
#include "support/sim_on_clock.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::portsetup {
namespace {

// Copies the characters of an ASCII frame into bytes, with no terminator added, so the frame can
// be compared with a request's bytes.
std::vector<std::uint8_t> text(const std::string& s) {
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

// kOld and kNew differ in baud rate, data bits, parity and framing and share one stop bit. Every
// plan below moves a controller from kOld to kNew.
const DeviceLine kOld{9600, 7, comm::Parity::Even, 1, comm::Framing::Ascii};
const DeviceLine kNew{19200, 8, comm::Parity::None, 1, comm::Framing::Rtu};

// Checks the frame builders without a port. settingsWrite goes out as ASCII to the present address
// 1, in kOld's framing. synchronizeWrite goes out as binary RTU to the new address 2, in kNew's
// framing.
TEST(ProtocolChangeFrames, FormatByteAndTheSettingsWrite) {
  EXPECT_EQ(formatByte(kOld), 0xA5);
  EXPECT_EQ(formatByte(kNew), 0x33);
  EXPECT_EQ(formatByte({38400, 7, comm::Parity::Odd, 2, comm::Framing::Ascii}), 0xC8);
  EXPECT_EQ(formatByte({2400, 8, comm::Parity::Even, 2, comm::Framing::Rtu}), 0x06);
  const comm::Request write = settingsWrite(1, kOld, 2, kNew);
  EXPECT_EQ(std::vector<std::uint8_t>(write.bytes().begin(), write.bytes().end()),
            text(":0106470B023372\r\n"));
  const comm::Request sync = synchronizeWrite(2, kNew);
  EXPECT_EQ(std::vector<std::uint8_t>(sync.bytes().begin(), sync.bytes().end()),
            (std::vector<std::uint8_t>{0x02, 0x06, 0x47, 0x22, 0x00, 0x01, 0xFC, 0x87}));
}

// Records every callback. ended appends to ends but overwrites the other end fields, so a test
// that starts twice keeps both ends and only the last text, address and line.
struct Seen : ChangeObserver {
  void stepSent(int step) override { steps.push_back(step); }
  void changingBeforeSync() override { ++pleaseWait; }
  void ended(ChangeEnd how, std::string_view t, int address, const DeviceLine& line,
             bool synced) override {
    ends.push_back(how);
    endText = std::string(t);
    presentAddress = address;
    present = line;
    synchronized = synced;
  }
  std::vector<int> steps;
  int pleaseWait = 0;
  std::vector<ChangeEnd> ends;
  std::string endText;
  int presentAddress = 0;
  DeviceLine present;
  bool synchronized = false;
};

// seen and owner are declared before change, so they exist when change takes their addresses.
// Passing &owner lets the tests watch which part holds the port.
struct ChangeOnSim : testing::SimOnClock {
  ChangeOnSim() : SimOnClock(Options{}), change(port, clock, seen, &owner) {}
  // Copies each field of the line into the device config so that the simulated controller listens
  // at exactly those settings.
  sim::Controller& controllerAt(int address, const DeviceLine& line) {
    sim::DeviceConfig config = device(address, 2);
    config.link.line.baudRate = line.baudRate;
    config.link.line.dataBits = line.dataBits;
    config.link.line.parity = line.parity;
    config.link.line.stopBits = line.stopBits;
    config.link.framing = line.framing;
    return addDevice(config);
  }
  // The plan moves address 1 at kOld to address 2 at kNew, over the port at the simulator's own
  // line settings.
  ChangePlan plan(bool synchronize) const {
    ChangePlan p;
    p.port = lineSettings();
    p.presentAddress = 1;
    p.present = kOld;
    p.newAddress = 2;
    p.wanted = kNew;
    p.synchronize = synchronize;
    return p;
  }
  Seen seen;
  comm::PortOwner owner = comm::PortOwner::None;
  ProtocolChange change;
};

TEST(ProtocolChangeOnSim, NewAddressAndSettingsThenSyncAtTheNewOnes) {
  ChangeOnSim s;
  sim::Controller& controller = s.controllerAt(1, kOld);
  // start takes the port at once: the owner word is PortSetup before any virtual time has passed.
  s.change.start(s.plan(true));
  EXPECT_EQ(s.owner, comm::PortOwner::PortSetup);
  ASSERT_TRUE(s.runUntil([&] { return !s.change.running(); }));

  EXPECT_EQ(s.seen.ends, std::vector<ChangeEnd>{ChangeEnd::Success});
  EXPECT_EQ(s.seen.endText, "SET Protocol Success");
  // Step 1 is the settings write and step 2 is the sync. The please-wait notice comes once,
  // between them.
  EXPECT_EQ(s.seen.steps, (std::vector<int>{1, 2}));
  EXPECT_EQ(s.seen.pleaseWait, 1);
  EXPECT_TRUE(s.seen.synchronized);
  EXPECT_EQ(s.seen.presentAddress, 2);
  EXPECT_EQ(s.seen.present, kNew);
  // The controller took the new address and settings, and the sync reached it at those.
  EXPECT_EQ(controller.address(), 2);
  EXPECT_EQ(controller.link().framing, comm::Framing::Rtu);
  EXPECT_EQ(controller.link().line.baudRate, 19200);
  // The settings write, the sync write at the new settings, and the read that confirms them.
  const auto& written = s.port.written();
  // written[0] is the ASCII settings write pinned by the frame test. The last is an 8-byte RTU
  // read, function 3, to the new address.
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[1].bytes,
            (std::vector<std::uint8_t>{0x02, 0x06, 0x47, 0x22, 0x00, 0x01, 0xFC, 0x87}));
  EXPECT_EQ(written[2].bytes.size(), 8u);
  EXPECT_EQ(written[2].bytes[0], 0x02);
  EXPECT_EQ(written[2].bytes[1], 0x03);
  // Once the change ends, the port is closed and the owner word is free again.
  EXPECT_FALSE(s.port.isOpen());
  EXPECT_EQ(s.owner, comm::PortOwner::None);
}

TEST(ProtocolChangeOnSim, NothingToChangeSendsNothingOrOnlyTheSync) {
  ChangeOnSim s;
  s.controllerAt(1, kOld);
  ChangePlan same = s.plan(false);
  same.newAddress = 1;
  same.wanted = kOld;
  s.change.start(same);
  // Nothing differs and no sync is asked, so the change ends inside start itself, before the clock
  // runs, and writes nothing.
  EXPECT_EQ(s.seen.ends, std::vector<ChangeEnd>{ChangeEnd::Success});
  EXPECT_TRUE(s.port.written().empty());

  same.synchronize = true;
  s.change.start(same);
  ASSERT_TRUE(s.runUntil([&] { return !s.change.running(); }));
  // The first run sent no step, so steps holds only this run's sync. No please-wait comes because
  // the address and settings stay as they were.
  EXPECT_EQ(s.seen.steps, std::vector<int>{2});
  EXPECT_EQ(s.seen.pleaseWait, 0);
  EXPECT_TRUE(s.seen.synchronized);
  EXPECT_EQ(s.seen.endText, "SET Protocol Success");
}

TEST(ProtocolChangeOnSim, SilenceAndAWrongEchoEndTheChange) {
  {
    // With nobody answering, the reported present address and line stay the old ones.
    ChangeOnSim s;  // nobody at address 1
    s.change.start(s.plan(true));
    ASSERT_TRUE(s.runUntil([&] { return !s.change.running(); }));
    EXPECT_EQ(s.seen.ends, std::vector<ChangeEnd>{ChangeEnd::Timeout});
    EXPECT_EQ(s.seen.endText, "Timeout error,Fail to changed");
    EXPECT_EQ(s.seen.presentAddress, 1);
    EXPECT_EQ(s.seen.present, kOld);
    EXPECT_EQ(s.owner, comm::PortOwner::None);
  }
  {
    ChangeOnSim s;
    // The device takes parity Even, and corruption spoils its reply to the settings write. The
    // change therefore stops after step 1 with WrongEcho.
    sim::DeviceConfig config = s.device(1, 2);
    config.link.line.parity = comm::Parity::Even;
    config.faults.corrupt = 1.0;  // every answer garbled
    s.addDevice(config);
    s.change.start(s.plan(false));
    ASSERT_TRUE(s.runUntil([&] { return !s.change.running(); }));
    EXPECT_EQ(s.seen.ends, std::vector<ChangeEnd>{ChangeEnd::WrongEcho});
    EXPECT_EQ(s.seen.endText, "Data error,Fail to changed");
    EXPECT_EQ(s.seen.steps, std::vector<int>{1});
  }
}

// A far end that echoes the settings write and then falls silent, as a controller would that
// took settings the line cannot reach.
struct EchoOnce : comm::LinePeer {
  // Echoes the first request 20 ms after it arrives and ignores everything after that.
  std::vector<comm::TimedBytes> bytesFromMaster(std::span<const std::uint8_t> bytes,
                                                const comm::LineSettings&,
                                                std::int64_t nowMs) override {
    if (answered) return {};
    answered = true;
    return {{nowMs + 20, std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
  }
  bool answered = false;
};

TEST(ProtocolChangeOnSim, AnEchoedChangeWithoutAnAnswerAfterwardsIsSaidSo) {
  comm::VirtualClock clock;
  EchoOnce peer;
  comm::SimulatedSerialPort port(clock, &peer);
  Seen seen;
  // No owner word is passed here, so nothing records who holds the port.
  ProtocolChange change(port, clock, seen);
  ChangePlan plan;
  // presentAddress and synchronize keep the defaults of ChangePlan.
  plan.port.device = "sim";
  plan.present = kOld;
  plan.newAddress = 2;
  plan.wanted = kNew;
  change.start(plan);
  // Runs virtual time for at most 60 s, until nothing is left scheduled.
  clock.runUntilIdle(60'000);
  // The echo counts as acceptance, so the reported present address and line are the new ones even
  // though nothing answered there.
  EXPECT_EQ(seen.ends, std::vector<ChangeEnd>{ChangeEnd::Unconfirmed});
  EXPECT_EQ(seen.endText, "SET Protocol Success, but no answer at the new address and settings");
  EXPECT_EQ(seen.presentAddress, 2);
  EXPECT_EQ(seen.present, kNew);
}

TEST(ProtocolChangeOnSim, APortThatCannotBeOpenedHoldsNothing) {
  ChangeOnSim s;
  // The open fails inside start. The change ends at once with the port's own error text and never
  // takes the owner word.
  s.port.failNextOpen("COM3: busy");
  s.change.start(s.plan(false));
  EXPECT_EQ(s.seen.ends, std::vector<ChangeEnd>{ChangeEnd::NotOpened});
  EXPECT_EQ(s.seen.endText, "COM3: busy");
  EXPECT_EQ(s.owner, comm::PortOwner::None);
}

}  // namespace
}  // namespace velkor::portsetup
