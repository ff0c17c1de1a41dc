#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm/clock.h"
#include "comm/frame.h"
#include "comm/line_settings.h"
#include "comm/recorder_link.h"
#include "comm/repeating_timer.h"
#include "recorder/recorder_slots.h"
#include "recorder/sample.h"
#include "recorder/time_of_day.h"
#include "traffic/transaction_tap.h"

namespace velkor::recorder {

// The recorder's result codes of one transaction.
enum RecorderCode : int {
  kCodeOk = 0,
  kCodeTimeout = 15,
  kCodeNotMatch = 30,
  kCodeChecksum = 32,
  kCodeInputFault = 33,
};

// Checks a reply to the process-value read of address (the code of the link's status first:
// only 0 is checked further). Returns 0 or the failure code; on 0, value is the process value.
int checkRecorderReply(comm::Framing framing, std::uint8_t address, int status,
                       std::span<const std::uint8_t> reply, int& value);

// ErrMess for a failed transaction of slot 0..9: "DEVICE ", " ", the slot's number 1..10 and
// the text of the code, with nothing between them.
std::string recorderErrorText(int slot, int code);

// Why a recording ended by itself.
enum class StopCause {
  EverySlotGivenUp,  // the window shows it by the red address boxes alone
  PortLost,          // worth a message: the line went away
};

// What a sampling run tells the window (and the file writer).
class SamplingObserver {
 public:
  virtual ~SamplingObserver() = default;
  // A good reply: the value of slot for the sample being taken (the sample count).
  virtual void valueStored(int slot, int value, long long sampleCount) = 0;
  // A failed transaction; text for ErrMess.
  virtual void errorMessage(std::string_view text) = 0;
  // A slot given up after its third failure in a row (its address box turns red).
  virtual void slotGivenUp(int slot) = 0;
  // A cycle ended: its record (values, error markers, time and "Z") and its time. Called before
  // the sample count moves on; the record is cleared after this call when clearRecord is set
  // by the observer (a file took it).
  virtual void cycleEnded(const SampleRecord& record, const TimeBytes& time, long long sampleCount,
                          bool& clearRecord) = 0;
  // The first slot of the next cycle is chosen; slots skipped by the scan are reported here.
  virtual void slotSkipped(int slot) { (void)slot; }
  // The counter moved (after each cycle).
  virtual void sampleCounted(long long sampleCount) = 0;
  // The recording ended by itself (every slot given up) or because the port was lost; the
  // engine is stopped and the port released.
  virtual void recordingStopped(StopCause cause, std::string_view reason) = 0;
};

// Samples the process value of up to ten controllers at the sample period, one request at a
// time, through the recorder link (the port-owner word is taken while the port is open).
class SamplingEngine : public comm::RecorderLinkListener {
 public:
  struct Line {
    comm::LineSettings settings;
    comm::Framing framing = comm::Framing::Ascii;
  };

  SamplingEngine(comm::SerialPort& port, const comm::Clock& clock, comm::RepeatingTimer& timer,
                 const TimeOfDaySource& time, RecorderSlots& slots, SamplingObserver& observer);
  // Gives the port and the owner word back, whatever it was doing.
  ~SamplingEngine() override;
  SamplingEngine(const SamplingEngine&) = delete;
  SamplingEngine& operator=(const SamplingEngine&) = delete;

  comm::RecorderLink& link() { return m_link; }
  // Where each transaction is recorded once its reply is checked; none: not recorded. Also the
  // link's trace.
  void setTraffic(traffic::TransactionTap* tap);

  // Takes the addresses already in the slots; false (and nothing started) when all are 0, the
  // port cannot be opened (openError says why) or a recording runs already.
  bool start(const Line& line, int samplePeriod);
  // The stop branch: clears the slots' counts, stops the timer, releases the port.
  void stop();
  // Each tick of the sample timer while recording.
  void sampleTick();

  bool recording() const { return m_recording; }
  bool awaitingReply() const { return m_link.busy(); }
  long long sampleCount() const { return m_sampleCount; }
  int currentSlot() const { return m_currentSlot; }
  int errorCode() const { return m_errorCode; }
  const SampleRecord& record() const { return m_record; }
  const std::string& openError() const { return m_openError; }
  // Settings the device could not take at the last open; the port is open anyway.
  const std::vector<std::string>& openWarnings() const { return m_openWarnings; }
  // The timer's interval for a sample period: 0 is half a second.
  static int intervalMs(int samplePeriod);

  void onReplyComplete(int status) override;
  void onPortLost(std::string_view message) override;

 private:
  void send(bool afterReply);
  void goodReply(int value);
  void failedTransaction(int code);
  // The next slot after from with an address, or kSlotCount.
  int nextSampled(int from) const;
  void endCycle();
  // The stop branch, then the observer is told why.
  void stopBecause(StopCause cause, std::string_view reason);
  void record(int code);

  comm::RecorderLink m_link;
  comm::RepeatingTimer& m_timer;
  const TimeOfDaySource& m_time;
  RecorderSlots& m_slots;
  SamplingObserver& m_observer;
  Line m_line;
  bool m_recording = false;
  int m_currentSlot = 0;
  int m_errorCode = 0;
  long long m_sampleCount = 0;
  SampleRecord m_record{};
  std::string m_openError;
  std::vector<std::string> m_openWarnings;
  traffic::TransactionTap* m_traffic = nullptr;
  comm::Request m_request;
};

}  // namespace velkor::recorder
