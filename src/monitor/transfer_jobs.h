#pragma once

#include "monitor/job.h"

namespace velkor::monitor {

// Reads the selected controller's parameters into the parameter buffer: model code 6 register
// by register (108 words, or 138 from firmware 2.50), the others as 256 index/value pairs from
// one register (model code 0 after the factory unlock). The four bytes after the data get the
// family tag, the firmware version and their sum. The set is gathered apart and replaces the
// buffer only when it is complete: an upload that stops halfway leaves the buffer as it was.
class UploadJob : public Job {
 public:
  explicit UploadJob(int slot, JobReport report = {}) : Job(slot, std::move(report)) {}
  std::string_view name() const override { return "upload"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

  // Replies the whole upload takes for this controller.
  static int total(const Slot& slot);
  // The ramp/soak read runs the upload as its first part: progress is then counted over all
  // of the read's replies.
  void setProgressScale(int replies) { m_progressScale = replies; }

 private:
  bool m_unlocked = false;
  int m_count = 0;
  int m_progressScale = 0;  // 0: the upload's own total
  ParameterSet m_set;       // unused bytes before the trailer stay zero
};

// Where the ramp/soak read puts what it read in the ramp/soak read buffer. Model code 6: the 256
// entries (SV and time, high bytes first) from 0, then one byte each of the 16 last steps, loop
// counts and link patterns. The other models: the 64 entries from 0, the trailer of the parameter
// upload, then the start pattern and one byte each of the 8 last steps, loop counts and links.
inline constexpr int kModel6PatternBytesAt = 1024;
inline constexpr int kStreamTrailerAt = 256;
inline constexpr int kStreamPatternBytesAt = 260;

// Reads the selected controller's ramp/soak programs into the ramp/soak read buffer: model code
// 6 from 0x1200 on (560 words); the others after a whole parameter upload as 256 index/value
// pairs from 0x474D, then their start pattern, last steps, loop counts and link patterns from
// 0x4767..0x477F, where their write puts them. The job keeps the model code it was raised for
// and stops if the controller turns out to be another; the read is gathered apart and reaches
// the buffer only when complete.
class RampSoakReadJob : public Job {
 public:
  RampSoakReadJob(int slot, int modelCode, JobReport report = {});
  std::string_view name() const override { return "ramp/soak read"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

  int modelCode() const { return m_model; }
  // Replies of the whole read: 560 for model code 6; 256 + 256 + 25 for the others.
  static int total(int modelCode);

 private:
  int m_model;
  UploadJob m_upload;  // runs first for the byte-stream models
  int m_count = 0;     // replies of the ramp/soak part
  std::array<std::uint8_t, kRampSoakReadBufferSize> m_bytes{};
};

}  // namespace velkor::monitor
