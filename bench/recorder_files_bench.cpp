// A long recording on disk: loading its first window, and reading the window of a replay seek at
// random positions (warm, and with the file's pages dropped from the cache first), against the
// 20 ms a whole seek may take. Also one sample written and synced, as each cycle does.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "recorder/record_file.h"
#include "recorder/recording_loader.h"
#include "recorder/time_of_day.h"

namespace {

namespace fs = std::filesystem;
using namespace velkor::recorder;

// At this size the file is far longer than one replay window, so the first load stops at a full
// window.
constexpr long long kSamples = 1'000'000;

// A one-million-sample record file of ten slots, made once and removed at exit.
struct LongRecording {
  // The whole file is built in memory, header and records together, and written in one call.
  LongRecording() {
    folder = fs::temp_directory_path() / ("velkor-recorder-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    path = (folder / "long.rec").string();
    std::vector<char> bytes(kHeaderSize + kSamples * kRecordSize);
    for (int slot = 0; slot < kSlotCount; ++slot) bytes[static_cast<std::size_t>(slot)] = 1;
    for (long long k = 0; k < kSamples; ++k) {
      char* record = bytes.data() + kHeaderSize + k * kRecordSize;
      for (int slot = 0; slot < kSlotCount; ++slot) {
        // Each slot's two bytes hold the sample index high byte first. The high byte is masked to
        // 7 bits, so k = 300 gives 0x01, 0x2C.
        record[2 * slot] = static_cast<char>((k >> 8) & 0x7F);
        record[2 * slot + 1] = static_cast<char>(k & 0xFF);
      }
      record[24] = 'Z';
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Removes the folder with everything in it, including the files the write benchmarks leave
  // behind.
  ~LongRecording() { fs::remove_all(folder); }

  fs::path folder;
  std::string path;
};

const LongRecording& longRecording() {
  // A function-local static: the file is built on first use, once per process, and removed when
  // the process exits.
  static const LongRecording recording;
  return recording;
}

void dropFromCache(const std::string& path) {
  // If the file cannot be opened, nothing is dropped, and that read is measured warm.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void BM_LoadFirstWindow(benchmark::State& state) {
  const std::string& path = longRecording().path;
  for (auto _ : state) {
    auto loaded = loadRecording(path);
    // A successful load must stop at exactly one full window, because the file holds more samples
    // than that.
    if (!loaded || loaded->store.windowEnd != ReplayStore::kWindowSamples)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(loaded);
  }
}

void readWindows(benchmark::State& state, bool cold) {
  const std::string& path = longRecording().path;
  // Loaded once, outside the loop, so that each timed read refills this store in place.
  auto loaded = loadRecording(path);
  if (!loaded) {
    state.SkipWithError("load failed");
    return;
  }
  // A fixed seed, so every run seeks the same sequence of positions.
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long long> position(0, kSamples - 1);
  for (auto _ : state) {
    const long long start = position(random);
    if (cold) {
      // Dropping the pages is kept out of the timed part; only the read that follows is measured.
      state.PauseTiming();
      dropFromCache(path);
      state.ResumeTiming();
    }
    if (!readWindow(path, start, loaded->store)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(loaded->store.values.data());
  }
}

void BM_ReadWindowAtRandom(benchmark::State& state) {
  readWindows(state, false);
}
void BM_ReadWindowAtRandomUncached(benchmark::State& state) {
  readWindows(state, true);
}

class FixedTime : public TimeOfDaySource {
 public:
  // A constant time, so that every written record carries the same time.
  TimeOfDay now() const override { return {12, 0, 0, 0}; }
};

// The binary and CSV benchmarks differ only in the file name passed here. The file is created in
// the recording's folder and removed at the end.
void writeSamples(benchmark::State& state, const char* name) {
  const std::string path = (longRecording().folder / name).string();
  const FixedTime time;
  RecordWriter writer(time);
  RecordingHeader header;
  header.addresses[0] = 1;
  if (!writer.create(path, header)) {
    state.SkipWithError("create failed");
    return;
  }
  SampleRecord record{};
  putValue(record, 0, -5);
  // Every iteration writes the same record, whose slot 0 holds −5.
  for (auto _ : state)
    if (!writer.write(record)) state.SkipWithError("write failed");
  writer.close();
  fs::remove(path);
}

void BM_WriteSampleBinary(benchmark::State& state) {
  writeSamples(state, "written.rec");
}
void BM_WriteSampleCsv(benchmark::State& state) {
  writeSamples(state, "written.csv");
}

// All five benchmarks report in microseconds, to set them beside the 20 ms a whole seek may take.
BENCHMARK(BM_LoadFirstWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWindowAtRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadWindowAtRandomUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSampleBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSampleCsv)->Unit(benchmark::kMicrosecond);

}  // namespace
