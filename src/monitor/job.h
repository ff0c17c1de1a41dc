#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "comm/frame.h"
#include "monitor/monitor_state.h"

namespace velkor::monitor {

// How a job came to its end.
enum class JobEnd {
  Finished,  // every step done
  Stopped,   // its controller was deselected, dropped or readdressed, or the monitor stopped
  Failed,    // the controller refused it or answered wrongly; the text says why
};

// One request a job wants on the line.
struct JobRequest {
  std::uint8_t function = comm::kReadHolding;
  int reg = 0;
  int operand = 1;           // register count of a read, value of a write
  bool unlock = false;       // the factory unlock write
  bool longTimeout = false;  // the controller takes longer over this one (RTU)

  // A read of count registers, or one register's write.
  static JobRequest read(int reg, int count = 1) { return {comm::kReadHolding, reg, count}; }
  static JobRequest write(int reg, int value) { return {comm::kWriteSingle, reg, value}; }
};

// What a job tells the window that raised it. Either may be left empty.
struct JobReport {
  std::function<void(int permille)> progress;
  std::function<void(JobEnd end, std::string_view text)> ended;
};

// A piece of work on one controller that takes several transactions: the request it sends next,
// how it takes the reply, its progress, and its end, reported exactly once. The engine owns it
// from the moment it is raised and serves it before polling; a job never continues against
// another controller than the one it was raised for.
class Job {
 public:
  Job(int slot, JobReport report) : m_slot(slot), m_report(std::move(report)) {}
  virtual ~Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // A short name for traces: "write", "upload", ...
  virtual std::string_view name() const = 0;
  // The request to send now. Called only while the job has not ended.
  virtual JobRequest next(const MonitorState& state) = 0;
  // The good reply to the request last sent: the word read, or the value echoed by a write.
  virtual void taken(MonitorState& state, int word) = 0;
  // A write to a model code 2 controller that changes its request set: whatever the controller
  // answers, it is identified again.
  virtual bool reidentifiesAfterWrite() const { return false; }
  // True when this job makes a queued one that has not been sent yet pointless (a second choice
  // in the same list before the first went out): the queued one is dropped.
  virtual bool supersedes(const Job& /*queued*/) const { return false; }

  int slot() const { return m_slot; }
  // Requests go to every controller at once and nobody answers: the end of the wait stands for
  // the echo.
  bool broadcast() const { return m_broadcast; }
  bool ended() const { return m_ended; }
  // Set by the engine when the job's first request goes on the line.
  bool started() const { return m_started; }
  void markStarted() { m_started = true; }

  // Ends the job, once; later calls are ignored.
  void finish(JobEnd how, std::string_view text = {});

 protected:
  void setBroadcast(bool broadcast) { m_broadcast = broadcast; }
  void setProgress(int permille);

 private:
  int m_slot;
  JobReport m_report;
  bool m_broadcast = false;
  bool m_started = false;
  bool m_ended = false;
};

}  // namespace velkor::monitor
