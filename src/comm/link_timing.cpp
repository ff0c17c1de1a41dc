/*
 * Works out reply time-outs in 55 ms ticks for the monitor, the recorder and the port setup
 * dialog, and applies the RTU rule that learns a reply's length from its first bytes. The expected
 * length lives in one function-local static that both clients use.
 */
#include "comm/link_timing.h"

namespace velkor::comm {

// Example: RTU at 19200 baud without LongTimeout gives 2 ticks, about 110 ms.
int monitorTimeoutTicks(Framing framing, int baudRate, const MonitorSendOptions& options) {
  if (framing == Framing::Ascii) {
    if (options.broadcast) return 5;
    if (options.writePending || options.unlockPending) return 50;
    return 18;
  }
  if (options.longTimeout) return 10;
  if (baudRate >= 38400) return 1;
  if (baudRate >= 9600) return 2;
  return 3;
}

int recorderTimeoutTicks(Framing framing, int baudRate) {
  if (framing == Framing::Ascii) return 15;
  return baudRate < 9600 ? 3 : 2;
}

int portSetupTimeoutTicks(PortSetupRequest kind) {
  return kind == PortSetupRequest::Search ? kPortSetupRearmTicks : 18;
}

// Changes expected only at buffer sizes 1 to 3. An RTU read reply of byte count 4 sets 4 + 5 = 9
// once its third byte arrives.
void applyExpectedLengthRule(const ReceiveBuffer& buffer, LinkClient client, int& expected) {
  const auto bytes = buffer.bytes();
  switch (bytes.size()) {
    case 1:
      expected = kUnknownReplyLength;
      break;
    case 2:
      if (bytes[1] == kWriteSingle) expected = 8;
      // The recorder keeps 250 here and waits for its time-out.
      if (bytes[1] == kWriteException && client == LinkClient::Monitor) expected = 5;
      break;
    case 3:
      if (bytes[1] == kReadHolding) expected = bytes[2] + 5;
      break;
    default:
      break;
  }
}

// A single int initialised to 0 on first use; one client's value stays until the other overwrites
// it.
int& sharedRtuExpectedLength() {
  static int expected = 0;
  return expected;
}

}  // namespace velkor::comm
