#pragma once

#include <optional>
#include <string>

#include "recorder/record_file.h"
#include "recorder/replay_store.h"

namespace velkor::recorder {

// A recording read back for replay.
struct LoadedRecording {
  RecordFormat format = RecordFormat::Binary;
  // The header's addresses and period; none for a CSV file whose first line has not exactly
  // 12 fields (its samples still load).
  std::optional<RecordingHeader> header;
  std::string periodText;  // what the half-second box shows: field 11 of a CSV header, else "0.5"
  ReplayStore store;       // total samples, and the first window (4096) or the whole CSV file
};

// Reads a .rec or .csv file (format by its name). Nothing on any failure: a file that cannot be
// opened or read, a binary file shorter than its header, an empty CSV file, a value or time
// field that is not a number. A partial record at the end is ignored.
std::optional<LoadedRecording> loadRecording(const std::string& path);

// Replaces the store's window of a binary file with the (up to) 4096 samples from start; false
// when the file cannot be read (the store is then unchanged). Never reads a window of no samples.
bool readWindow(const std::string& path, long long start, ReplayStore& store);

}  // namespace velkor::recorder
