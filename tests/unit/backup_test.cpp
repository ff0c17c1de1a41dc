// Parameter sets: the trailer and the signature, the backup file on disk, and the FILE and
// PARAMETERS commands with their checks, questions, messages and menu entries.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <vector>

#include "backup/par_file.h"
#include "backup/parameter_backup.h"
#include "monitor/transfer_jobs.h"
#include "params_fixture.h"
#include "support/scripted_dialogs.h"

namespace velkor::backup {
namespace {

namespace fs = std::filesystem;
using monitor::ParameterSet;

// A temporary folder of its own for each test.
struct Folder {
  // Joining the process id with a per-process count gives each test its own folder, even when
  // several test runs happen at once.
  Folder() {
    path = fs::temp_directory_path() /
           ("velkor-backup-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path);
  }
  // Removes the folder with everything left in it, so a failing test leaves no files behind.
  ~Folder() { fs::remove_all(path); }
  fs::path file(const char* name) const { return path / name; }
  static inline int counter = 0;
  fs::path path;
};

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty vector.
std::vector<std::uint8_t> bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes exactly as given and truncates any existing file, so tests can plant short,
// corrupt or foreign files that writeParFile would not make.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A 256-byte set of a model code 1 controller at firmware 0x0150: trailer 0x42 0x01 0x50 0x93.
ParameterSet model1Set() {
  // Data byte i holds i, so a byte read back names its own offset, as the later checks of
  // bytes[0x10] == 0x10 and bytes[0x20] == 0x20 rely on. The last trailer byte equals the low byte
  // of the sum of the other three: 0x42 + 0x01 + 0x50 = 0x93.
  ParameterSet set;
  for (int i = 0; i < 256; ++i)
    set.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  set.bytes[256] = 0x42;
  set.bytes[257] = 0x01;
  set.bytes[258] = 0x50;
  set.bytes[259] = 0x93;
  set.dataSize = 256;
  return set;
}

TEST(ParameterSet, TrailerCheckSignatureAndSizes) {
  const ParameterSet good = model1Set();
  // trailerValid is given the data size, so it reads the four bytes at offsets 256 to 259.
  EXPECT_TRUE(monitor::trailerValid(good.bytes, 256));
  // Flipping the lowest bit of any one of the four trailer bytes must make the trailer invalid;
  // the offset is streamed so that a failure names the byte.
  for (std::size_t at = 256; at < 260; ++at) {
    ParameterSet changed = good;
    changed.bytes[at] ^= 0x01;
    EXPECT_FALSE(monitor::trailerValid(changed.bytes, 256)) << at;
  }
  // The signature is "KM", then the model byte 0x42 as the character B, then the firmware word
  // 0x0150 written as V1.50.
  EXPECT_EQ(monitor::deviceSignature(good), "KMB V1.50");
  EXPECT_EQ(monitor::deviceSignature(ParameterSet{}), "KMV V1.00");
  // A hostile file's trailer cannot put control bytes into a message.
  ParameterSet hostile = good;
  hostile.bytes[256] = 0x07;
  hostile.bytes[257] = 0xF0;
  // The model byte 0x07 and the firmware high byte 0xF0 each show as '?', while the low firmware
  // byte 0x50 still gives the .50 digits.
  EXPECT_EQ(monitor::deviceSignature(hostile), "KM? V?.50");

  struct Case {
    int model;
    int firmware;
    int dataSize;
  };
  // In this table only model code 6 at firmware 0x250 and 0x320 gets 296 data bytes; model code 6
  // at 0x240 and the other models get 256.
  const Case cases[] = {{6, 0x250, 296}, {6, 0x320, 296}, {6, 0x240, 256},
                        {0, 0x320, 256}, {1, 0x150, 256}, {2, 0x100, 256}};
  for (const Case& c : cases) {
    monitor::Slot slot;
    // FamilyTag holds 65 plus the model code, so model code 1 is 66 (0x42), the same value as the
    // first trailer byte of model1Set.
    slot.FamilyTag = 65 + c.model;
    slot.FirmwareVersion = c.firmware;
    EXPECT_EQ(monitor::setDataSizeFor(slot), c.dataSize) << c.model << " " << c.firmware;
  }
}

TEST(ParFile, BothSizesOnDiskAndEveryWayAFileFails) {
  Folder folder;
  const ParameterSet small = model1Set();
  // An empty string means the write succeeded; any other return value is the reason it failed.
  ASSERT_EQ(writeParFile(folder.file("small.par"), small), "");
  const auto bytes = bytesOf(folder.file("small.par"));
  // The file is the 256 data bytes followed by the four trailer bytes, with no header.
  ASSERT_EQ(bytes.size(), 260u);
  EXPECT_EQ(bytes[0x10], 0x10);
  EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 256, bytes.end())),
            (std::vector<std::uint8_t>{0x42, 0x01, 0x50, 0x93}));

  ParameterSet large;
  large.dataSize = 296;
  large.bytes[0] = 0x34;  // word 0 = 0x1234, low byte first
  large.bytes[1] = 0x12;
  // 71 is 65 plus model code 6. The trailer goes to offsets 296 to 299, and its last byte is
  // checked as 71 + 0x02 + 0x50 = 0x99.
  monitor::writeTrailer(large.bytes, 296, 71, 0x0250);
  ASSERT_EQ(writeParFile(folder.file("large.par"), large), "");
  const auto largeBytes = bytesOf(folder.file("large.par"));
  ASSERT_EQ(largeBytes.size(), 300u);
  EXPECT_EQ((std::vector<std::uint8_t>(largeBytes.begin() + 296, largeBytes.end())),
            (std::vector<std::uint8_t>{71, 0x02, 0x50, 0x99}));
  // The caller passes the expected data size, and the reader checks the file length against that
  // size plus the trailer.
  const ParFileRead back = readParFile(folder.file("large.par"), 296);
  ASSERT_EQ(back.problem, ParFileProblem::None);
  EXPECT_EQ(back.set.dataSize, 296);
  // word(0) puts 0x34 and 0x12 back together low byte first, which gives 0x1234.
  EXPECT_EQ(back.set.word(0), 0x1234);

  // The 260-byte file is refused for its length where a 300-byte set is expected.
  EXPECT_EQ(readParFile(folder.file("small.par"), 296).problem, ParFileProblem::WrongLength);
  // The same file passes when it is read with the size it was written for.
  EXPECT_EQ(readParFile(folder.file("small.par"), 256).problem, ParFileProblem::None);
  std::vector<std::uint8_t> bad = bytes;
  // Changing only the last trailer byte keeps the length right, so the reported problem is the
  // trailer and not the length.
  bad[259] = 0x94;
  writeBytes(folder.file("bad.par"), bad);
  EXPECT_EQ(readParFile(folder.file("bad.par"), 256).problem, ParFileProblem::BadTrailer);
  // A 100-byte prefix is too short for either size, so it counts as a length problem.
  writeBytes(folder.file("short.par"),
             std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100));
  EXPECT_EQ(readParFile(folder.file("short.par"), 256).problem, ParFileProblem::WrongLength);
  EXPECT_EQ(readParFile(folder.file("missing.par"), 256).problem, ParFileProblem::CannotOpen);
  // A folder cannot be read as a file, so it counts as CannotOpen, just like a missing file.
  EXPECT_EQ(readParFile(folder.path, 256).problem, ParFileProblem::CannotOpen);

  // Nowhere to write: a clear reason, and nothing left behind.
  EXPECT_NE(writeParFile(folder.path / "no-such-folder" / "x.par", small), "");
  // A default-constructed set is also refused with a reason instead of being written.
  EXPECT_NE(writeParFile(folder.file("empty.par"), ParameterSet{}), "");
}

TEST(ParFile, AFailedSaveLeavesThePreviousFileIntact) {
  Folder folder;
  const fs::path target = folder.file("kept.par");
  ASSERT_EQ(writeParFile(target, model1Set()), "");
  // A disk that fills up halfway through: writes beyond 100 bytes fail.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored above so that a write past the file size limit fails with an error instead
  // of ending the process. The old limit is kept here so it can be restored.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  // A limit of 100 bytes lets the save start but stops it well short of the 260 bytes a set needs.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ParameterSet other = model1Set();
  other.bytes[0] = 0xEE;
  const std::string why = writeParFile(target, other);
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_NE(why, "");
  const auto bytes = bytesOf(target);
  ASSERT_EQ(bytes.size(), 260u);
  // The first byte is still 0x00 from model1Set and not the 0xEE of the set whose save failed.
  EXPECT_EQ(bytes[0], 0x00);
  // Only the one file is there: the temporary one went.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator{}), 1);
}

// The commands on a monitor record with a model code 1 controller at firmware 0x0150 selected.
struct Commands : params::testing::EditorFixture {
  // Makes slot 0 the only connected controller, at firmware 0x0150 with COM write on, which is the
  // baseline the download checks change row by row.
  Commands() : EditorFixture(1), screen(monitor), backup(monitor, raised, screen, dialogs) {
    monitor.ConnectedCount = 1;
    monitor.Slots[0].FirmwareVersion = 0x150;
    monitor.Slots[0].ComWriteEnabled = 1;
  }
  // Only an explicit true counts as enabled.
  bool enabled(const char* name) { return screen.controls().get(name).enabled == true; }
  // Finishes the job raised last as the engine would, reply by reply.
  void runUpload(int wordFrom) {
    ASSERT_FALSE(raised.jobs.empty());
    monitor::Job& job = *raised.jobs.back();
    // Each step asks the job for its next request and answers with a reply whose high byte is the
    // step number and whose low byte is wordFrom plus the step, cut to a byte. The loop stops
    // after 256 replies or when the job ends, whichever comes first.
    for (int i = 0; i < 256 && !job.ended(); ++i) {
      job.next(monitor);
      // With wordFrom 7, reply 255 has the low byte (7 + 255) & 0xFF = 6, the value later expected
      // at byte 255 of the saved file.
      job.taken(monitor, i << 8 | ((wordFrom + i) & 0xFF));
    }
  }
  monitor::MonitorScreen screen;
  testing::ScriptedDialogs dialogs;
  ParameterBackup backup;
  Folder folder;
};

TEST(BackupCommands, UploadThenSaveAsThenSave) {
  Commands c;
  // Resetting first starts the menu entries from an empty buffer, so SAVE AS stays off until an
  // upload fills it.
  c.backup.monitorReset();
  EXPECT_FALSE(c.enabled("SAVEAS1"));
  c.backup.upload();
  EXPECT_EQ(c.screen.controls().get("ProgressLb").text, "UPLOAD");
  EXPECT_EQ(c.screen.controls().get("ProgressBar").visible, true);
  EXPECT_FALSE(c.enabled("OPEN1"));  // no file command while a transfer runs
  c.runUpload(7);
  EXPECT_EQ(c.screen.controls().get("ProgressBar").visible, false);
  // The message starts with the same signature that deviceSignature gives for model1Set.
  EXPECT_EQ(c.dialogs.informed,
            std::vector<std::string>{"KMB V1.50 parameters successful upload into buffer"});
  EXPECT_EQ(c.dialogs.captions, std::vector<std::string>{"Upload Done"});
  EXPECT_TRUE(c.enabled("SAVEAS1"));
  EXPECT_TRUE(c.enabled("DOWNLOAD1"));
  EXPECT_TRUE(c.enabled("WRITEALL"));
  EXPECT_FALSE(c.enabled("SAVE1"));  // no file name yet

  // SAVE AS over an existing file asks first; Cancel keeps the file and the name unknown.
  const fs::path target = c.folder.file("set.par");
  // A three-byte file already at the target makes SAVE AS ask first, and its size later shows
  // whether it was replaced.
  writeBytes(target, {1, 2, 3});
  c.dialogs.file = target.string();
  // An answer of false stands for Cancel.
  c.dialogs.answer = false;
  c.backup.saveAs();
  // The question names only the file name and not the folder.
  EXPECT_EQ(c.dialogs.asked, std::vector<std::string>{"Over write file : set.par"});
  EXPECT_EQ(bytesOf(target).size(), 3u);
  EXPECT_FALSE(c.enabled("SAVE1"));
  // SAVE does nothing while no file name is known, as the unchanged size shows.
  c.backup.save();
  EXPECT_EQ(bytesOf(target).size(), 3u);

  c.dialogs.answer = true;
  c.backup.saveAs();
  const auto saved = bytesOf(target);
  ASSERT_EQ(saved.size(), 260u);
  // Buffer byte i is the low byte of reply i, so byte 0 is 7.
  EXPECT_EQ(saved[0], 7);
  EXPECT_EQ(saved[255], (7 + 255) & 0xFF);
  EXPECT_EQ((std::vector<std::uint8_t>(saved.begin() + 256, saved.end())),
            (std::vector<std::uint8_t>{0x42, 0x01, 0x50, 0x93}));
  EXPECT_EQ(c.dialogs.informed.back(), "KMB V1.50 save parameters to file done");
  EXPECT_EQ(c.dialogs.captions.back(), "Done");
  // A successful SAVE AS makes this file the current one, which turns SAVE on.
  EXPECT_TRUE(c.enabled("SAVE1"));

  // The monitor shown anew: the entries start again, the name is no longer known.
  c.backup.monitorReset();
  EXPECT_FALSE(c.enabled("SAVE1"));
  EXPECT_FALSE(c.enabled("SAVEAS1"));
}

TEST(BackupCommands, OpenChecksApartAndKeepsTheBufferOnFailure) {
  Commands c;
  const fs::path good = c.folder.file("good.par");
  ASSERT_EQ(writeParFile(good, model1Set()), "");
  c.dialogs.file = good.string();
  c.backup.open();
  // The message carries the signature taken from the opened file's trailer.
  EXPECT_EQ(c.dialogs.informed, std::vector<std::string>{"KMB V1.50 parameters successful load"});
  EXPECT_EQ(c.dialogs.captions, std::vector<std::string>{"Done"});
  // In model1Set byte 0x20 holds 0x20, so this shows that the buffer now holds the file's data.
  EXPECT_EQ(c.monitor.Parameters.bytes[0x20], 0x20);
  EXPECT_TRUE(c.enabled("SAVE1"));  // the opened file is the current one
  EXPECT_EQ(c.backup.fileName(), good);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> content;  // nothing: no such file
    const char* message;
    const char* caption;
  };
  // A copy of the good file with only its model byte changed, so that only the trailer check can
  // refuse it.
  std::vector<std::uint8_t> badTrailer = bytesOf(good);
  badTrailer[256] = 0x43;
  const Case cases[] = {
      {"missing.par",
       {},
       "Can't perform one of the following file operations: Open, Seek, Read",
       "File Error"},
      {"short.par", std::vector<std::uint8_t>(100, 0xFF), "File data length or content error !",
       "File Error"},
      {"trailer.par", badTrailer, "File data length or content error !", "File Error"},
  };
  for (const Case& k : cases) {
    const fs::path path = c.folder.file(k.name);
    // Empty content means no file is written, which makes missing.par a file that cannot be
    // opened.
    if (!k.content.empty()) writeBytes(path, k.content);
    c.dialogs.file = path.string();
    // Clearing before each open leaves only this attempt's messages to compare.
    c.dialogs.informed.clear();
    c.dialogs.captions.clear();
    c.backup.open();
    EXPECT_EQ(c.dialogs.informed, std::vector<std::string>{k.message}) << k.name;
    EXPECT_EQ(c.dialogs.captions, std::vector<std::string>{k.caption}) << k.name;
    // The buffer and the entries stay as the good file left them.
    EXPECT_EQ(c.monitor.Parameters.bytes[0x20], 0x20) << k.name;
    EXPECT_TRUE(c.enabled("SAVEAS1")) << k.name;
    EXPECT_EQ(c.backup.fileName(), good) << k.name;
  }

  // A model code 6 controller at firmware 0x0250 expects 300 bytes: the same file is refused.
  c.monitor.Slots[0].FamilyTag = 65 + 6;
  c.monitor.Slots[0].FirmwareVersion = 0x250;
  c.dialogs.file = good.string();
  c.dialogs.informed.clear();
  // The same 260-byte file that loaded above now fails against 296 data bytes and gets the
  // length-or-content message.
  c.backup.open();
  EXPECT_EQ(c.dialogs.informed, std::vector<std::string>{"File data length or content error !"});
}

TEST(BackupCommands, DownloadChecksAndQuestions) {
  struct Case {
    const char* what;
    int model;
    int firmware;
    int comWrite;
    int svControl;
    bool all;
    bool answer;
    std::vector<std::string> asked;
    std::vector<std::string> informed;
    bool raised;
  };
  const std::string broadcast =
      "All device connected to the communication will be set, do you really want to process ?";
  const std::string otherModel =
      "It is different model between buffer and download device, do you really want to process ?";
  const std::string enable = "Please enable COM write function first";
  // The broadcast question comes before the other-model question. With SV control 2, model code 6
  // is refused after the model question, while SV control 3 lets it through. Model code 2 needs no
  // COM write.
  const Case cases[] = {
      {"same model", 1, 0x150, 1, 0, false, true, {}, {}, true},
      {"com write off", 1, 0x150, 0, 0, false, true, {}, {enable}, false},
      {"model 2 needs no com write", 2, 0x100, 0, 0, false, true, {otherModel}, {}, true},
      {"other model, No", 0, 0x320, 1, 0, false, false, {otherModel}, {}, false},
      {"broadcast, Yes", 1, 0x150, 1, 0, true, true, {broadcast}, {}, true},
      {"broadcast, No", 1, 0x150, 1, 0, true, false, {broadcast}, {}, false},
      {"broadcast of another model asks both",
       6,
       0x240,
       1,
       3,
       true,
       true,
       {broadcast, otherModel},
       {},
       true},
      {"model 6 on ramp/soak",
       6,
       0x240,
       1,
       2,
       false,
       true,
       {otherModel},
       {"Please switch\u3010SV control\u3011to Const or Slope"},
       false},
  };
  for (const Case& k : cases) {
    // Each row gets a fresh fixture, so no job, question or message carries over from the row
    // before.
    Commands c;
    c.dialogs.file = (c.folder.path / "set.par").string();
    ASSERT_EQ(writeParFile(c.dialogs.file.value(), model1Set()), "");
    // Opening model1Set fills the buffer with a model code 1 set at 0x0150, which each row's
    // controller is compared with.
    c.backup.open();
    c.dialogs.informed.clear();
    monitor::Slot& slot = c.monitor.Slots[0];
    // The slot is changed after the open, so the selected controller differs from the buffer only
    // in the ways the row gives.
    slot.FamilyTag = 65 + k.model;
    slot.FirmwareVersion = k.firmware;
    slot.ComWriteEnabled = k.comWrite;
    c.monitor.Block.SvControl = k.svControl;
    c.dialogs.answer = k.answer;
    c.backup.download(k.all);
    EXPECT_EQ(c.dialogs.asked, k.asked) << k.what;
    EXPECT_EQ(c.dialogs.informed, k.informed) << k.what;
    // The ASSERT ends the row before jobs[0] would be read from an empty list.
    ASSERT_EQ(c.raised.jobs.size(), k.raised ? 1u : 0u) << k.what;
    if (k.raised) {
      EXPECT_EQ(c.raised.jobs[0]->broadcast(), k.all) << k.what;
      EXPECT_EQ(c.screen.controls().get("ProgressLb").text,
                k.all ? "WRITE TO ALL CONNECTED DEVICE" : "WRITE TO SELECTED DEVICE")
          << k.what;
    }
  }
}

TEST(BackupCommands, ASetOfAnotherSizeIsAnotherModelAndOneTransferRunsAtATime) {
  Commands c;
  // A model code 6 set from firmware 2.40 (256 bytes), and a 2.50 controller (296) selected.
  ParameterSet set;
  set.dataSize = 256;
  // The family tag is the same 71 as the controller selected below, but the set is written for 256
  // data bytes.
  monitor::writeTrailer(set.bytes, 256, 71, 0x240);
  c.dialogs.file = (c.folder.path / "m6.par").string();
  ASSERT_EQ(writeParFile(c.dialogs.file.value(), set), "");
  c.backup.open();
  c.monitor.Slots[0].FamilyTag = 71;
  c.monitor.Slots[0].FirmwareVersion = 0x250;
  c.dialogs.answer = false;
  // The tags match, but the data sizes 256 and 296 differ, so download still asks the other-model
  // question, and No raises no job.
  c.backup.download(false);
  EXPECT_EQ(c.dialogs.asked,
            std::vector<std::string>{"It is different model between buffer and download device, "
                                     "do you really want to process ?"});
  EXPECT_TRUE(c.raised.jobs.empty());

  c.dialogs.answer = true;
  c.backup.download(false);
  ASSERT_EQ(c.raised.jobs.size(), 1u);
  // While it runs, no second transfer and no file command starts.
  c.backup.upload();
  c.backup.download(true);
  c.dialogs.file = (c.folder.path / "other.par").string();
  c.backup.saveAs();
  c.backup.open();
  EXPECT_EQ(c.raised.jobs.size(), 1u);
  EXPECT_FALSE(fs::exists(c.folder.path / "other.par"));
  EXPECT_FALSE(c.enabled("SAVEAS1"));
  EXPECT_FALSE(c.enabled("WRITEALL"));
}

TEST(BackupCommands, AStoppedUploadLeavesTheBufferAndTheEntries) {
  Commands c;
  c.dialogs.file = (c.folder.path / "set.par").string();
  ASSERT_EQ(writeParFile(c.dialogs.file.value(), model1Set()), "");
  c.backup.open();
  c.dialogs.informed.clear();
  c.backup.upload();
  monitor::Job& job = *c.raised.jobs.back();
  // Ten replies with the low byte 0xEE and then a stop, so any byte taken before the stop would
  // show as 0xEE.
  for (int i = 0; i < 10; ++i) {
    job.next(c.monitor);
    job.taken(c.monitor, i << 8 | 0xEE);
  }
  // Deselected halfway: the engine ends it "stopped".
  job.finish(monitor::JobEnd::Stopped);
  // Bytes 0 and 5 keep model1Set's values, so the replies of an upload that did not finish never
  // reach the buffer.
  EXPECT_EQ(c.monitor.Parameters.bytes[0], 0x00);
  EXPECT_EQ(c.monitor.Parameters.bytes[5], 0x05);
  // A stopped upload shows no message at all.
  EXPECT_TRUE(c.dialogs.informed.empty());
  EXPECT_EQ(c.screen.controls().get("ProgressBar").visible, false);
  EXPECT_TRUE(c.enabled("SAVEAS1"));
  EXPECT_TRUE(c.enabled("OPEN1"));
}

}  // namespace
}  // namespace velkor::backup
