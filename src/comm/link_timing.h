#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "comm/frame.h"

namespace velkor::comm {

// An RTU request leaves only after more than this many milliseconds (monitor with more than one
// connected slot; recorder between slots).
inline constexpr int kRtuPauseMs = 20;
// The port setup dialog's wait after each received chunk: 2 ticks of silence end a reply.
inline constexpr int kPortSetupRearmTicks = 2;
// Before the third RTU byte tells the length, a reply may be this long.
inline constexpr int kUnknownReplyLength = 250;

// What the monitor's time-out depends on, supplied by its engine with each request.
struct MonitorSendOptions {
  bool broadcast = false;     // Broadcast: no reply expected; the wait's end continues the download
  bool writePending = false;  // WritePending
  bool unlockPending = false;  // UnlockPending
  bool longTimeout = false;    // LongTimeout; the engine clears it once it has been used
  int connectedCount = 1;      // ConnectedCount: above 1, RTU requests wait the pause first
};

// Reply time-outs in 55 ms ticks; the conditions are checked in this order.
//   ASCII: broadcast 5, write or unlock 50, otherwise 18.
//   RTU: LongTimeout 10, baud >= 38400 1, baud >= 9600 2, otherwise 3.
int monitorTimeoutTicks(Framing framing, int baudRate, const MonitorSendOptions& options);
// ASCII 15 always; RTU 3 below 9600 baud, else 2.
int recorderTimeoutTicks(Framing framing, int baudRate);

enum class PortSetupRequest { Search, ProtocolChange };
// Search 2, protocol change 18; every re-arm after received bytes is 2.
int portSetupTimeoutTicks(PortSetupRequest kind);

// The 100-byte receive buffer of a client. Bytes beyond its size are dropped and remembered as an
// overflow; nothing is ever written past it.
class ReceiveBuffer {
 public:
  void clear() {
    m_bytes.fill(0);
    m_count = 0;
    m_overflowed = false;
  }
  // The count only; the old bytes stay until the next clear.
  void resetCount() { m_count = 0; }
  bool append(std::uint8_t byte) {
    if (m_count >= kRxBufferSize) {
      m_overflowed = true;
      return false;
    }
    m_bytes[static_cast<std::size_t>(m_count++)] = byte;
    return true;
  }
  std::span<const std::uint8_t> bytes() const {
    return {m_bytes.data(), static_cast<std::size_t>(m_count)};
  }
  int count() const { return m_count; }
  bool overflowed() const { return m_overflowed; }

 private:
  std::array<std::uint8_t, kRxBufferSize> m_bytes{};
  int m_count = 0;
  bool m_overflowed = false;
};

enum class LinkClient { Monitor, Recorder };

// The RTU end-of-reply rule, applied after each received byte: 250 after the first byte; after the
// second, 8 for a write echo (and 5 for a write exception, monitor only); after the third, the
// byte count + 5 for a read. Other replies (103, read exceptions) keep 250 and end by time-out.
void applyExpectedLengthRule(const ReceiveBuffer& buffer, LinkClient client, int& expected);

// The expected reply length the monitor and the recorder share; only one of them runs at a time.
int& sharedRtuExpectedLength();

}  // namespace velkor::comm
