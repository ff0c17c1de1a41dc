// The real port on a pseudo-terminal: the test holds the master side, the port opens the slave.
#include "comm/qt/qt_serial_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "comm/qt/system_serial_ports.h"

namespace velkor::comm {
namespace {

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "qt_serial_port_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Runs the event loop until done() or ten seconds have passed (a bound for a stuck test, not a
// time anything is expected to take).
bool waitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10'000) {
    app().processEvents(QEventLoop::AllEvents, 10);
    usleep(1000);
  }
  return done();
}

struct Listener : SerialPortListener {
  void bytesArrived(std::span<const std::uint8_t> b) override {
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  void timerFired(PortTimer timer, TimerGeneration generation) override {
    fired.push_back({timer, generation});
  }
  void portLost(std::string_view message) override { lost.emplace_back(message); }
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<PortTimer, TimerGeneration>> fired;
  std::vector<std::string> lost;
};

class QtSerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&m_master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);  // only the port under test opens the slave side
    m_path = name;
    port.setListener(&listener);
  }
  void TearDown() override {
    port.close();
    if (m_master >= 0) ::close(m_master);
  }

  LineSettings line(int dataBits = 8, Parity parity = Parity::None) const {
    LineSettings s;
    s.device = m_path;
    s.dataBits = dataBits;
    s.parity = parity;
    return s;
  }
  std::vector<std::uint8_t> readMaster(std::size_t count) {
    std::vector<std::uint8_t> out;
    QElapsedTimer timer;
    timer.start();
    fcntl(m_master, F_SETFL, O_NONBLOCK);
    while (out.size() < count && timer.elapsed() < 10'000) {
      app().processEvents(QEventLoop::AllEvents, 5);
      std::uint8_t buffer[256];
      const auto n = ::read(m_master, buffer, sizeof buffer);
      if (n > 0) out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }

  int m_master = -1;
  std::string m_path;
  QtSerialPort port;
  Listener listener;
};

TEST_F(QtSerialPortTest, BytesBothWaysWithTheDefaultLineOnAPseudoTerminal) {
  // A pseudo-terminal runs 8N1 only; 7E1 must still open.
  port.setLineSettings(line(7, Parity::Even));
  const OpenResult opened = port.open();
  ASSERT_TRUE(opened.ok) << opened.error;
  EXPECT_TRUE(port.isOpen());
  // Low-latency mode was asked for; a pseudo-terminal has none, and that is no warning.
  EXPECT_EQ(port.lowLatency(), LowLatency::Refused);
  EXPECT_TRUE(opened.warnings.empty());

  const std::vector<std::uint8_t> request{':', '0', '1', 0xFF, 0x80, '\r', '\n'};
  port.write(request);
  EXPECT_EQ(readMaster(request.size()), request);

  const std::uint8_t reply[] = {0x01, 0x83, 0x02, 0xC0, 0xF1};
  ASSERT_EQ(::write(m_master, reply, sizeof reply), static_cast<ssize_t>(sizeof reply));
  ASSERT_TRUE(waitFor([&] { return listener.bytes.size() == sizeof reply; }));
  EXPECT_EQ(listener.bytes, std::vector<std::uint8_t>(reply, reply + sizeof reply));
}

// Writes go straight to the device while it takes them; what it cannot take waits in the port and
// later writes queue behind it, so the far end gets every byte in order and nothing blocks.
TEST_F(QtSerialPortTest, WritesLargerThanTheDeviceTakesArriveWholeAndInOrder) {
  port.setLineSettings(line());
  ASSERT_TRUE(port.open().ok);
  // Each write more than a pseudo-terminal buffers (64 KiB and the line discipline's 4 KiB).
  std::vector<std::uint8_t> expected(2 * 96 * 1024);
  for (std::size_t i = 0; i < expected.size(); ++i)
    expected[i] = static_cast<std::uint8_t>(i % 251);
  const std::span<const std::uint8_t> all(expected);
  port.write(all.first(expected.size() / 2));
  port.write(all.subspan(expected.size() / 2));

  std::vector<std::uint8_t> got;
  fcntl(m_master, F_SETFL, O_NONBLOCK);
  ASSERT_TRUE(waitFor([&] {
    std::uint8_t buffer[16384];
    for (ssize_t n; (n = ::read(m_master, buffer, sizeof buffer)) > 0;) {
      got.insert(got.end(), buffer, buffer + n);
    }
    return got.size() >= expected.size();
  }));
  EXPECT_TRUE(got == expected);
}

TEST_F(QtSerialPortTest, BytesFromBeforeTheOpenAreNoReply) {
  const std::uint8_t stale[] = {'o', 'l', 'd', '\n'};
  ASSERT_EQ(::write(m_master, stale, sizeof stale), static_cast<ssize_t>(sizeof stale));
  port.setLineSettings(line());
  ASSERT_TRUE(port.open().ok);
  const std::uint8_t fresh[] = {0x42};
  ASSERT_EQ(::write(m_master, fresh, 1), 1);
  ASSERT_TRUE(waitFor([&] { return !listener.bytes.empty(); }));
  app().processEvents();
  EXPECT_EQ(listener.bytes, std::vector<std::uint8_t>{0x42});
}

TEST_F(QtSerialPortTest, TimersCarryTheirGeneration) {
  port.setLineSettings(line());
  ASSERT_TRUE(port.open().ok);
  const auto replaced = port.armReplyTimer(1);
  const auto armed = port.armReplyTimer(1);
  const auto pause = port.armTimer(PortTimer::Pause, 21);
  EXPECT_NE(replaced, armed);
  // Both fire, each with the generation it was armed with; the re-armed one only once. Which of
  // the two a loaded machine delivers first is not the point.
  using Fired = std::pair<PortTimer, TimerGeneration>;
  const auto firedOf = [&](PortTimer timer) {
    return std::count_if(listener.fired.begin(), listener.fired.end(),
                         [timer](const Fired& f) { return f.first == timer; });
  };
  ASSERT_TRUE(
      waitFor([&] { return firedOf(PortTimer::Pause) == 1 && firedOf(PortTimer::Reply) == 1; }));
  EXPECT_NE(std::find(listener.fired.begin(), listener.fired.end(), Fired(PortTimer::Pause, pause)),
            listener.fired.end());
  EXPECT_NE(std::find(listener.fired.begin(), listener.fired.end(), Fired(PortTimer::Reply, armed)),
            listener.fired.end());

  // A disarmed timer stays silent: a pause armed after it for longer fires, and nothing before.
  listener.fired.clear();
  port.armReplyTimer(1);
  port.disarmTimer(PortTimer::Reply);
  const auto later = port.armTimer(PortTimer::Pause, 200);
  ASSERT_TRUE(waitFor([&] { return !listener.fired.empty(); }));
  app().processEvents();  // anything due with it is delivered too
  EXPECT_EQ(listener.fired, std::vector<Fired>{Fired(PortTimer::Pause, later)});
}

TEST_F(QtSerialPortTest, FarEndClosingClosesThePortOnce) {
  port.setLineSettings(line());
  ASSERT_TRUE(port.open().ok);
  const auto armed = port.armReplyTimer(10);
  ::close(m_master);
  m_master = -1;
  ASSERT_TRUE(waitFor([&] { return !listener.lost.empty(); }));
  EXPECT_FALSE(port.isOpen());
  // The reply timer still ends the transaction.
  ASSERT_TRUE(waitFor([&] { return !listener.fired.empty(); }));
  EXPECT_EQ(listener.fired[0], std::pair(PortTimer::Reply, armed));
  EXPECT_EQ(listener.lost.size(), 1u);
  EXPECT_NE(listener.lost[0].find(m_path), std::string::npos);
  port.write(std::vector<std::uint8_t>{1, 2});  // dropped, no crash
}

TEST_F(QtSerialPortTest, OpenFailuresAreReported) {
  port.setLineSettings(line());
  ASSERT_TRUE(port.open().ok);
  QtSerialPort second;
  second.setLineSettings(line());
  const OpenResult busy = second.open();
  EXPECT_FALSE(busy.ok);
  EXPECT_NE(busy.error.find(m_path), std::string::npos);
  EXPECT_NE(busy.error.find("in use"), std::string::npos) << busy.error;

  QtSerialPort missing;
  LineSettings nowhere;
  nowhere.device = "/dev/velkor-no-such-device";
  missing.setLineSettings(nowhere);
  const OpenResult absent = missing.open();
  EXPECT_FALSE(absent.ok);
  EXPECT_NE(absent.error.find("no such device"), std::string::npos) << absent.error;

  QtSerialPort unmapped;
  LineSettings com;
  com.comNumber = 7;
  unmapped.setLineSettings(com);
  EXPECT_EQ(unmapped.open().error, "COM7: no device (VELKOR_COM7=/path pins one)");
}

// Root opens any device node, so the refusal comes from the lock of a port already open here and
// the trial open is replaced by one that finds the group missing: what the message says follows
// the trial open, not the port layer's words.
TEST_F(QtSerialPortTest, APermissionRefusalSaysWhichGroupToJoin) {
  port.setLineSettings(line());
  ASSERT_TRUE(port.open().ok);
  QtSerialPort refused;
  std::vector<std::string> probed;
  refused.setAccessProbe([&probed](const std::string& device) {
    probed.push_back(device);
    DeviceAccess access;
    access.kind = DeviceAccessKind::NoPermission;
    access.owner = "root";
    access.group = "dialout";
    access.mode = 0660;
    access.user = "tech";
    return access;
  });
  refused.setLineSettings(line());
  const OpenResult result = refused.open();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, m_path +
                              ": permission denied. The port belongs to group dialout, and tech "
                              "is not in it. Join the group with \"sudo usermod -aG dialout "
                              "tech\", then log out and back in.");
  EXPECT_EQ(probed, std::vector<std::string>{m_path});
  EXPECT_FALSE(refused.isOpen());
}

TEST(SystemSerialPorts, OverrideReachesAPseudoTerminal) {
  ASSERT_EQ(setenv("VELKOR_COM12", "/tmp/velkor-line", 1), 0);
  EXPECT_EQ(systemSerialDeviceMap().device(12), "/tmp/velkor-line");
  unsetenv("VELKOR_COM12");
}

}  // namespace
}  // namespace velkor::comm
