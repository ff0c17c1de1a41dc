#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "recorder/sample.h"
#include "recorder/time_of_day.h"

namespace velkor::recorder {

enum class RecordFormat { Binary, Csv };

// Exactly ".csv" (case matters) is the CSV format; any other extension, "rec.CSV" too, binary.
RecordFormat formatOf(std::string_view path);

// The CSV texts: the header line and one sample line, each ended by CR LF. A sample line carries
// the ten values ("ErrorRecord" for the marker) and the time it is written, "hh:mm:ss.zzz".
std::string csvHeaderLine(const RecordingHeader& header);
std::string csvSampleLine(const SampleRecord& record, const TimeOfDay& writtenAt);

// The record file of a running recording. Every record reaches the disk as it is written, so a
// crash or a power cut loses at most the sample in progress.
class RecordWriter {
 public:
  explicit RecordWriter(const TimeOfDaySource& time) : m_time(time) {}
  ~RecordWriter() { close(); }
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // Creates (or empties) the file at path and writes the header in the format of its name.
  // False when the file cannot be created or written; nothing is then open.
  bool create(const std::string& path, const RecordingHeader& header);
  // Appends one sample; false when the write fails (the file stays open until close()).
  bool write(const SampleRecord& record);
  void close();
  bool isOpen() const { return m_fd >= 0; }
  RecordFormat format() const { return m_format; }

 private:
  bool put(std::string_view bytes);

  const TimeOfDaySource& m_time;
  int m_fd = -1;
  long long m_length = 0;  // bytes of whole records on disk; a failed write is cut back to it
  RecordFormat m_format = RecordFormat::Binary;
};

}  // namespace velkor::recorder
