#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "comm/frame.h"
#include "comm/messages.h"
#include "monitor/job.h"
#include "monitor/monitor_commands.h"
#include "monitor/monitor_line.h"
#include "monitor/monitor_observer.h"
#include "monitor/monitor_state.h"
#include "traffic/transaction_tap.h"

namespace velkor::monitor {

// Shown when the line would not take a request (the port closed under us, or still busy).
inline constexpr std::string_view kNotSentMessage = "Request not sent: the serial port is closed";

// What the request on the line is for: decides where its reply goes and which slot pays for it.
enum class InFlight { None, Job, Poll };

// The monitor's polling loop: one request in flight, jobs before polls, every reply checked,
// decoded once, dispatched and followed by exactly one next request. The engine owns the jobs
// raised on it and ends each of them exactly once.
class MonitorEngine : public MonitorCommands {
 public:
  MonitorEngine(MonitorState& state, MonitorLine& line, MonitorObserver& observer);
  ~MonitorEngine() override;

  MonitorState& state() { return m_state; }
  const MonitorState& state() const { return m_state; }
  const comm::Request& lastRequest() const { return m_request; }
  int requestSlot() const { return m_requestSlot; }
  // What the request in flight is for: "kind 5", "write", "upload", ...
  std::string inFlightName() const;

  // Jobs: served in the order raised, before polling, on the selected controller only. A job
  // raised for any other slot, or while nothing is polled, is not taken and ends "stopped".
  bool raise(std::unique_ptr<Job> job) override;
  void readParametersAgain() override;
  void showDecimals(int decimalCode) override;
  void setFactoryMode(bool on) override;
  void clearCounters(int slot) override;
  void setTrendViewShown(bool shown) override;
  void takeParameterSet(const ParameterSet& set) override { m_state.Parameters = set; }
  // The monitor window is shown: loop, counters and slots start afresh; jobs end.
  void reset();
  bool hasJobs() const { return !m_jobs.empty(); }
  // Where each transaction is recorded once its reply is classified; none: not recorded.
  void setTraffic(traffic::TransactionTap* tap) { m_traffic = tap; }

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
  // Stops the loop, ends every job and closes the port (window closed).
  void stop();

  // Scheduler
  void scheduleNext();
  void advance();

  // From the link
  void onReplyComplete(std::span<const std::uint8_t> reply);
  void onTimeout();

 private:
  enum class Sending { Sent, Gap, Refused };
  Sending sendJobOrPoll();
  Sending send(InFlight what, int slot, const JobRequest& request, bool broadcast);
  void processReply(std::span<const std::uint8_t> reply);
  void jobReply(const comm::ReplyCheck& check);
  void jobTaken(int word);
  // timeoutText: what a request without a reply is shown as.
  void reportOutcome(std::uint8_t function,
                     std::string_view timeoutText = comm::msg::ReceivedTimeout);
  void disconnectSlot(int slot);
  void dropSlot(int slot);
  void applySlotChange(int slot);
  void selectAfterDisconnect(int slot);
  void clearFactoryState();
  void endJobs(JobEnd how, int slot = kNoSlot);
  void dropEndedJobs();
  void raiseLoopUnlock();
  void stopLoop();
  bool finishDeferredClose();

  void identify(const comm::ReplyCheck& check);
  void pollReply(const comm::ReplyCheck& check);
  bool isWriteRequest() const;
  void giveUpOnExceptions(std::uint8_t function);
  void record(traffic::Outcome outcome, std::uint8_t function = 0);

  MonitorState& m_state;
  MonitorLine& m_line;
  MonitorObserver& m_observer;
  std::deque<std::unique_ptr<Job>> m_jobs;

  comm::Request m_request;
  InFlight m_inFlight = InFlight::None;
  Job* m_jobInFlight = nullptr;  // null when its job ended while its request was on the line
  JobRequest m_jobRequest;
  int m_requestSlot = 0;
  Kind m_requestKind = Kind::Identify;  // its reply is decoded as the kind that was asked
  std::uint8_t m_lastExceptionCode = 0;
  traffic::TransactionTap* m_traffic = nullptr;
};

}  // namespace velkor::monitor
