// velkor-cli record: its command line, and recordings of simulated controllers on virtual time
// into files of both formats.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "cli/record_command.h"
#include "sim/controller.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"
#include "support/virtual_repeating_timer.h"

namespace velkor::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

TEST(RecordArguments, Parsing) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {{"--port", "/dev/x", "--address", "1,0,5", "--period", "0", "--out", "a.rec"}, nullptr},
      {{"--port", "COM2", "--framing", "rtu", "--baud", "19200", "--address",
        "1,2,3,4,5,6,7,8,9,247", "--period", "99", "--out", "b.csv", "--seconds", "60", "--yes"},
       nullptr},
      {{"--address", "1", "--period", "1", "--out", "a.rec"}, "--port is required"},
      {{"--port", "/dev/x", "--period", "1", "--out", "a.rec"},
       "--address, --period and --out are required"},
      {{"--port", "/dev/x", "--address", "1", "--out", "a.rec"},
       "--address, --period and --out are required"},
      {{"--port", "/dev/x", "--address", "1", "--period", "1"},
       "--address, --period and --out are required"},
      {{"--port", "/dev/x", "--address", "1,2,3,4,5,6,7,8,9,10,11", "--period", "1", "--out",
        "a.rec"},
       "--address takes at most ten addresses"},
      {{"--port", "/dev/x", "--address", "0,0", "--period", "1", "--out", "a.rec"},
       "--address needs an address other than 0"},
      {{"--port", "/dev/x", "--address", "1,248", "--period", "1", "--out", "a.rec"},
       "--address takes up to ten addresses 0..247, e.g. 1,0,5"},
      {{"--port", "/dev/x", "--address", "1,,2", "--period", "1", "--out", "a.rec"},
       "--address takes up to ten addresses 0..247, e.g. 1,0,5"},
      {{"--port", "/dev/x", "--address", "1", "--period", "100", "--out", "a.rec"},
       "--period takes 0..99 seconds (0 is half a second)"},
      {{"--port", "/dev/x", "--address", "1", "--period", "-1", "--out", "a.rec"},
       "--period takes 0..99 seconds (0 is half a second)"},
      {{"--port", "/dev/x", "--address", "1", "--period", "1", "--out", ""},
       "--out needs a file name"},
      {{"--port", "/dev/x", "--address", "1", "--period", "1", "--out", "a.rec", "--seconds", "0"},
       "--seconds takes a whole number of seconds"},
      {{"--port", "/dev/x", "--address", "1", "--period", "1", "--out", "a.rec", "--all"},
       "--all needs a value"},
      {{"--port", "/dev/x", "--address", "1", "--period", "1", "a.rec"},
       "unexpected argument a.rec"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseRecordArguments(c.args);
    std::string error;
    if (const auto* e = std::get_if<UsageError>(&parsed)) error = e->message;
    EXPECT_EQ(error, c.error ? c.error : "") << c.args[3];
  }
  const auto a = std::get<RecordArguments>(parseRecordArguments(cases[0].args));
  EXPECT_EQ(a.addresses, (std::vector<int>{1, 0, 5}));
  EXPECT_EQ(a.period, 0);
  EXPECT_FALSE(a.seconds);
  EXPECT_FALSE(a.yes);
  const auto b = std::get<RecordArguments>(parseRecordArguments(cases[1].args));
  EXPECT_EQ(b.addresses.size(), 10u);
  EXPECT_EQ(b.period, 99);
  EXPECT_EQ(b.seconds, 60);
  EXPECT_TRUE(b.yes);
  EXPECT_EQ(b.out, "b.csv");
}

// A folder of its own per test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    m_path = fs::temp_directory_path() /
             ("velkor-record-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  fs::path operator/(const std::string& name) const { return m_path / name; }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> linesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Controllers on a simulated line at 9600 7E1 ASCII with paced replies, their processes held
// still; the command runs on it for a while and what it prints is kept.
class RecordOnSim : public ::testing::Test {
 protected:
  RecordOnSim() : line(sim::SimLine::Options{.pace = true}), port(clock, &line) {}

  // The process stopped at 25.0, reported with offset.
  void add(int address, int pvOffset) {
    sim::DeviceConfig device;
    device.address = address;
    device.model = 1;
    sim::Controller& c = line.addDevice(device, clock.nowMs());
    c.frontPanelEdit(0x4723, 0);
    c.frontPanelEdit(0x471D, static_cast<std::uint16_t>(pvOffset));
  }

  RecordArguments args(std::vector<int> addresses, int period, const fs::path& out) {
    RecordArguments a;
    a.port = "sim";
    a.addresses = std::move(addresses);
    a.period = period;
    a.out = out;
    return a;
  }

  // Runs the command for forMs of virtual time, then ends it as --seconds would, unless it ended
  // by itself. midway runs once when afterSamples samples have been printed.
  int run(const RecordArguments& a, std::int64_t forMs, std::size_t afterSamples = 0,
          std::function<void()> midway = {}) {
    out.clear();
    err.clear();
    firstRequest = port.written().size();
    int code = -1;
    auto recording = std::make_unique<RecordRun>(
        port, clock, timer, timeOfDay, comm::Framing::Ascii, a,
        [this](const std::string& text) { out.push_back(text); },
        [this](const std::string& text) { err.push_back(text); }, [&](int c) { code = c; });
    comm::LineSettings settings;
    settings.device = "sim";
    if (recording->start(settings)) {
      const std::int64_t end = clock.nowMs() + forMs;
      while (!recording->ended()) {
        if (midway && out.size() >= afterSamples) {
          midway();
          midway = {};
        }
        if (!clock.runNext(end)) {
          clock.advanceTo(end);
          break;
        }
      }
      recording->finish();
    }
    EXPECT_TRUE(recording->ended());
    recording.reset();
    EXPECT_FALSE(port.isOpen());
    return code;
  }

  std::size_t requestsOfLastRun() const { return port.written().size() - firstRequest; }
  std::string errText() const {
    std::string all;
    for (const auto& l : err) all += l + "\n";
    return all;
  }
  long countOnErr(const std::string& text) const {
    return std::count(err.begin(), err.end(), text);
  }

  comm::VirtualClock clock;
  sim::SimLine line;
  comm::SimulatedSerialPort port;
  comm::VirtualRepeatingTimer timer{clock};
  recorder::ClockTimeOfDay timeOfDay{clock};
  std::vector<std::string> out;
  std::vector<std::string> err;
  std::size_t firstRequest = 0;
  ScratchFolder folder;
};

TEST_F(RecordOnSim, RecordsEverySampleInEitherFormat) {
  add(5, 900);
  add(7, -500);
  clock.advanceBy(1000);  // the processes have taken the offsets
  // Samples end at 1 s, 2 s, 3 s and 4 s, a little after the tick.
  const fs::path rec = folder / "two.rec";
  ASSERT_EQ(run(args({5, 0, 7}, 1, rec), 3500), 0) << errText();
  const Bytes bytes = readAll(rec);
  ASSERT_EQ(bytes.size(), 12u + 4 * 25);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), (Bytes{5, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto r = bytes.begin() + 12 + 25 * k;
    EXPECT_EQ(Bytes(r + 2, r + 4), (Bytes{0, 0}));
    EXPECT_EQ(Bytes(r + 6, r + 20), Bytes(14, 0));
    EXPECT_EQ(Bytes(r + 20, r + 23), (Bytes{0, 0, static_cast<std::uint8_t>(1 + k)}));
    EXPECT_EQ(r[24], 'Z');
    // 115.0 and -25.0, give or take the controllers' noise of 0.1.
    EXPECT_NEAR(static_cast<std::int16_t>(r[0] << 8 | r[1]), 1150, 1);
    EXPECT_NEAR(static_cast<std::int16_t>(r[4] << 8 | r[5]), -250, 1);
  }
  ASSERT_EQ(out.size(), 4u);
  const std::regex sampleLine(R"(1  00:00:01  5=11[45]\.[0-9]  7=-2[45]\.[0-9])");
  EXPECT_TRUE(std::regex_match(out[0], sampleLine)) << out[0];
  EXPECT_EQ(err.front(), "recording addresses 5, 7 every 1 s into " + rec.string() + " (binary)");
  EXPECT_EQ(err.back(), "4 samples in " + rec.string());

  const fs::path csv = folder / "two.csv";
  ASSERT_EQ(run(args({5, 0, 7}, 0, csv), 1800), 0) << errText();
  const std::vector<std::string> lines = linesOf(csv);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "05,00,07,00,00,00,00,00,00,00,00,00\r");
  const std::regex csvLine(
      R"((11[45]\.[0-9]),0\.0,(-2[45]\.[0-9]),0\.0,0\.0,0\.0,0\.0,0\.0,0\.0,0\.0,)"
      R"(00:00:0[4-6]\.[0-9]{3}\r)");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[k], m, csvLine)) << lines[k];
    // What was printed is what was saved.
    EXPECT_TRUE(out[k - 1].ends_with("  5=" + m[1].str() + "  7=" + m[2].str())) << out[k - 1];
  }
  EXPECT_EQ(err.front(), "recording addresses 5, 7 every 0.5 s into " + csv.string() + " (CSV)");
}

// What keeps a recording from starting is found before the line is used where it can be, and
// never leaves a file behind that was not there.
TEST_F(RecordOnSim, RefusesToStartAndSaysWhy) {
  add(1, 0);
  const fs::path existing = folder / "kept.rec";
  { std::ofstream(existing, std::ios::binary) << "old"; }
  struct Case {
    const char* what;
    fs::path file;
    bool failOpen;
    std::vector<std::string> said;  // the last lines on standard error
  };
  const Case cases[] = {
      {"an existing file without --yes",
       existing,
       false,
       {"Over write file : kept.rec", "No: nobody is asked here; --yes answers Yes",
        "nothing recorded, " + existing.string() + " left as it was"}},
      {"a folder that is not there",
       folder / "none" / "x.rec",
       false,
       {"no folder " + (folder / "none").string()}},
      {"a folder for a file", folder.path(), false, {folder.path().string() + " is a folder"}},
      {"a port that will not open", folder / "new.rec", true, {"cannot open no such device"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.failOpen) port.failNextOpen("no such device");
    EXPECT_EQ(run(args({1}, 1, c.file), 5000), 1);
    ASSERT_GE(err.size(), c.said.size()) << errText();
    EXPECT_EQ(std::vector<std::string>(err.end() - static_cast<long>(c.said.size()), err.end()),
              c.said);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(requestsOfLastRun(), 0u);
    EXPECT_EQ(readAll(existing), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
  }
  // With --yes the file is replaced.
  RecordArguments replace = args({1}, 1, existing);
  replace.yes = true;
  EXPECT_EQ(run(replace, 1500), 0) << errText();
  EXPECT_EQ(countOnErr("Yes (--yes)"), 1);
  EXPECT_EQ(readAll(existing).size(), 12u + 2 * 25);
}

// Nobody answers: the only slot is given up in the first sample, which is still saved, and
// nothing was recorded.
TEST_F(RecordOnSim, NothingAnswersAndTheRecordingEndsByItself) {
  const fs::path rec = folder / "none.rec";
  EXPECT_EQ(run(args({9}, 1, rec), 60'000), 1);
  EXPECT_EQ(out, std::vector<std::string>{"1  00:00:02  9=Err"});
  EXPECT_EQ(countOnErr("DEVICE  1Received data time out error"), 3);
  const std::vector<std::string> tail(err.end() - 3, err.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "device 1 (address 9) given up after 3 failed transactions in a row: Err "
                      "from now on",
                      "recording stopped: every device has been given up",
                      "1 sample in " + rec.string()}));
  const Bytes bytes = readAll(rec);
  ASSERT_EQ(bytes.size(), 12u + 25);
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 32),
            (Bytes{0x80, 0xA5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(requestsOfLastRun(), 3u);

  // Ended before the first give-up, there is not even a sample.
  EXPECT_EQ(run(args({9}, 1, folder / "short.rec"), 1500), 1);
  EXPECT_EQ(err.back(), "nothing recorded: no controller answered");
  EXPECT_EQ(readAll(folder / "short.rec").size(), 12u);
}

// One of two controllers missing: given up in the first sample, Err from then on, and the
// recording goes on to its end with the other.
TEST_F(RecordOnSim, AMissingControllerIsErrAndTheOtherGoesOn) {
  add(1, 0);
  const fs::path csv = folder / "one.csv";
  // The first sample ends with the third time-out, near 3 s; the others follow each second.
  EXPECT_EQ(run(args({1, 9}, 1, csv), 6500), 0) << errText();
  ASSERT_EQ(out.size(), 5u);
  for (const auto& l : out) EXPECT_TRUE(l.ends_with("  9=Err")) << l;
  EXPECT_EQ(countOnErr("DEVICE  2Received data time out error"), 3);
  const std::vector<std::string> lines = linesOf(csv);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "01,09,00,00,00,00,00,00,00,00,01,00\r");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_NE(lines[k].find(",ErrorRecord,0.0,"), std::string::npos) << lines[k];
  }
}

TEST_F(RecordOnSim, APortLostMidRunKeepsWhatWasSaved) {
  add(1, 0);
  const fs::path rec = folder / "lost.rec";
  EXPECT_EQ(run(args({1}, 0, rec), 60'000, 2, [this] { port.vanish("device removed"); }), 1);
  EXPECT_EQ(err.end()[-2], "recording stopped: port lost: device removed");
  EXPECT_EQ(err.back(), "2 samples in " + rec.string());
  EXPECT_EQ(readAll(rec).size(), 12u + 2 * 25);
}

// Restores the file size limit and the signal it raises when the test ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
  }

 private:
  rlimit m_old{};
  void (*m_oldHandler)(int) = nullptr;
};

// A file that stops taking samples: said once, sampling goes on, and the run ends as failed.
TEST_F(RecordOnSim, AWriteFailureIsSaidOnceAndSamplingGoesOn) {
  add(1, 0);
  const fs::path rec = folder / "full.rec";
  int code = 0;
  {
    const FileSizeLimit limit(12 + 2 * 25);
    code = run(args({1}, 0, rec), 2800);
  }
  EXPECT_EQ(code, 1);
  EXPECT_EQ(out.size(), 6u);
  EXPECT_EQ(countOnErr("cannot write to " + rec.string() +
                       ": it keeps the first 2 samples; sampling goes on without saving"),
            1)
      << errText();
  EXPECT_EQ(err.back(), "6 samples, the first 2, in " + rec.string());
  // Whole records only.
  EXPECT_EQ(readAll(rec).size(), 12u + 2 * 25);
}

}  // namespace
}  // namespace velkor::cli
