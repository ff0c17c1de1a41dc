// The recorder's files: the sample texts they depend on, the record and CSV formats byte for
// byte, the writer on disk and its failures, loading for replay and the windows of a long file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recorder/record_file.h"
#include "recorder/recording_loader.h"
#include "recorder/sample.h"
#include "recorder/time_of_day.h"
#include "support/virtual_clock.h"

namespace velkor::recorder {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A temporary folder of its own for each test.
struct Folder {
  // The process id and a counter shared by every Folder give each test a folder name of its own,
  // even when several test processes run at once in the same temporary directory.
  Folder() {
    path = fs::temp_directory_path() /
           ("velkor-recorder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  // Deletes the folder and every file a test wrote into it when the fixture goes away, so files
  // from one test never reach the next.
  ~Folder() { fs::remove_all(path); }
  // Joins the name onto the folder. The file itself is not created here.
  std::string file(const char* name) const { return (path / name).string(); }
  // Inline static, so one counter serves all folders in the process; it is read and then
  // incremented, so the first folder gets the suffix 0.
  static inline int counter = 0;
  fs::path path;
};

// Reads the whole file as raw bytes. A missing file leaves the stream failed, and the two
// iterators then compare equal at once, giving an empty vector.
Bytes bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode keeps each CR LF in the string exactly as it lies in the file, which the byte-exact
// CSV comparisons need.
std::string textOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default open mode truncates, so any earlier content of the file is replaced, not appended
// to.
void writeBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Binary mode stops the stream from translating line ends, so the "\r\n" and bare "\n" cases reach
// the file unchanged.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Addresses 1 and 10 at a sample period of 1 second.
RecordingHeader oneAndTen() {
  // The other eight addresses keep RecordingHeader's defaults, which the expected header bytes
  // below show as zero.
  RecordingHeader header;
  header.addresses[0] = 1;
  header.addresses[1] = 10;
  header.period = 1;
  return header;
}

// Slot 0 -5, slot 1 given up, slot 2 -15, slot 3 254, the rest 0; taken at 09:05:03.007.
SampleRecord mixedRecord() {
  // The layout these tests rely on is ten big-endian two-byte values in bytes 0 to 19, four time
  // bytes in 20 to 23, and 'Z' in byte 24: 25 bytes in all. For example, 0xFF 0xFB reads as
  // 0xFFFB, which is -5 as a signed 16-bit value, and 0x00 0xFE reads as 254.
  return {0xFF, 0xFB, 0x80, 0xA5, 0xFF, 0xF1, 0x00, 0xFE, 0, 0, 0, 0,  0,
          0,    0,    0,    0,    0,    0,    0,    9,    5, 3, 7, 'Z'};
}

// The oneAndTen header as twelve bytes: the ten addresses, then the period 1 in byte 10 and a zero
// byte 11.
const Bytes kOneAndTenHeader{0x01, 0x0A, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x01, 0x00};

// Ten zero values, then the time field: a CSV sample line of no interest but its time.
std::string zeroLine(const std::string& time) {
  // Eleven fields in all, ended by CR LF as the writer ends its lines.
  return "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0," + time + "\r\n";
}

// The CSV form of the oneAndTen header, the same text that csvHeaderLine produces for it.
const std::string kCsvHeader = "01,0A,00,00,00,00,00,00,00,00,01,00\r\n";

// --- The texts a recording is shown and written with -----------------------------------------

TEST(SampleTexts, ValuesCounterAndTime) {
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {-5, "-0.5"},  {-15, "-1.5"}, {254, "25.4"},       {0, "0.0"},        {5, "0.5"},
      {-10, "-1.0"}, {10, "1.0"},   {-32768, "-3276.8"}, {32767, "3276.7"}, {kErrorMarker, "Err"},
  };
  // valueText shows a count of tenths with one decimal, so -5 becomes "-0.5" and 32767 becomes
  // "3276.7". The marker shows as "Err", while the CSV writer spells it "ErrorRecord".
  for (const auto& c : cases) EXPECT_EQ(valueText(c.value), c.text) << c.value;

  // A leading space, then seven zero-padded digits.
  EXPECT_EQ(counterText(1), " 0000001");
  EXPECT_EQ(counterText(4096), " 0004096");
  // Hours, minutes and seconds are written without padding, and the fourth time byte is left out.
  EXPECT_EQ(timeLabel({9, 5, 3, 200}), "9:5:3");
  EXPECT_EQ(timeLabel({23, 59, 0, 0}), "23:59:0");
}

TEST(SampleTexts, RecordBytes) {
  // Starts all zero, so the 'Z' in the expected record can only come from the calls below.
  SampleRecord record{};
  putValue(record, 0, -5);
  putValue(record, 1, kErrorMarker);
  // Slot 9 lands in bytes 18 and 19, since each slot takes two bytes from slot times two.
  putValue(record, 9, 254);
  // The fourth byte keeps only the low byte of the milliseconds: 678 - 2 * 256 = 166, which is
  // 0xA6.
  putTime(record, {13, 4, 5, 678});
  const SampleRecord expected{0xFF, 0xFB, 0x80, 0xA5, 0, 0,    0,    0,  0, 0, 0,    0,  0,
                              0,    0,    0,    0,    0, 0x00, 0xFE, 13, 4, 5, 0xA6, 'Z'};
  EXPECT_EQ(record, expected);
  EXPECT_EQ(valueOf(record, 0), -5);
  // The marker comes back as the positive word 0x80A5, not sign-extended like 0xFFFB, so it can
  // never equal any real value read from a record.
  EXPECT_EQ(valueOf(record, 1), 0x80A5);
  EXPECT_EQ(valueOf(record, 9), 254);
}

// --- Formats -----------------------------------------------------------------------------------

TEST(RecordFormat, ChosenByExactlyDotCsv) {
  const struct {
    const char* path;
    RecordFormat format;
  } cases[] = {
      {"a.csv", RecordFormat::Csv},      {"/data/run 1.csv", RecordFormat::Csv},
      {"rec.CSV", RecordFormat::Binary}, {"a.Csv", RecordFormat::Binary},
      {"a.rec", RecordFormat::Binary},   {"a.csv.rec", RecordFormat::Binary},
      {"a", RecordFormat::Binary},       {"dir.csv/file", RecordFormat::Binary},
      {"a.csvx", RecordFormat::Binary},  {"", RecordFormat::Binary},
  };
  // Only a final ".csv" in lower case, on the last path part, selects CSV. Upper or mixed case, a
  // longer extension, ".csv" on a folder, and the empty path all fall back to binary.
  for (const auto& c : cases) EXPECT_EQ(formatOf(c.path), c.format) << c.path;
}

TEST(RecordFormat, CsvLines) {
  // Each address and the period become two upper-case hex digits, followed by a twelfth "00"
  // field.
  EXPECT_EQ(csvHeaderLine(oneAndTen()), "01,0A,00,00,00,00,00,00,00,00,01,00\r\n");
  RecordingHeader wide;
  wide.addresses = {200, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  wide.period = 99;
  // 200 becomes C8, 255 becomes FF, and the period 99 becomes 63.
  EXPECT_EQ(csvHeaderLine(wide), "C8,00,00,00,00,00,00,00,00,FF,63,00\r\n");

  // The time is the moment of writing, not the record's own time bytes.
  EXPECT_EQ(csvSampleLine(mixedRecord(), {13, 4, 5, 678}),
            "-0.5,ErrorRecord,-1.5,25.4,0.0,0.0,0.0,0.0,0.0,0.0,13:04:05.678\r\n");
  // The milliseconds are zero-padded to three digits, so 7 becomes "007", and an all-zero record
  // shows 0.0 in every slot.
  EXPECT_EQ(csvSampleLine(SampleRecord{}, {0, 0, 0, 7}),
            "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,00:00:00.007\r\n");
}

// --- Writing -----------------------------------------------------------------------------------

// 13:04:05.678 on a virtual clock counted from midnight.
struct Writing : ::testing::Test {
  // Members are built in declaration order, so the clock exists before timeOfDay and writer take
  // it. The clock starts at 47045678 ms: ((13*60+4)*60+5)*1000+678.
  Folder folder;
  comm::VirtualClock clock{((13 * 60 + 4) * 60 + 5) * 1000 + 678};
  ClockTimeOfDay timeOfDay{clock};
  RecordWriter writer{timeOfDay};
};

TEST_F(Writing, BinaryRecordsReachTheFileAsWritten) {
  const std::string path = folder.file("run.rec");
  ASSERT_TRUE(writer.create(path, oneAndTen()));
  EXPECT_TRUE(writer.isOpen());
  EXPECT_EQ(writer.format(), RecordFormat::Binary);
  // create writes the header straight away, before any record is written.
  EXPECT_EQ(bytesOf(path), kOneAndTenHeader);

  ASSERT_TRUE(writer.write(mixedRecord()));
  // Read while still open: the whole record is there.
  const Bytes expected{0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF,
                       0xFB, 0x80, 0xA5, 0xFF, 0xF1, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 9,    5,    3,    7,    'Z'};
  // 37 bytes, the 12-byte header plus one 25-byte record, are already on disk while the writer is
  // still open.
  EXPECT_EQ(bytesOf(path), expected);
  // Closing adds nothing to the file and leaves the writer not open.
  writer.close();
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(bytesOf(path), expected);
}

TEST_F(Writing, CsvLinesCarryTheTimeOfWriting) {
  const std::string path = folder.file("run.csv");
  ASSERT_TRUE(writer.create(path, oneAndTen()));
  EXPECT_EQ(writer.format(), RecordFormat::Csv);
  ASSERT_TRUE(writer.write(mixedRecord()));
  // 13:04:05.678 plus 1.002 s gives the 13:04:06.680 on the second line.
  clock.advanceBy(1002);
  ASSERT_TRUE(writer.write(SampleRecord{}));
  EXPECT_EQ(textOf(path),
            "01,0A,00,00,00,00,00,00,00,00,01,00\r\n"
            "-0.5,ErrorRecord,-1.5,25.4,0.0,0.0,0.0,0.0,0.0,0.0,13:04:05.678\r\n"
            "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,13:04:06.680\r\n");
}

TEST_F(Writing, UpperCaseCsvNameIsWrittenAndReadBinary) {
  const std::string path = folder.file("rec.CSV");
  ASSERT_TRUE(writer.create(path, oneAndTen()));
  ASSERT_TRUE(writer.write(mixedRecord()));
  writer.close();
  // 37 bytes is a binary header plus one record, not CSV text.
  EXPECT_EQ(bytesOf(path).size(), 37u);

  const auto loaded = loadRecording(path);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->format, RecordFormat::Binary);
  EXPECT_EQ(loaded->store.total, 1);
  // The loader picks the format from the name in the same way as the writer, so the file reads
  // back as binary.
  EXPECT_EQ(loaded->store.value(0, 0), -5);
}

TEST_F(Writing, CreateEmptiesAnExistingFile) {
  const std::string path = folder.file("old.rec");
  // 500 filler bytes stand in the way; create truncates them, leaving only the header.
  writeBytes(path, Bytes(500, 0x33));
  ASSERT_TRUE(writer.create(path, oneAndTen()));
  EXPECT_EQ(bytesOf(path), kOneAndTenHeader);
}

TEST_F(Writing, FailuresAreReported) {
  // A path inside a folder that does not exist cannot be created.
  EXPECT_FALSE(writer.create(folder.file("missing/run.rec"), oneAndTen()));
  EXPECT_FALSE(writer.isOpen());
  // Writing while no file is open reports failure.
  EXPECT_FALSE(writer.write(mixedRecord()));
  // A path that names a folder fails as well.
  EXPECT_FALSE(writer.create(folder.path.string(), oneAndTen()));
  EXPECT_FALSE(writer.isOpen());
}

TEST_F(Writing, FullDiskKeepsTheFileOnWholeRecords) {
  const std::string path = folder.file("full.rec");
  ASSERT_TRUE(writer.create(path, oneAndTen()));
  ASSERT_TRUE(writer.write(mixedRecord()));
  // Room for 12 more bytes only: the next record is torn.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // 49 bytes allowed, with 37 already written: only the first 12 bytes of the next 25-byte record
  // would fit.
  small.rlim_cur = 12 + 25 + 12;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit is restored right after the write, before any expectation is checked.
  const bool written = writer.write(mixedRecord());
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(written);
  // The 12 torn bytes are not left behind: the file is back to its last whole record.
  EXPECT_EQ(bytesOf(path).size(), 37u);
  // A later record that fits lands right after the last whole one.
  ASSERT_TRUE(writer.write(SampleRecord{}));
  // 62 = 37 + 25: the next record starts on the record boundary.
  EXPECT_EQ(bytesOf(path).size(), 62u);
}

TEST_F(Writing, WrittenFilesLoadBack) {
  // The same header and record go through both formats, and each file is checked the same way
  // after loading.
  for (const char* name : {"back.rec", "back.csv"}) {
    const std::string path = folder.file(name);
    ASSERT_TRUE(writer.create(path, oneAndTen()));
    ASSERT_TRUE(writer.write(mixedRecord()));
    writer.close();
    const auto loaded = loadRecording(path);
    ASSERT_TRUE(loaded) << name;
    ASSERT_TRUE(loaded->header) << name;
    EXPECT_EQ(loaded->header->addresses[0], 1) << name;
    EXPECT_EQ(loaded->header->addresses[1], 10) << name;
    EXPECT_EQ(loaded->header->addresses[2], 0) << name;
    EXPECT_EQ(loaded->header->period, 1) << name;
    ASSERT_EQ(loaded->store.total, 1) << name;
    EXPECT_EQ(loaded->store.value(0, 0), -5) << name;
    // The CSV "ErrorRecord" loads back as the same 0x80A5 that the binary file stores.
    EXPECT_EQ(loaded->store.value(0, 1), 0x80A5) << name;
    EXPECT_EQ(loaded->store.value(0, 2), -15) << name;
    EXPECT_EQ(loaded->store.value(0, 3), 254) << name;
  }
  // The binary file keeps the record's time; the CSV file the time it was written.
  EXPECT_EQ(loadRecording(folder.file("back.rec"))->store.time(0), (TimeBytes{9, 5, 3, 7}));
  EXPECT_EQ(loadRecording(folder.file("back.csv"))->store.time(0), (TimeBytes{13, 4, 5, 0xA6}));
  // In these tests a binary file's periodText was "0.5" both for period 1 here and for period 0
  // below, while a CSV file's is the period field's text as written.
  EXPECT_EQ(loadRecording(folder.file("back.rec"))->periodText, "0.5");
  EXPECT_EQ(loadRecording(folder.file("back.csv"))->periodText, "01");
}

// --- Loading a binary file ---------------------------------------------------------------------

// Sample k: slot 0 holds k - 2500, slot 9 the error marker on odd k, time bytes k % 24, k % 60,
// 7 and the low byte of k.
Bytes binaryFile(int samples, const Bytes& header, int extraBytes = 0) {
  // For example, k = 0 stores the 16-bit word of -2500, which is 0xF63C, and valueOf reads it back
  // as -2500. k = 4095 stores 1595 with time bytes 15, 15, 7 and 0xFF.
  Bytes bytes = header;
  for (int k = 0; k < samples; ++k) {
    const auto word = static_cast<std::uint16_t>(k - 2500);
    Bytes record(25, 0);
    record[0] = static_cast<std::uint8_t>(word >> 8);
    record[1] = static_cast<std::uint8_t>(word & 0xFF);
    // Odd samples carry the marker in slot 9, bytes 18 and 19; even samples leave 0 there.
    if (k % 2 == 1) {
      record[18] = 0x80;
      record[19] = 0xA5;
    }
    record[20] = static_cast<std::uint8_t>(k % 24);
    record[21] = static_cast<std::uint8_t>(k % 60);
    record[22] = 7;
    record[23] = static_cast<std::uint8_t>(k & 0xFF);
    record[24] = 'Z';
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  // Extra bytes of 0x11 form an incomplete record at the end, one that is shorter than 25 bytes.
  bytes.insert(bytes.end(), static_cast<std::size_t>(extraBytes), 0x11);
  return bytes;
}

struct BinaryLoading : ::testing::Test {
  Folder folder;
  std::string path = folder.file("run.rec");
};

TEST_F(BinaryLoading, LongFileLoadsItsFirstWindowAndReadsTheRest) {
  writeBytes(path, binaryFile(5000, kOneAndTenHeader));
  // 5000 * 25 + 12 = 125012.
  ASSERT_EQ(bytesOf(path).size(), 125012u);
  auto loaded = loadRecording(path);
  ASSERT_TRUE(loaded);
  ReplayStore& store = loaded->store;
  EXPECT_EQ(store.total, 5000);
  EXPECT_EQ(store.windowStart, 0);
  // The first window holds 4096 samples, even though the file has 5000.
  EXPECT_EQ(store.windowEnd, 4096);
  EXPECT_EQ(store.values.size(), 4096u);
  EXPECT_EQ(store.value(0, 0), -2500);
  EXPECT_EQ(store.value(0, 9), 0);
  EXPECT_EQ(store.value(4095, 0), 1595);
  EXPECT_EQ(store.value(4095, 9), 0x80A5);
  EXPECT_EQ(store.time(4095), (TimeBytes{15, 15, 7, 0xFF}));
  // windowEnd is exclusive: sample 4096 lies just past the first window.
  EXPECT_FALSE(store.holds(4096));

  // The window is replaced by samples 4096 up to the smaller of 4096 + 4096 and total, giving
  // 5000. That is 904 samples, and both values and times shrink to that size.
  ASSERT_TRUE(readWindow(path, 4096, store));
  EXPECT_EQ(store.total, 5000);
  EXPECT_EQ(store.windowStart, 4096);
  EXPECT_EQ(store.windowEnd, 5000);
  EXPECT_EQ(store.values.size(), 904u);
  EXPECT_EQ(store.times.size(), 904u);
  EXPECT_EQ(store.value(4096, 0), 1596);
  EXPECT_EQ(store.value(4096, 9), 0);
  EXPECT_EQ(store.time(4096), (TimeBytes{16, 16, 7, 0x00}));
  EXPECT_EQ(store.value(4999, 0), 2499);
  EXPECT_EQ(store.value(4999, 9), 0x80A5);
  // For k = 4999: 4999 % 24 = 7, 4999 % 60 = 19, and the low byte 4999 - 19*256 = 135 is 0x87.
  EXPECT_EQ(store.time(4999), (TimeBytes{7, 19, 7, 0x87}));

  // A window that ends exactly at the last sample, and one a sample short of it.
  ASSERT_TRUE(readWindow(path, 904, store));
  EXPECT_EQ(store.windowStart, 904);
  EXPECT_EQ(store.windowEnd, 5000);
  // 904 - 2500 = -1596.
  EXPECT_EQ(store.value(904, 0), -1596);
  ASSERT_TRUE(readWindow(path, 903, store));
  EXPECT_EQ(store.windowEnd, 4999);
  EXPECT_EQ(store.values.size(), 4096u);
  EXPECT_EQ(store.value(4998, 0), 2498);
}

TEST_F(BinaryLoading, WindowsAtOrPastTheEndAreNeverRead) {
  writeBytes(path, binaryFile(5000, kOneAndTenHeader));
  auto loaded = loadRecording(path);
  ASSERT_TRUE(loaded);
  ReplayStore& store = loaded->store;
  ASSERT_TRUE(readWindow(path, 4096, store));
  // A start at or past total, or below zero, fails, and the window read before stays as it was.
  for (const long long start : {5000LL, 5001LL, 100000LL, -1LL}) {
    EXPECT_FALSE(readWindow(path, start, store)) << start;
    EXPECT_EQ(store.windowStart, 4096) << start;
    EXPECT_EQ(store.windowEnd, 5000) << start;
    EXPECT_EQ(store.values.size(), 904u) << start;
    EXPECT_EQ(store.value(4096, 0), 1596) << start;
  }
}

TEST_F(BinaryLoading, WindowOfAFileThatWentAwayOrShrankLeavesTheStore) {
  writeBytes(path, binaryFile(5000, kOneAndTenHeader));
  auto loaded = loadRecording(path);
  ASSERT_TRUE(loaded);
  ReplayStore& store = loaded->store;

  // The file now holds 4500 samples while the store still counts 5000, so the window from 4096
  // cannot be filled.
  writeBytes(path, binaryFile(4500, kOneAndTenHeader));
  EXPECT_FALSE(readWindow(path, 4096, store));
  fs::remove(path);
  EXPECT_FALSE(readWindow(path, 4096, store));
  // Both failures leave the first window in place.
  EXPECT_EQ(store.windowStart, 0);
  EXPECT_EQ(store.windowEnd, 4096);
  EXPECT_EQ(store.values.size(), 4096u);
  EXPECT_EQ(store.value(4095, 0), 1595);
}

TEST_F(BinaryLoading, ShortFiles) {
  const struct {
    int samples;
    int extraBytes;
    long long total;
  } cases[] = {
      {0, 0, 0},   // the header only
      {2, 24, 2},  // a partial record at the end is ignored
      {2, 1, 2},
      {3, 0, 3},
  };
  for (const auto& c : cases) {
    // The {2, 24} case is 12 + 50 + 24 bytes; 24 is one short of a record, so only two samples
    // count.
    writeBytes(path, binaryFile(c.samples, kOneAndTenHeader, c.extraBytes));
    const auto loaded = loadRecording(path);
    ASSERT_TRUE(loaded) << c.samples << "+" << c.extraBytes;
    EXPECT_EQ(loaded->store.total, c.total);
    EXPECT_EQ(loaded->store.windowEnd, c.total);
    EXPECT_EQ(loaded->store.values.size(), static_cast<std::size_t>(c.total));
    ASSERT_TRUE(loaded->header);
    EXPECT_EQ(loaded->header->addresses[1], 10);
  }
  // Shorter than the header: a failure.
  for (const std::size_t size : {0u, 1u, 11u}) {
    // 0, 1 and 11 bytes are all shorter than the twelve-byte header.
    writeBytes(path, Bytes(kOneAndTenHeader.begin(), kOneAndTenHeader.begin() + size));
    EXPECT_FALSE(loadRecording(path)) << size;
  }
}

TEST_F(BinaryLoading, HeaderBytes) {
  // Bytes 0 to 9 are the addresses, byte 10 the period (0 here), and byte 11 zero.
  writeBytes(path, {0xC8, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00});
  const auto loaded = loadRecording(path);
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->header);
  EXPECT_EQ(loaded->header->addresses[0], 200);
  EXPECT_EQ(loaded->header->addresses[1], 255);
  EXPECT_EQ(loaded->header->addresses[9], 5);
  EXPECT_EQ(loaded->header->period, 0);
  EXPECT_EQ(loaded->periodText, "0.5");
}

TEST(Loading, WhatCannotBeOpenedFails) {
  Folder folder;
  EXPECT_FALSE(loadRecording(folder.file("none.rec")));
  EXPECT_FALSE(loadRecording(folder.file("none.csv")));
  // A folder with a .rec name cannot be loaded as a file.
  fs::create_directory(folder.path / "dir.rec");
  EXPECT_FALSE(loadRecording(folder.file("dir.rec")));
  // A pipe with nobody writing: no hang.
  const std::string fifo = folder.file("pipe.csv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(loadRecording(fifo));
  ReplayStore store;
  // With total 10, start 0 is in range, so the failure comes from the pipe, and windowEnd keeps
  // its initial 0.
  store.total = 10;
  EXPECT_FALSE(readWindow(fifo, 0, store));
  EXPECT_EQ(store.windowEnd, 0);
}

// --- Loading a CSV file ------------------------------------------------------------------------

struct CsvLoading : ::testing::Test {
  Folder folder;
  std::string path = folder.file("run.csv");
  // Each call replaces run.csv with the given text, then loads it.
  std::optional<LoadedRecording> load(const std::string& text) {
    writeText(path, text);
    return loadRecording(path);
  }
};

TEST_F(CsvLoading, HeaderAndSamples) {
  const auto loaded =
      load(kCsvHeader + "-0.5,ErrorRecord,-1.5,25.4,0.0,0.0,0.0,0.0,0.0,0.0,13:04:05.678\r\n" +
           zeroLine("23:59:59.999"));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->format, RecordFormat::Csv);
  ASSERT_TRUE(loaded->header);
  EXPECT_EQ(loaded->header->addresses,
            (std::array<std::uint8_t, 10>{1, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loaded->header->period, 1);
  EXPECT_EQ(loaded->periodText, "01");
  EXPECT_EQ(loaded->store.total, 2);
  EXPECT_EQ(loaded->store.windowStart, 0);
  EXPECT_EQ(loaded->store.windowEnd, 2);
  EXPECT_EQ(loaded->store.values[0], (std::array<int, 10>{-5, 0x80A5, -15, 254, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(loaded->store.time(0), (TimeBytes{13, 4, 5, 0xA6}));
  // 999 is stored as its low byte: 999 - 3*256 = 231, which is 0xE7.
  EXPECT_EQ(loaded->store.time(1), (TimeBytes{23, 59, 59, 0xE7}));
}

TEST_F(CsvLoading, HeaderFields) {
  // An address of 200, lower-case digits, a half-second period.
  auto loaded = load("C8,0a,00,00,00,00,00,00,00,FF,00,00\r\n");
  ASSERT_TRUE(loaded);
  ASSERT_TRUE(loaded->header);
  EXPECT_EQ(loaded->header->addresses[0], 200);
  EXPECT_EQ(loaded->header->addresses[1], 10);
  EXPECT_EQ(loaded->header->addresses[9], 255);
  // The field "00" gives period 0, while periodText keeps the field's text as written.
  EXPECT_EQ(loaded->header->period, 0);
  EXPECT_EQ(loaded->periodText, "00");
  EXPECT_EQ(loaded->store.total, 0);

  // Eleven or thirteen fields: no header taken, the samples still load.
  for (const char* line :
       {"01,0A,00,00,00,00,00,00,00,00,01\r\n", "01,0A,00,00,00,00,00,00,00,00,01,00,00\r\n"}) {
    // A line with a wrong field count is not taken as a header; it is skipped, and periodText
    // falls back to "0.5".
    loaded = load(line + zeroLine("01:02:03.004"));
    ASSERT_TRUE(loaded) << line;
    EXPECT_FALSE(loaded->header) << line;
    EXPECT_EQ(loaded->periodText, "0.5") << line;
    EXPECT_EQ(loaded->store.total, 1) << line;
    EXPECT_EQ(loaded->store.time(0), (TimeBytes{1, 2, 3, 4})) << line;
  }

  // Twelve fields that are not hexadecimal bytes.
  for (const char* line :
       {"G1,0A,00,00,00,00,00,00,00,00,01,00\r\n", "100,0A,00,00,00,00,00,00,00,00,01,00\r\n",
        ",0A,00,00,00,00,00,00,00,00,01,00\r\n", "01,0A,00,00,00,00,00,00,00,00,-1,00\r\n"})
    EXPECT_FALSE(load(line)) << line;
}

TEST_F(CsvLoading, ValueFieldsByTheNumberRule) {
  const struct {
    const char* field;
    int value;
  } good[] = {
      {"25", 250},  {"-0.5", -5},  {"25.4", 254},     {"0.0", 0},          {"-1.5", -15},
      {"1.25", 12}, {"  7.1", 71}, {"3276.7", 32767}, {"-3276.8", -32768}, {"ErrorRecord", 0x80A5},
  };
  for (const auto& c : good) {
    const auto loaded =
        load(kCsvHeader + c.field + ",0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,00:00:01.000\r\n");
    ASSERT_TRUE(loaded) << c.field;
    EXPECT_EQ(loaded->store.value(0, 0), c.value) << c.field;
  }
  // A value that no record could hold is as bad as text that is no number.
  for (const char* field :
       {"abc", "+5", "1.x", "7 ", "Err", "errorrecord", "3276.8", "-3276.9", "3293.3", "1e3"}) {
    EXPECT_FALSE(
        load(kCsvHeader + "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0," + field + ",00:00:01.000\r\n"))
        << field;
  }
}

TEST_F(CsvLoading, TimeFields) {
  const struct {
    const char* field;
    TimeBytes time;
  } good[] = {
      {"09:05:03.007", {9, 5, 3, 7}},   {"23:59:59.999", {23, 59, 59, 0xE7}},
      {"00:00:00.000", {0, 0, 0, 0}},   {"9:5:3", {9, 5, 3, 0}},
      {"12:00:00.5", {12, 0, 0, 0xF4}},
  };
  for (const auto& c : good) {
    const auto loaded = load(kCsvHeader + zeroLine(c.field));
    ASSERT_TRUE(loaded) << c.field;
    EXPECT_EQ(loaded->store.time(0), c.time) << c.field;
  }
  for (const char* field :
       {"24:00:00.000", "12:60:00.000", "12:00:60.000", "12:00", "12:00:00.0000", "12:00:00.",
        "123:00:00.000", "x", "12:00:00 ", "-1:00:00.000"})
    EXPECT_FALSE(load(kCsvHeader + zeroLine(field))) << field;
  // No time field at all on a line that is not the last.
  EXPECT_FALSE(
      load(kCsvHeader + "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0\r\n" + zeroLine("00:00:01.000")));
}

TEST_F(CsvLoading, LineEnds) {
  const struct {
    std::string text;
    long long total;
  } cases[] = {
      // A final CR LF makes no extra line.
      {kCsvHeader + zeroLine("00:00:01.000") + zeroLine("00:00:02.000"), 2},
      // No line end after the last line.
      {kCsvHeader + "0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,00:00:01.000", 1},
      // LF alone.
      {"01,0A,00,00,00,00,00,00,00,00,01,00\n0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,00:00:01."
       "000\n",
       1},
      // A last line cut short is ignored like a partial record.
      {kCsvHeader + zeroLine("00:00:01.000") + "0.0,0.0,0.0,0", 1},
      {kCsvHeader + zeroLine("00:00:01.000") + "\r\n", 1},
      // The header alone.
      {kCsvHeader, 0},
      {"\r\n", 0},
      // A spreadsheet's byte order mark.
      {"\xEF\xBB\xBF" + kCsvHeader + zeroLine("00:00:01.000"), 1},
  };
  for (const auto& c : cases) {
    const auto loaded = load(c.text);
    ASSERT_TRUE(loaded) << c.text;
    EXPECT_EQ(loaded->store.total, c.total) << c.text;
    EXPECT_EQ(loaded->store.windowEnd, c.total) << c.text;
    EXPECT_EQ(loaded->store.values.size(), static_cast<std::size_t>(c.total)) << c.text;
  }
  // The byte order mark does not hide the header.
  EXPECT_TRUE(load("\xEF\xBB\xBF" + kCsvHeader)->header);

  // A file with no bytes fails, while a lone CR LF loads with zero samples.
  EXPECT_FALSE(load(""));
  // A short line before the last one is damage, not a cut-off end.
  EXPECT_FALSE(load(kCsvHeader + "0.0,0.0\r\n" + zeroLine("00:00:01.000")));
  // A blank line in the middle counts as damage too.
  EXPECT_FALSE(load(kCsvHeader + "\r\n" + zeroLine("00:00:01.000")));
}

// Sample k's slot 0 is k tenths; its time 00:mm:ss with k seconds.
std::string csvOfSamples(int samples) {
  // For example, k = 4094 writes "409.4" with time 00:08:14, since 4094 / 60 % 60 = 8 and 4094 %
  // 60 = 14.
  std::string text = kCsvHeader;
  for (int k = 0; k < samples; ++k) {
    // Each line is about 60 characters, well within 128.
    char line[128];
    std::snprintf(line, sizeof line,
                  "%d.%d,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,00:%02d:%02d.000\r\n", k / 10, k % 10,
                  k / 60 % 60, k % 60);
    text += line;
  }
  return text;
}

TEST_F(CsvLoading, SampleCounts) {
  auto loaded = load(csvOfSamples(4095));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->store.total, 4095);
  EXPECT_EQ(loaded->store.windowEnd, 4095);
  EXPECT_EQ(loaded->store.value(4094, 0), 4094);
  EXPECT_EQ(loaded->store.time(4094), (TimeBytes{0, 8, 14, 0}));

  // Longer than a window: read whole anyway, so held whole.
  loaded = load(csvOfSamples(5000));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->store.total, 5000);
  EXPECT_EQ(loaded->store.windowStart, 0);
  EXPECT_EQ(loaded->store.windowEnd, 5000);
  EXPECT_EQ(loaded->store.value(4096, 0), 4096);
  EXPECT_EQ(loaded->store.value(4999, 0), 4999);
  // For k = 4999: 4999 / 60 = 83, 83 % 60 = 23, and 4999 % 60 = 19.
  EXPECT_EQ(loaded->store.time(4999), (TimeBytes{0, 23, 19, 0}));
}

}  // namespace
}  // namespace velkor::recorder
