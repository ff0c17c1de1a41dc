// The three clients' links on a simulated port, fed byte chunks of any content at any time:
// inside and outside a transaction, split anywhere, overflowing the receive buffer, with sends,
// closes and a vanishing port in between. Every transaction that went out ends exactly once,
// nothing ends that did not start, and no reply is longer than the receive buffer.
//
// Input: a byte choosing the link (0 monitor, 1 recorder, 2 port setup), the baud rate and the
// framing; then operations, each a byte and its operands.
#include <memory>
#include <string>

#include "comm/monitor_link.h"
#include "comm/port_setup_link.h"
#include "comm/recorder_link.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace {

using namespace velkor;
using comm::Framing;
using fuzz::check;

constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400};
constexpr int kMaxOperations = 500;
constexpr int kMaxEvents = 20'000;

// How many transactions are on their way: each send that was taken adds one, each ending takes
// one, and a close ends them without a word.
struct Transactions {
  int open = 0;
  void ended() {
    check(open == 1, "an ending belongs to the one transaction in flight");
    open = 0;
  }
};

comm::Request requestFrom(fuzz::FuzzInput& in, Framing framing) {
  static constexpr std::uint8_t kFunctions[] = {comm::kReadHolding, comm::kWriteSingle,
                                                comm::kVendorRead};
  const std::uint8_t function = kFunctions[in.u8() % 3];
  const std::uint8_t address = in.u8();
  const std::uint16_t reg = in.u16();
  const int operand = function == comm::kWriteSingle ? in.u16() : 1 + in.u8() % 48;
  return comm::buildRequest(framing, address, function, reg, operand);
}

class MonitorSide : public comm::MonitorLinkListener {
 public:
  MonitorSide(comm::SerialPort& port, const comm::Clock& clock)
      : link(port, clock, *this, expected) {}
  void onReplyComplete() override {
    check(link.received().size() <= comm::kRxBufferSize, "a reply within the receive buffer");
    check(!link.received().empty(), "a complete reply has bytes");
    transactions.ended();
  }
  void onTimeout() override { transactions.ended(); }
  void onBroadcastWaitEnded() override { transactions.ended(); }
  void onBytesReceived() override { check(transactions.open == 1, "bytes of a transaction"); }

  int expected = 0;
  comm::MonitorLink link;
  Transactions transactions;
};

class RecorderSide : public comm::RecorderLinkListener {
 public:
  RecorderSide(comm::SerialPort& port, const comm::Clock& clock)
      : link(port, clock, *this, expected) {}
  void onReplyComplete(int status) override {
    check(status == comm::kRecorderReplyOk || status == comm::kRecorderReplyTimeout,
          "a recorder status");
    check(link.received().size() <= comm::kRxBufferSize, "a reply within the receive buffer");
    transactions.ended();
  }

  int expected = 0;
  comm::RecorderLink link;
  Transactions transactions;
};

class PortSetupSide : public comm::PortSetupLinkListener {
 public:
  PortSetupSide(comm::SerialPort& port, const comm::Clock& clock) : link(port, clock, *this) {}
  void onReplyText(std::string text) override {
    // A byte never makes more than two characters.
    check(text.size() <= comm::PortSetupLink::kMaxReplyText + 1, "a reply text of bounded size");
    transactions.ended();
  }

  comm::PortSetupLink link;
  Transactions transactions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::uint8_t setup = in.u8();
  const int client = setup % 3;
  comm::LineSettings line;
  line.device = "/dev/fuzz";
  line.baudRate = kBauds[(setup >> 2) % 5];
  Framing framing = (setup & 0x80) ? Framing::Rtu : Framing::Ascii;

  comm::VirtualClock clock;
  comm::SimulatedSerialPort port(clock);
  // Only the link under test is made: each makes itself the port's listener.
  std::unique_ptr<MonitorSide> monitorSide;
  std::unique_ptr<RecorderSide> recorderSide;
  std::unique_ptr<PortSetupSide> portSetupSide;
  comm::LinkBase* link = nullptr;
  Transactions* counted = nullptr;
  if (client == 0) {
    monitorSide = std::make_unique<MonitorSide>(port, clock);
    link = &monitorSide->link;
    counted = &monitorSide->transactions;
  } else if (client == 1) {
    recorderSide = std::make_unique<RecorderSide>(port, clock);
    link = &recorderSide->link;
    counted = &recorderSide->transactions;
  } else {
    portSetupSide = std::make_unique<PortSetupSide>(port, clock);
    link = &portSetupSide->link;
    counted = &portSetupSide->transactions;
  }
  check(link->open(line).ok, "the port opens");

  int events = 0;
  for (int op = 0; op < kMaxOperations && !in.empty() && events < kMaxEvents; ++op) {
    switch (in.u8() % 8) {
      case 0: {
        const comm::Request request = requestFrom(in, framing);
        bool taken = false;
        if (client == 0) {
          comm::MonitorSendOptions options;
          const std::uint8_t flags = in.u8();
          options.broadcast = flags & 1;
          options.writePending = flags & 2;
          options.longTimeout = flags & 4;
          options.connectedCount = 1 + (flags >> 3) % 4;
          taken = monitorSide->link.send(request, options);
        } else if (client == 1) {
          taken = recorderSide->link.send(request, in.flag());
        } else {
          taken = portSetupSide->link.send(
              request.bytes(), framing,
              in.flag() ? comm::PortSetupRequest::Search : comm::PortSetupRequest::ProtocolChange);
        }
        if (taken) {
          check(counted->open == 0, "a send is taken only when nothing is in flight");
          counted->open = 1;
        }
        break;
      }
      case 1:
      case 2:
      case 3: {
        const std::int64_t at = clock.nowMs() + in.u8();
        port.injectArrival({at, in.bytes(in.u8())});
        break;
      }
      case 4:
      case 5: {
        const std::int64_t until = clock.nowMs() + in.u16();
        while (events < kMaxEvents && clock.runNext(until)) ++events;
        break;
      }
      case 6:
        if (in.flag()) {
          link->close();
          counted->open = 0;
          check(link->open(line).ok, "the port opens again");
        } else {
          port.vanish();
        }
        break;
      default:
        // The next request in the other framing.
        framing = framing == Framing::Rtu ? Framing::Ascii : Framing::Rtu;
        break;
    }
  }
  while (events < kMaxEvents && clock.runNext(clock.nowMs() + 60'000)) ++events;
  // Once the line is quiet, every transaction has ended by its reply or its time-out.
  if (events < kMaxEvents) check(counted->open == 0, "a transaction in flight ends");
  return 0;
}
