#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/line_options.h"
#include "comm/clock.h"
#include "comm/repeating_timer.h"
#include "comm/serial_port.h"
#include "recorder/record_file.h"
#include "recorder/recorder_slots.h"
#include "recorder/sampling_engine.h"
#include "recorder/time_of_day.h"

namespace velkor::cli {

// The command line of `velkor-cli record`.
struct RecordArguments : LineOptions {
  std::vector<int> addresses;  // slots 0.. in order; 0 leaves a slot empty
  int period = 1;              // seconds 0..99; 0 is half a second
  std::filesystem::path out;
  std::optional<int> seconds;  // run time; until interrupted otherwise
  bool yes = false;            // an existing file may be replaced
};

std::string recordUsage();
// args: everything after "record".
std::variant<RecordArguments, UsageError> parseRecordArguments(
    const std::vector<std::string>& args);

// The recorder without its window: the sampling engine on the port, every sample into the file
// and one line each on out; the engine's error texts and what happens to the run on err. done is
// told the exit code once: 0 when the recording ran until finish() with every sample in the file,
// 1 when nothing could be recorded, the recording stopped by itself or the file lost samples.
class RecordRun : private recorder::SamplingObserver {
 public:
  using Print = std::function<void(const std::string&)>;
  using Done = std::function<void(int exitCode)>;

  RecordRun(comm::SerialPort& port, const comm::Clock& clock, comm::RepeatingTimer& timer,
            const recorder::TimeOfDaySource& time, comm::Framing framing,
            const RecordArguments& args, Print out, Print err, Done done);
  ~RecordRun() override;
  RecordRun(const RecordRun&) = delete;
  RecordRun& operator=(const RecordRun&) = delete;

  // Checks the file's place, opens the port, creates the file and takes the first sample. False
  // when the run has ended already (done has been told why).
  bool start(const comm::LineSettings& line);
  // The end of the run time, or Ctrl-C: stops, closes the file and says how many were kept.
  void finish();

  bool ended() const { return m_ended; }
  long long samples() const { return m_samples; }

 private:
  bool precheck();
  void end(int exitCode);

  void valueStored(int slot, int value, long long sampleCount) override;
  void errorMessage(std::string_view text) override;
  void slotGivenUp(int slot) override;
  void cycleEnded(const recorder::SampleRecord& record, const recorder::TimeBytes& time,
                  long long sampleCount, bool& clearRecord) override;
  void sampleCounted(long long) override {}
  void recordingStopped(recorder::StopCause cause, std::string_view reason) override;

  comm::RepeatingTimer& m_timer;
  comm::Framing m_framing;
  RecordArguments m_args;
  Print m_out;
  Print m_err;
  Done m_done;
  bool m_ended = false;
  bool m_anyValue = false;     // some controller answered
  bool m_writeFailed = false;  // the file stopped taking samples
  long long m_samples = 0;
  long long m_inFile = 0;

  recorder::RecorderSlots m_slots{};
  recorder::RecordingHeader m_header;
  recorder::RecordWriter m_writer;
  std::unique_ptr<recorder::SamplingEngine> m_engine;
};

}  // namespace velkor::cli
