/*
 * Writes a recording to disk as either CSV text or raw bytes, chosen by the file name's extension.
 * create opens or truncates the file and writes the header, and write appends one sample per call.
 * Both pass their bytes to put, which writes them all and flushes them with fdatasync. On a short
 * write or a failed sync, put truncates the file back to the last whole record. m_length tracks
 * the length of those whole records.
 */
#include "recorder/record_file.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "comm/hex_text.h"

namespace velkor::recorder {

namespace {

constexpr std::string_view kErrorField = "ErrorRecord";

// The extension of the name part: from its last "." on, or empty.
std::string_view extensionOf(std::string_view path) {
  // Only the part after the last '/' is searched, so "a.csv/rec" has no extension.
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string timeField(const TimeOfDay& time) {
  char text[32];
  // Fields are zero-padded: hour 9, minute 5, second 3 and 7 ms give "09:05:03.007".
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", time.hour, time.minute, time.second,
                time.millisecond);
  return text;
}

}  // namespace

RecordFormat formatOf(std::string_view path) {
  return extensionOf(path) == ".csv" ? RecordFormat::Csv : RecordFormat::Binary;
}

std::string csvHeaderLine(const RecordingHeader& header) {
  return comm::bytesToHexList(headerBytes(header));
}

std::string csvSampleLine(const SampleRecord& record, const TimeOfDay& writtenAt) {
  std::string line;
  line.reserve(128);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int value = valueOf(record, slot);
    // Every slot value is followed by a comma, so the time is the field after the kSlotCount
    // values.
    line += value == kErrorMarker ? std::string(kErrorField) : valueText(value);
    line += ',';
  }
  line += timeField(writtenAt);
  line += "\r\n";
  return line;
}

bool RecordWriter::create(const std::string& path, const RecordingHeader& header) {
  // Any open file is closed first, so a second create starts a new file.
  close();
  m_format = formatOf(path);
  m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_fd < 0) return false;
  m_length = 0;
  bool written = false;
  // If building the header text or bytes throws, that counts as a failed write and the new file is
  // closed.
  try {
    if (m_format == RecordFormat::Csv) {
      written = put(csvHeaderLine(header));
    } else {
      const auto bytes = headerBytes(header);
      written = put({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
  } catch (...) {
    written = false;
  }
  if (!written) close();
  return written;
}

bool RecordWriter::write(const SampleRecord& record) {
  if (!isOpen()) return false;
  try {
    // CSV lines carry the time of writing, taken from the time source at this call.
    if (m_format == RecordFormat::Csv) return put(csvSampleLine(record, m_time.now()));
    return put({reinterpret_cast<const char*>(record.data()), record.size()});
  } catch (...) {
    return false;
  }
}

void RecordWriter::close() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
}

bool RecordWriter::put(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A short write resumes where it stopped and EINTR is retried; any other error, or a return of
    // zero, stops the loop.
    const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  int synced = -1;
  if (done == bytes.size()) {
    do {
      synced = ::fdatasync(m_fd);
    } while (synced != 0 && errno == EINTR);
  }
  // Reached after a short write or a failed sync. Truncating to m_length and seeking there puts
  // the next write at the last whole record's end.
  if (synced != 0) {
    // Cut a torn record off, so that the file still ends on a whole record.
    while (::ftruncate(m_fd, static_cast<off_t>(m_length)) != 0 && errno == EINTR) {
    }
    ::lseek(m_fd, static_cast<off_t>(m_length), SEEK_SET);
    return false;
  }
  // Only bytes that were fully written and synced move m_length forward.
  m_length += static_cast<long long>(done);
  return true;
}

}  // namespace velkor::recorder
