// velkor-cli backup and restore: their command lines, and whole sets copied to files and back
// with simulated controllers on virtual time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/backup_command.h"
#include "sim/controller.h"
#include "sim/sim_line.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace velkor::cli {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each case pairs an argument list with the exact usage message expected, or with nullptr when the
// parse must succeed.
TEST(BackupRestoreArguments, Parsing) {
  struct Case {
    bool restore;
    std::vector<std::string> args;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {false, {"--port", "/dev/x", "--address", "1", "--out", "a.par"}, nullptr},
      {false,
       {"--port", "COM2", "--baud", "19200", "--framing", "rtu", "--address", "0x10", "--out",
        "/tmp/b.par", "--yes"},
       nullptr},
      {false, {"--port", "/dev/x", "--address", "1"}, "--address and --out are required"},
      {false, {"--port", "/dev/x", "--out", "a.par"}, "--address and --out are required"},
      {false, {"--address", "1", "--out", "a.par"}, "--port is required"},
      {false,
       {"--port", "/dev/x", "--address", "0", "--out", "a.par"},
       "--address takes an address 1..247"},
      {false, {"--port", "/dev/x", "--address", "1", "--out", ""}, "--out needs a file name"},
      {false, {"--port", "/dev/x", "--address", "1", "--out"}, "--out needs a value"},
      {false,
       {"--port", "/dev/x", "--all", "--address", "1", "--out", "a.par"},
       "unknown option --all"},
      {false,
       {"--port", "/dev/x", "--address", "1", "--out", "a.par", "--all"},
       "--all needs a value"},
      {false, {"--port", "/dev/x", "--address", "1", "a.par"}, "unexpected argument a.par"},
      {true, {"--port", "/dev/x", "--address", "247", "--in", "a.par"}, nullptr},
      {true, {"--port", "/dev/x", "--all", "--address", "3", "--in", "a.par", "--yes"}, nullptr},
      {true,
       {"--port", "/dev/x", "--settings", "0x1234", "--address", "3", "--in", "a.par"},
       nullptr},
      // The controller at the address gives the steps a broadcast writes.
      {true,
       {"--port", "/dev/x", "--all", "--in", "a.par"},
       "--all needs --address too: that controller's steps are written to all"},
      {true, {"--port", "/dev/x", "--address", "1"}, "--address and --in are required"},
      {true,
       {"--port", "/dev/x", "--address", "one", "--in", "a.par"},
       "--address takes an address 1..247"},
      {true,
       {"--port", "/dev/x", "--address", "248", "--in", "a.par"},
       "--address takes an address 1..247"},
      {true,
       {"--port", "/dev/x", "--address", "1", "--in", "a.par", "--parity", "X"},
       "--parity takes N, E or O"},
      {true, {"--port", "/dev/x", "--address", "1", "--out", "a.par"}, "unknown option --out"},
  };
  // An accepted parse leaves error empty, so it compares equal to "". The trace names the case by
  // its second argument.
  for (const auto& c : cases) {
    std::string error;
    if (c.restore) {
      const auto parsed = parseRestoreArguments(c.args);
      if (const auto* e = std::get_if<UsageError>(&parsed)) error = e->message;
    } else {
      const auto parsed = parseBackupArguments(c.args);
      if (const auto* e = std::get_if<UsageError>(&parsed)) error = e->message;
    }
    EXPECT_EQ(error, c.error ? c.error : "") << (c.restore ? "restore " : "backup ") << c.args[1];
  }
  // Case 1 shows that "0x10" is accepted in hex as 16 and that --baud and --yes are kept.
  const auto b = std::get<BackupArguments>(parseBackupArguments(cases[1].args));
  EXPECT_EQ(b.address, 16);
  EXPECT_EQ(b.out, "/tmp/b.par");
  EXPECT_TRUE(b.yes);
  EXPECT_EQ(b.baud, 19200);
  // Case 12 is the broadcast restore with --address 3 and --yes. Case 11 has no --all, so all must
  // stay false.
  const auto r = std::get<RestoreArguments>(parseRestoreArguments(cases[12].args));
  EXPECT_TRUE(r.all);
  EXPECT_TRUE(r.yes);
  EXPECT_EQ(r.address, 3);
  EXPECT_EQ(r.in, "a.par");
  EXPECT_FALSE(std::get<RestoreArguments>(parseRestoreArguments(cases[11].args)).all);
}

// A folder of its own per test, removed afterwards.
class ScratchFolder {
 public:
  // The process id plus a process-wide counter keep folders apart between parallel test processes
  // and between fixtures in one process.
  ScratchFolder() {
    static std::atomic<int> counter{0};
    m_path = fs::temp_directory_path() /
             ("velkor-backup-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(m_path);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  // Joins a name onto the folder, e.g. folder / "a.par".
  fs::path operator/(const std::string& name) const { return m_path / name; }
  const fs::path& path() const { return m_path; }

 private:
  fs::path m_path;
};

// Reads raw bytes with no formatting. A missing file or a folder gives an empty vector.
Bytes readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// trunc makes the file exactly these bytes; an empty vector leaves an empty file.
void writeAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Controllers on a simulated line at 9600 7E1 ASCII with paced replies; the commands run on it
// until they end, and what they print is kept.
class BackupRestoreOnSim : public ::testing::Test {
 protected:
  // port keeps the clock and a pointer to line. Both are declared before port, so they are built
  // first.
  BackupRestoreOnSim() : line(sim::SimLine::Options{.pace = true}), port(clock, &line) {}

  // The controller is added at the current virtual time, and a reference to it is returned for
  // front panel edits.
  sim::Controller& add(int address, int model, std::optional<std::uint16_t> firmware = {}) {
    sim::DeviceConfig device;
    device.address = address;
    device.model = model;
    device.firmware = firmware;
    return line.addDevice(device, clock.nowMs());
  }

  // Runs the command to its end; afterThis, when set, runs once that many requests were sent.
  template <typename Run, typename Arguments>
  int run(Arguments args, std::size_t afterRequests = 0, std::function<void()> afterThis = {}) {
    // Whatever port the caller set is replaced, since only the simulated port exists here.
    args.port = "sim";
    out.clear();
    err.clear();
    // Marks how many frames were written before this run, so writeAddresses and requestsOfLastRun
    // see this run only.
    firstRequest = port.written().size();
    int code = -1;
    // The exit code callback captures the local code by reference. The transfer is reset before
    // returning so it never outlives code.
    auto transfer = std::make_unique<Run>(
        port, clock, comm::Framing::Ascii, args,
        [this](const std::string& text) { out.push_back(text); },
        [this](const std::string& text) { err.push_back(text); }, [&](int c) { code = c; });
    comm::LineSettings settings;
    settings.device = "sim";
    // A command that fails to start skips the loop and must already report ended.
    if (transfer->start(settings)) {
      // An hour of virtual time caps the run. runNext returning false, meaning nothing is left to
      // do before the limit, stops the loop, so a hung command fails the check below instead of
      // spinning.
      const std::int64_t limit = clock.nowMs() + 3'600'000;
      while (!transfer->ended()) {
        // The hook fires once, on the first step where requests since the start reach
        // afterRequests, and is then cleared.
        if (afterThis && port.written().size() - firstRequest >= afterRequests) {
          afterThis();
          afterThis = {};
        }
        if (!clock.runNext(limit)) break;
      }
    }
    EXPECT_TRUE(transfer->ended()) << "still running";
    transfer.reset();
    return code;
  }

  int backup(int address, const fs::path& file, bool yes = false) {
    BackupArguments args;
    args.address = address;
    args.out = file;
    args.yes = yes;
    return run<BackupRun>(args);
  }

  int restore(int address, const fs::path& file, bool yes = false, bool all = false) {
    RestoreArguments args;
    args.address = address;
    args.in = file;
    args.yes = yes;
    args.all = all;
    return run<RestoreRun>(args);
  }

  // Function 6 requests of the last run, by the address they went to (0: broadcast).
  std::vector<int> writeAddresses() const {
    std::vector<int> addresses;
    const auto& written = port.written();
    for (std::size_t i = firstRequest; i < written.size(); ++i) {
      const Bytes& frame = written[i].bytes;
      const std::string text(frame.begin(), frame.end());
      // A length over 5 keeps substr(3, 2) inside the frame.
      if (text.size() > 5 && text[0] == ':' && text.substr(3, 2) == "06") {
        addresses.push_back(std::stoi(text.substr(1, 2), nullptr, 16));
      }
    }
    return addresses;
  }
  std::size_t requestsOfLastRun() const { return port.written().size() - firstRequest; }

  bool saidOnErr(const std::string& text) const {
    return std::find(err.begin(), err.end(), text) != err.end();
  }
  std::string errText() const {
    std::string all;
    for (const auto& l : err) all += l + "\n";
    return all;
  }

  // Members are declared in dependency order: clock and line before the port that uses them, and
  // the output vectors are reused by every run.
  comm::VirtualClock clock;
  sim::SimLine line;
  comm::SimulatedSerialPort port;
  std::vector<std::string> out;
  std::vector<std::string> err;
  std::size_t firstRequest = 0;
  ScratchFolder folder;
};

TEST_F(BackupRestoreOnSim, BackupSavesTheWholeSetWithItsTrailer) {
  struct Case {
    int model;
    std::uint16_t firmware;
    std::size_t length;
    std::array<std::uint8_t, 4> trailer;
    // SV 1000 is 0x03E8, stored as E8 03 little-endian or 03 E8 big-endian.
    std::size_t svAt;                // where the SV (1000) lies in the data
    std::array<std::uint8_t, 2> sv;  // its bytes there
    const char* signature;
  };
  // In every row, the trailer's tag is 65 plus the model code and its middle bytes are the
  // firmware word. The last byte is the sum of those three, e.g. 71 + 0x02 + 0x50 = 0x99. Files
  // are 256 data bytes plus the trailer, or 296 plus it for firmware 2.50.
  const Case cases[] = {
      // Model code 6 keeps words little-endian, register 0x1001 (SV) first.
      {6, 0x0250, 300, {71, 0x02, 0x50, 0x99}, 0, {0xE8, 0x03}, "KMG V2.50"},
      {6, 0x0249, 260, {71, 0x02, 0x49, 0x92}, 0, {0xE8, 0x03}, "KMG V2.49"},
      // The others are memory images, big-endian.
      {1, 0x0150, 260, {66, 0x01, 0x50, 0x93}, 0x18, {0x03, 0xE8}, "KMB V1.50"},
      {2, 0x0100, 260, {67, 0x01, 0x00, 0x44}, 0x18, {0x03, 0xE8}, "KMC V1.00"},
      {0, 0x0320, 260, {65, 0x03, 0x20, 0x64}, 0x00, {0x03, 0xE8}, "KMA V3.20"},
  };
  // Each case adds a new controller at the next address on the same line and saves a new file.
  // After case n the folder holds n files.
  int address = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    add(address, c.model, c.firmware);
    const fs::path file = folder / ("set" + std::to_string(address) + ".par");
    ASSERT_EQ(backup(address, file), 0) << errText();
    const Bytes bytes = readAll(file);
    ASSERT_EQ(bytes.size(), c.length);
    EXPECT_TRUE(std::equal(c.trailer.begin(), c.trailer.end(), bytes.end() - 4));
    EXPECT_EQ(bytes[c.svAt], c.sv[0]);
    EXPECT_EQ(bytes[c.svAt + 1], c.sv[1]);
    EXPECT_EQ(out, (std::vector<std::string>{
                       std::string(c.signature) + " parameters successful upload into buffer",
                       std::string(c.signature) + " save parameters to file done"}));
    EXPECT_TRUE(saidOnErr("upload 100%")) << errText();
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), address);
    ++address;
  }
}

TEST_F(BackupRestoreOnSim, BackupRefusesWithoutTouchingTheFile) {
  const fs::path existing = folder / "kept.par";
  const Bytes old(260, 0x5A);
  struct Case {
    const char* what;
    int address;
    fs::path file;
    std::vector<std::string> said;  // the last lines on standard error
    bool lineUsed;
  };
  // Cases with lineUsed false are refused on the file checks alone, before any request goes out.
  const Case cases[] = {
      {"communication write off",
       1,
       folder / "new.par",
       {"Please enable COM write function first"},
       true},
      {"nobody at the address",
       9,
       folder / "new.par",
       {"Received data time out error", "no answer from the controller at address 9"},
       true},
      // Broken replies are repeated without end by the monitor; a command ends.
      {"every reply broken",
       5,
       folder / "new.par",
       {"Received checksum error !!!", "given up after 20 failed transactions in a row"},
       true},
      {"a reply from another address",
       6,
       folder / "new.par",
       {"Address not correct",
        "a controller at another address answered: two controllers may share address 6"},
       true},
      {"an existing file without --yes",
       1,
       existing,
       {"Over write file : kept.par", "No: nobody is asked here; --yes answers Yes",
        "nothing read, " + existing.string() + " left as it was"},
       false},
      {"a folder that is not there",
       1,
       folder / "none" / "x.par",
       {"Fail to save file", "no folder " + (folder / "none").string()},
       false},
      {"a folder for a file",
       1,
       folder.path(),
       {"Fail to save file", folder.path().string() + " is a folder"},
       false},
  };
  // Four addresses cover the line failures: 1 has communication write disabled, 5 always corrupts,
  // 6 always answers from another address, and 9 has no controller.
  sim::Controller& model0 = add(1, 0);
  model0.frontPanelEdit(0x471A, 0);  // "Com. Write" Disable
  sim::DeviceConfig broken;
  broken.address = 5;
  broken.model = 6;
  broken.faults.corrupt = 1.0;
  line.addDevice(broken);
  sim::DeviceConfig twin;
  twin.address = 6;
  twin.model = 6;
  twin.faults.wrongAddress = 1.0;
  line.addDevice(twin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file is rewritten before each case so a change left by the previous case cannot hide a
    // change made by this one.
    writeAll(existing, old);
    EXPECT_EQ(backup(c.address, c.file), 1);
    ASSERT_GE(err.size(), c.said.size()) << errText();
    // Only the trailing lines are compared, since retries may print any number of error lines
    // before them.
    EXPECT_EQ(std::vector<std::string>(err.end() - static_cast<long>(c.said.size()), err.end()),
              c.said);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(readAll(existing), old);
    EXPECT_EQ(requestsOfLastRun() > 0, c.lineUsed);
    // The folder keeps only kept.par: no refusal created new.par or anything else.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
  }
  // With --yes the file is replaced, once the set is in.
  model0.frontPanelEdit(0x471A, 1);
  // With writing re-enabled and --yes, the backup replaces the file. The result is 260 bytes with
  // tag 65 for model code 0.
  EXPECT_EQ(backup(1, existing, true), 0) << errText();
  EXPECT_TRUE(saidOnErr("Over write file : kept.par"));
  EXPECT_TRUE(saidOnErr("Yes (--yes)"));
  EXPECT_EQ(readAll(existing).size(), 260u);
  EXPECT_EQ(readAll(existing)[256], 65);
}

TEST_F(BackupRestoreOnSim, ANoisyLineStillCarriesTheWholeSet) {
  // Errors here and there are repeated as the monitor repeats them; only a run of them ends
  // the transfer.
  for (int address : {1, 2}) {
    // Two model 6 controllers that corrupt a fifth of their replies and drop a twentieth. The
    // backup reads from 1 and the restore writes to 2.
    sim::DeviceConfig noisy;
    noisy.address = address;
    noisy.model = 6;
    noisy.faults.corrupt = 0.2;
    noisy.faults.drop = 0.05;
    line.addDevice(noisy);
  }
  const fs::path file = folder / "noisy.par";
  ASSERT_EQ(backup(1, file), 0) << errText();
  EXPECT_TRUE(saidOnErr("Received checksum error !!!"));
  const Bytes bytes = readAll(file);
  ASSERT_EQ(bytes.size(), 300u);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{71, 0x02, 0x50, 0x99}));
  // The dropped replies show up as timeouts during the restore, and the restore still makes its
  // 104 writes.
  EXPECT_EQ(restore(2, file), 0) << errText();
  EXPECT_TRUE(saidOnErr("Received data time out error"));
  EXPECT_EQ(out.back(), "restore done: 104 writes to the controller at address 2");
}

TEST_F(BackupRestoreOnSim, APortThatVanishesEndsTheTransferWithItsReason) {
  add(1, 6);
  add(2, 6);
  const fs::path file = folder / "six.par";
  ASSERT_EQ(backup(1, file), 0) << errText();
  const Bytes saved = readAll(file);

  // --yes lets the backup start over the existing file, so the unchanged bytes afterwards show a
  // stopped upload never writes it.
  BackupArguments up;
  up.address = 1;
  up.out = file;
  up.yes = true;
  // Identification and the first parameter cycle take fewer than 80 requests, the upload 138.
  EXPECT_EQ(run<BackupRun>(up, 80, [this] { port.vanish("device removed"); }), 1);
  EXPECT_TRUE(saidOnErr("upload started")) << errText();
  EXPECT_EQ(err.back(), "upload stopped: device removed");
  EXPECT_EQ(readAll(file), saved);

  RestoreArguments down;
  down.address = 2;
  down.in = file;
  EXPECT_EQ(run<RestoreRun>(down, 80, [this] { port.vanish("device removed"); }), 1);
  EXPECT_TRUE(saidOnErr("download started")) << errText();
  EXPECT_EQ(err.back(), "download stopped: device removed");
}

TEST_F(BackupRestoreOnSim, RestoreCopiesASetToAnotherControllerOfTheSameModel) {
  struct Case {
    int model;
    std::uint16_t svRegister;
    const char* done;
  };
  const Case cases[] = {
      {6, 0x1001, "restore done: 104 writes to the controller at address 2"},
      {1, 0x4701, "restore done: 99 writes to the controller at address 2"},
      {2, 0x4701, "restore done: 25 writes to the controller at address 2"},
      {0, 0x4701, "restore done: 21 writes to the controller at address 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // The line is assigned in place, not rebuilt elsewhere, so the port's pointer to it stays
    // valid while earlier controllers are dropped.
    line = sim::SimLine(sim::SimLine::Options{.pace = true});
    // The source's SV is set to 1234 from the front panel, and the target must read 1234 after the
    // restore.
    add(1, c.model).frontPanelEdit(c.svRegister, 1234);
    sim::Controller& target = add(2, c.model);
    const fs::path file = folder / ("model" + std::to_string(c.model) + ".par");
    ASSERT_EQ(backup(1, file), 0) << errText();
    ASSERT_EQ(restore(2, file), 0) << errText();
    EXPECT_EQ(out.back(), c.done);
    EXPECT_TRUE(saidOnErr("download 100%"));
    const std::vector<int> writes = writeAddresses();
    EXPECT_FALSE(writes.empty());
    // Every write must go to address 2 alone; none may go to the source or be broadcast.
    EXPECT_TRUE(std::all_of(writes.begin(), writes.end(), [](int a) { return a == 2; }));
    EXPECT_EQ(target.registers().get(c.svRegister), 1234);
  }
}

TEST_F(BackupRestoreOnSim, RestoreAsksWhatTheWindowAsksAndGoesOnOnlyWithYes) {
  add(1, 1);
  sim::Controller& target = add(2, 1);
  const fs::path file = folder / "one.par";
  ASSERT_EQ(backup(1, file), 0) << errText();
  // The same set, said to come from a model code 2 controller (tag 67, check byte fixed).
  Bytes other = readAll(file);
  // Raising the tag from 66 to 67 and the check byte from 0x93 to 0x94 keeps the trailer sum rule,
  // so only the model differs.
  other[256] = 67;
  other[259] = 0x94;
  const fs::path otherFile = folder / "other.par";
  writeAll(otherFile, other);

  const std::string different =
      "It is different model between buffer and download device, do you really want to process ?";
  const std::string broadcast =
      "All device connected to the communication will be set, do you really want to process ?";
  struct Case {
    fs::path file;
    bool all;
    std::string question;
    int writtenTo;
  };
  const Case cases[] = {{otherFile, false, different, 2}, {file, true, broadcast, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    // The target's SV is reset to 1500 before each run, so a restore that wrote anything would
    // show as a changed value.
    target.frontPanelEdit(0x4701, 1500);
    // Without --yes, the question is answered No: the last three error lines are the question, the
    // No, and "nothing written".
    EXPECT_EQ(restore(2, c.file, false, c.all), 1);
    EXPECT_EQ(err.end()[-3], c.question);
    EXPECT_EQ(err.end()[-2], "No: nobody is asked here; --yes answers Yes");
    EXPECT_EQ(err.back(), "nothing written");
    EXPECT_TRUE(writeAddresses().empty());
    EXPECT_EQ(target.registers().get(0x4701), 1500);

    EXPECT_EQ(restore(2, c.file, true, c.all), 0) << errText();
    EXPECT_TRUE(saidOnErr(c.question));
    EXPECT_TRUE(saidOnErr("Yes (--yes)"));
    const std::vector<int> writes = writeAddresses();
    EXPECT_EQ(writes.size(), 159u);  // 99 steps, 60 of them after an unlock
    EXPECT_TRUE(std::all_of(writes.begin(), writes.end(), [&](int a) { return a == c.writtenTo; }));
    // The restore brings back 1000, the source's unedited SV, with all 159 writes going to 2 or to
    // broadcast address 0.
    EXPECT_EQ(target.registers().get(0x4701), 1000);
  }
  // After the broadcast case, the summary reports broadcast writes instead of an address.
  EXPECT_EQ(out.back(), "restore done: 99 writes broadcast to every controller on the line");
}

TEST_F(BackupRestoreOnSim, RestoreRefusesABadFileAndLeavesTheControllerAlone) {
  // The 300-byte set from this controller is later offered to a model code 1 target.
  add(1, 6);  // firmware 2.50: a set of 296 bytes
  sim::Controller& target = add(2, 1);
  const fs::path six = folder / "six.par";
  ASSERT_EQ(backup(1, six), 0) << errText();

  // A 260-byte set with all data zero, whose check byte is one more than the sum of its trailer's
  // first three bytes.
  Bytes badCheck(260, 0);
  badCheck[256] = 66;
  badCheck[257] = 0x01;
  badCheck[258] = 0x50;
  badCheck[259] = 0x94;  // the sum is 0x93
  Bytes truncated = readAll(six);
  truncated.resize(200);
  writeAll(folder / "bad-check.par", badCheck);
  writeAll(folder / "truncated.par", truncated);
  writeAll(folder / "empty.par", {});
  // One MiB of 0xFF, far over any set length.
  writeAll(folder / "huge.par", Bytes(1 << 20, 0xFF));
  // A folder with a set's file name, which must fail to open like a missing file.
  fs::create_directory(folder / "folder.par");

  const std::string openError =
      "Can't perform one of the following file operations: Open, Seek, Read";
  const std::string contentError = "File data length or content error !";
  struct Case {
    const char* name;
    std::string said;
    bool lineUsed;  // only a file of a set file's length needs the controller to judge it
  };
  const Case cases[] = {
      {"missing.par", openError, false},
      {"folder.par", openError, false},
      {"empty.par", contentError, false},
      {"truncated.par", contentError, false},
      {"huge.par", contentError, false},
      {"bad-check.par", contentError, true},
      // A set of 296 bytes for a controller whose sets have 256.
      {"six.par", contentError, true},
  };
  target.frontPanelEdit(0x4701, 1500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // --yes is given so that no question stops the restore before the file checks are reached.
    EXPECT_EQ(restore(2, folder / c.name, true), 1);
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err.end()[-2], c.said) << errText();
    // The last line names the rejected file by its path.
    EXPECT_TRUE(err.back().starts_with((folder / c.name).string())) << err.back();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(requestsOfLastRun() > 0, c.lineUsed);
    EXPECT_TRUE(writeAddresses().empty());
    // The target's SV stays at 1500 whether or not the line was used.
    EXPECT_EQ(target.registers().get(0x4701), 1500);
  }
}

TEST_F(BackupRestoreOnSim, RestoreRefusesWhatTheWindowRefuses) {
  add(1, 6);
  sim::Controller& target = add(2, 6);
  const fs::path file = folder / "six.par";
  ASSERT_EQ(backup(1, file), 0) << errText();
  struct Case {
    // The reset value puts the target back in a writable state, so the next case fails only on its
    // own register.
    std::uint16_t reg;  // set on the target before the restore, reset after it
    std::uint16_t value;
    std::uint16_t reset;
    std::string said;
  };
  // The SV control is read late in the parameter cycle: the restore waits for all of it.
  const Case cases[] = {
      {0x4726, 0, 1, "Please enable COM write function first"},  // "Com. Write" Disable
      {0x1120, 2, 0, "Please switch\u3010SV control\u3011to Const or Slope"},  // ramp/soak
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    target.frontPanelEdit(c.reg, c.value);
    EXPECT_EQ(restore(2, file, true), 1);
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err.end()[-2], c.said) << errText();
    EXPECT_EQ(err.back(), "nothing written");
    EXPECT_TRUE(writeAddresses().empty());
    // The front panel setting is undone after each case, so a refusal cannot carry over into the
    // next case.
    target.frontPanelEdit(c.reg, c.reset);
  }
}

}  // namespace
}  // namespace velkor::cli
