#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "comm/frame.h"
#include "monitor/monitor_line.h"
#include "monitor/monitor_observer.h"
#include "monitor/monitor_state.h"

namespace velkor::monitor {

// What the request on the line is for: decides where its reply goes and which slot pays for it.
enum class InFlight { None, Unlock, Write, Upload, RampSoakRead, MenuStep, MenuWrite, Poll };

// The monitor's polling loop: one request in flight, jobs before polls, every reply checked,
// dispatched and followed by exactly one next request.
class MonitorEngine {
 public:
  MonitorEngine(MonitorState& state, MonitorLine& line, MonitorObserver& observer);

  void setDownloadSteps(DownloadSteps* steps) { m_download = steps; }
  void setRampSoakWriteSteps(RampSoakWriteSteps* steps) { m_rampSoakWrite = steps; }

  MonitorState& state() { return m_state; }
  const MonitorState& state() const { return m_state; }
  InFlight inFlight() const { return m_inFlight; }
  const comm::Request& lastRequest() const { return m_request; }
  int requestSlot() const { return m_requestSlot; }

  // Slot changes made by the window; addresses are the four address boxes.
  void toggleSlot(int slot, const std::array<int, kSlotCount>& addresses);
  void changeAddress(int slot, const std::array<int, kSlotCount>& addresses);
  void selectSlot(int slot);
  // Starts the loop again after it came to rest on a reply from a foreign address. Any slot
  // change does the same.
  void restart();
  // The window's close command: true when it may close now, false when it closes once the
  // transaction in flight has ended (closeWindow is called then).
  bool requestClose();
  // Stops the loop and closes the port (window closed).
  void stop();

  // Scheduler
  void scheduleNext();
  void advance();

  // From the link
  void onReplyComplete(std::span<const std::uint8_t> reply);
  void onTimeout();

 private:
  void processReply(std::span<const std::uint8_t> reply);
  void reportOutcome(std::uint8_t function);
  bool sendJobOrPoll();
  void send(InFlight what, int slot, std::uint8_t function, int reg, int operand);
  void disconnectSlot(int slot);
  void dropSlot(int slot);
  void applySlotChange(int slot);
  void selectAfterDisconnect(int slot);
  void clearFactoryState();
  void cancelTransferJobs();
  void stopLoop();
  bool finishDeferredClose();

  void identify(const comm::ReplyCheck& check);
  void pollReply(const comm::ReplyCheck& check);
  void uploadReply(int word);
  void rampSoakReadReply(int word);
  void menuReadReply(int word);
  void menuWriteEcho();
  void writeEcho();
  bool isWriteRequest() const;
  void nextMenuItem(int& index);
  void giveUpOnExceptions();

  MonitorState& m_state;
  MonitorLine& m_line;
  MonitorObserver& m_observer;
  DownloadSteps* m_download = nullptr;
  RampSoakWriteSteps* m_rampSoakWrite = nullptr;

  comm::Request m_request;
  InFlight m_inFlight = InFlight::None;
  int m_requestSlot = 0;
  std::uint8_t m_lastExceptionCode = 0;
};

}  // namespace velkor::monitor
