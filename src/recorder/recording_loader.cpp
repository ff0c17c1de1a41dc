#include "recorder/recording_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "comm/conversions.h"

namespace velkor::recorder {

namespace {

constexpr std::string_view kErrorField = "ErrorRecord";
constexpr int kCsvSampleFields = kSlotCount + 1;
constexpr int kCsvHeaderFields = kHeaderSize;

// A regular file opened read-only; a FIFO or device never blocks the open.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat status {};
    if (m_fd >= 0 && (::fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode))) {
      ::close(m_fd);
      m_fd = -1;
    }
    if (m_fd >= 0) m_size = static_cast<long long>(status.st_size);
  }
  ~ReadOnlyFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool isOpen() const { return m_fd >= 0; }
  long long size() const { return m_size; }

  // Up to count bytes from offset into out; the number read, fewer at the end of the file, -1 on
  // a read error.
  long long readAt(long long offset, long long count, char* out) const {
    long long done = 0;
    while (done < count) {
      const ssize_t n = ::pread(m_fd, out + done, static_cast<std::size_t>(count - done),
                                static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      done += n;
    }
    return done;
  }

 private:
  int m_fd = -1;
  long long m_size = 0;
};

// Exactly count bytes from offset, or nothing.
std::optional<std::vector<std::uint8_t>> readExactly(const ReadOnlyFile& file, long long offset,
                                                     long long count) {
  if (offset < 0 || count < 0 || offset > file.size() || count > file.size() - offset)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  if (file.readAt(offset, count, reinterpret_cast<char*>(bytes.data())) != count)
    return std::nullopt;
  return bytes;
}

// The records of a window into values and times at indexes 0 .. n - 1.
void decodeRecords(const std::uint8_t* data, long long count, ReplayStore& store) {
  store.values.resize(static_cast<std::size_t>(count));
  store.times.resize(static_cast<std::size_t>(count));
  for (long long k = 0; k < count; ++k) {
    SampleRecord record;
    std::copy_n(data + k * kRecordSize, kRecordSize, record.begin());
    auto& values = store.values[static_cast<std::size_t>(k)];
    for (int slot = 0; slot < kSlotCount; ++slot)
      values[static_cast<std::size_t>(slot)] = valueOf(record, slot);
    store.times[static_cast<std::size_t>(k)] = timeOf(record);
  }
}

long long windowLength(long long start, long long total) {
  return start + ReplayStore::kWindowSamples < total ? ReplayStore::kWindowSamples : total - start;
}

std::optional<LoadedRecording> loadBinary(const ReadOnlyFile& file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  const long long total = (file.size() - kHeaderSize) / kRecordSize;
  const long long loaded = std::min(total, ReplayStore::kWindowSamples);
  const auto bytes = readExactly(file, 0, kHeaderSize + loaded * kRecordSize);
  if (!bytes) return std::nullopt;

  LoadedRecording recording;
  recording.format = RecordFormat::Binary;
  RecordingHeader header;
  std::copy_n(bytes->begin(), kSlotCount, header.addresses.begin());
  header.period = (*bytes)[kSlotCount];
  recording.header = header;
  recording.periodText = "0.5";
  decodeRecords(bytes->data() + kHeaderSize, loaded, recording.store);
  recording.store.total = total;
  recording.store.windowStart = 0;
  recording.store.windowEnd = loaded;
  return recording;
}

// --- CSV -------------------------------------------------------------------------------------

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = line.find(',', from);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(from));
      return fields;
    }
    fields.push_back(line.substr(from, comma - from));
    from = comma + 1;
  }
}

// The lines of a text; each may end with CR LF or LF, and a final line end makes no empty line.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    from = next;
  }
  return lines;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// One byte written as hexadecimal digits (either case).
std::optional<std::uint8_t> hexByte(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    int digit = 0;
    if (isDigit(c)) {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
    if (value > 0xFF) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

// A value field: the error marker, or a decimal number in tenths that a record can hold.
std::optional<int> valueField(std::string_view text) {
  if (text == kErrorField) return kErrorMarker;
  const std::int32_t value = comm::decimalTextToScaled(text, 1);
  if (value == comm::kBadNumber || value < -32768 || value > 32767) return std::nullopt;
  return value;
}

// A run of 1 to maxDigits digits from at; at moves past it.
std::optional<int> digitRun(std::string_view text, std::size_t& at, int maxDigits) {
  int value = 0;
  int digits = 0;
  while (at < text.size() && isDigit(text[at]) && digits < maxDigits) {
    value = value * 10 + (text[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

// "hh:mm:ss.zzz"; one-digit parts and a shorter or missing fraction of a second are read too.
std::optional<TimeOfDay> timeField(std::string_view text) {
  std::size_t at = 0;
  const auto hour = digitRun(text, at, 2);
  if (!hour || at >= text.size() || text[at++] != ':') return std::nullopt;
  const auto minute = digitRun(text, at, 2);
  if (!minute || at >= text.size() || text[at++] != ':') return std::nullopt;
  const auto second = digitRun(text, at, 2);
  if (!second) return std::nullopt;
  int millisecond = 0;
  if (at < text.size()) {
    if (text[at++] != '.') return std::nullopt;
    const std::size_t from = at;
    const auto fraction = digitRun(text, at, 3);
    if (!fraction) return std::nullopt;
    millisecond = *fraction;
    for (std::size_t d = at - from; d < 3; ++d) millisecond *= 10;
  }
  if (at != text.size() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  return TimeOfDay{*hour, *minute, *second, millisecond};
}

// Addresses and period of a header line of exactly 12 fields; nothing taken from another line.
// False when such a line holds a field that is not a hexadecimal byte.
bool readCsvHeader(std::string_view line, LoadedRecording& recording) {
  const auto fields = fieldsOf(line);
  if (fields.size() != kCsvHeaderFields) return true;
  RecordingHeader header;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto address = hexByte(fields[static_cast<std::size_t>(slot)]);
    if (!address) return false;
    header.addresses[static_cast<std::size_t>(slot)] = *address;
  }
  const auto period = hexByte(fields[kSlotCount]);
  if (!period) return false;
  header.period = *period;
  recording.header = header;
  recording.periodText = std::string(fields[kSlotCount]);
  return true;
}

bool readCsvSample(std::string_view line, ReplayStore& store) {
  const auto fields = fieldsOf(line);
  if (fields.size() < kCsvSampleFields) return false;
  std::array<int, kSlotCount> values{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto value = valueField(fields[static_cast<std::size_t>(slot)]);
    if (!value) return false;
    values[static_cast<std::size_t>(slot)] = *value;
  }
  const auto time = timeField(fields[kSlotCount]);
  if (!time) return false;
  store.values.push_back(values);
  store.times.push_back(timeBytesOf(*time));
  return true;
}

std::optional<LoadedRecording> loadCsv(const ReadOnlyFile& file) {
  if (file.size() <= 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(file.size()), '\0');
  const long long read = file.readAt(0, file.size(), text.data());
  if (read <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(read));

  std::string_view content = text;
  // A spreadsheet may put a UTF-8 byte order mark in front.
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::vector<std::string_view> lines = linesOf(content);
  if (lines.empty()) return std::nullopt;
  // A last line cut short by a crash holds no whole sample.
  if (lines.size() > 1 && fieldsOf(lines.back()).size() < kCsvSampleFields) lines.pop_back();

  LoadedRecording recording;
  recording.format = RecordFormat::Csv;
  recording.periodText = "0.5";
  if (!readCsvHeader(lines.front(), recording)) return std::nullopt;
  for (std::size_t k = 1; k < lines.size(); ++k)
    if (!readCsvSample(lines[k], recording.store)) return std::nullopt;
  // Read whole anyway, so held whole: replay never needs a window read.
  const auto total = static_cast<long long>(lines.size() - 1);
  recording.store.total = total;
  recording.store.windowStart = 0;
  recording.store.windowEnd = total;
  return recording;
}

}  // namespace

std::optional<LoadedRecording> loadRecording(const std::string& path) {
  try {
    const ReadOnlyFile file(path);
    if (!file.isOpen()) return std::nullopt;
    return formatOf(path) == RecordFormat::Csv ? loadCsv(file) : loadBinary(file);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool readWindow(const std::string& path, long long start, ReplayStore& store) {
  if (start < 0) return false;
  const long long count = windowLength(start, store.total);
  if (count <= 0) return false;
  try {
    const ReadOnlyFile file(path);
    if (!file.isOpen()) return false;
    const auto bytes = readExactly(file, kHeaderSize + start * kRecordSize, count * kRecordSize);
    if (!bytes) return false;
    ReplayStore window;
    decodeRecords(bytes->data(), count, window);
    store.values = std::move(window.values);
    store.times = std::move(window.times);
    store.windowStart = start;
    store.windowEnd = start + count;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace velkor::recorder
