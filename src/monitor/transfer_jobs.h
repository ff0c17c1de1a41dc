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
  // Where the upload's progress shows: the ramp/soak read reports it at half scale.
  void setHalfScale(bool half) { m_halfScale = half; }

 private:
  bool m_unlocked = false;
  int m_count = 0;
  bool m_halfScale = false;
  ParameterSet m_set;  // unused bytes before the trailer stay zero
};

// Reads the selected controller's ramp/soak programs into the ramp/soak read buffer: model code
// 6 from 0x1200 on (560 words), the others after a whole parameter upload as 256 index/value
// pairs from 0x474D, followed by the trailer.
class RampSoakReadJob : public Job {
 public:
  explicit RampSoakReadJob(int slot, JobReport report = {});
  std::string_view name() const override { return "ramp/soak read"; }
  JobRequest next(const MonitorState& state) override;
  void taken(MonitorState& state, int word) override;

 private:
  UploadJob m_upload;  // runs first for the byte-stream models
  int m_count = 0;
};

}  // namespace velkor::monitor
