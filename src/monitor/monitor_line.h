#pragma once

#include "comm/frame.h"

namespace velkor::monitor {

// What the link needs to know of the engine's state to time one request.
struct SendOptions {
  bool broadcast = false;
  bool writeOrUnlock = false;  // WritePending or UnlockPending
  bool longTimeout = false;
  int connectedCount = 0;
};

// The monitor's serial line as the engine sees it. The link calls the engine back with
// onReplyComplete / onTimeout when the transaction ends.
class MonitorLine {
 public:
  virtual ~MonitorLine() = default;
  virtual comm::Framing framing() const = 0;
  // Opens the port if it is closed; false when it cannot be opened.
  virtual bool open() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // False when the line refuses the request (closed, or still busy with the last one): nothing
  // went out and no reply or time-out will follow.
  virtual bool send(const comm::Request& request, const SendOptions& options) = 0;
};

}  // namespace velkor::monitor
