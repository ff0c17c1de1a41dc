// velkor-cli params and par: their command lines, and par on files with the exit status a
// script reads (0 equal, 1 different, 2 a file refused).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/par_command.h"
#include "cli/params_command.h"

namespace velkor::cli {
namespace {

namespace fs = std::filesystem;

// Returns the UsageError message when parsing failed and an empty string otherwise, so an accepted
// command line compares equal to the empty expectation of its case.
template <typename Parsed>
std::string errorOf(const Parsed& parsed) {
  // std::get_if yields null when the variant holds parsed arguments instead of a UsageError.
  if (const auto* e = std::get_if<UsageError>(&parsed)) return e->message;
  return {};
}

TEST(ParamsAndParArguments, Parsing) {
  struct Case {
    bool par;
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {false, {"--port", "/dev/x", "--address", "2"}, ""},
      {false, {"--port", "/dev/x", "--address", "2", "--format", "json"}, ""},
      {false, {"--port", "/dev/x"}, "--address is required"},
      {false, {"--address", "2"}, "--port is required"},
      {false,
       {"--port", "/dev/x", "--address", "2", "--format", "xml"},
       "--format takes text, csv or json"},
      {false, {"--port", "/dev/x", "--address", "2", "a.par"}, "unexpected argument a.par"},
      {true, {"show", "a.par"}, ""},
      {true, {"show", "a.par", "--format", "csv"}, ""},
      {true, {"show"}, "par show takes one file"},
      {true, {"show", "a.par", "b.par"}, "par show takes one file"},
      {true, {"show", "a.par", "--port", "/dev/x"}, "par show takes one file"},
      {true, {"diff", "a.par", "b.par"}, ""},
      {true, {"diff", "a.par", "--port", "/dev/x", "--address", "3"}, ""},
      {true, {"diff", "a.par"}, "par diff takes two files, or one and --port"},
      {true,
       {"diff", "a.par", "b.par", "--port", "/dev/x", "--address", "3"},
       "par diff with --port takes one file"},
      {true, {"diff", "a.par", "--port", "/dev/x"}, "par diff with --port needs --address"},
      {true, {"diff", "a.par", "b.par", "--address", "3"}, "--address needs --port"},
      {true, {}, "par needs show or diff"},
      {true, {"list", "a.par"}, "par takes show or diff, not list"},
  };
  // The flag routes each case to the par or the params parser; a failure is tagged with the first
  // argument, or nothing when there are none.
  for (const Case& c : cases) {
    const std::string error =
        c.par ? errorOf(parseParArguments(c.args)) : errorOf(parseParamsArguments(c.args));
    EXPECT_EQ(error, c.error) << (c.args.empty() ? "" : c.args.front());
  }
}

class ParFiles : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run at once out of each other's
  // files; the destructor removes the folder with everything in it.
  ParFiles() : m_folder(fs::temp_directory_path() / ("velkor-par-" + std::to_string(::getpid()))) {
    fs::create_directories(m_folder);
  }
  ~ParFiles() override { fs::remove_all(m_folder); }

  // A model code 1 set at firmware 1.50 of zeros but its SV word (memory offset 0x18).
  std::string setFile(const char* name, int sv, int checkByte = 0x93) {
    // The SV word is stored high byte first: 1000 is 0x03E8, giving 0x03 at 0x18 and 0xE8 at 0x19.
    // The four trailer bytes follow the 256 data bytes, the last being checkByte; passing 0x94
    // instead makes par refuse the file.
    std::vector<char> bytes(256, 0);
    bytes[0x18] = static_cast<char>(sv >> 8);
    bytes[0x19] = static_cast<char>(sv & 0xFF);
    for (const int b : {0x42, 0x01, 0x50, checkByte}) bytes.push_back(static_cast<char>(b));
    const fs::path path = m_folder / name;
    // Binary mode writes every byte unchanged, and the temporary stream is closed at the end of
    // the statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
  }

  // Both sinks are cleared first, so each call is checked on its own output. The parse must
  // succeed, because std::get throws if the variant holds a UsageError. The return value is the
  // exit status.
  int run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    const auto parsed = parseParArguments(args);
    EXPECT_EQ(errorOf(parsed), "");
    return runParFiles(
        std::get<ParArguments>(parsed), [this](const std::string& line) { out.push_back(line); },
        [this](const std::string& line) { err.push_back(line); });
  }

  std::vector<std::string> out;
  std::vector<std::string> err;

 private:
  fs::path m_folder;
};

TEST_F(ParFiles, DiffExitsByWhatItFound) {
  const std::string a = setFile("a.par", 1000);
  const std::string same = setFile("same.par", 1000);
  const std::string other = setFile("other.par", 1001);
  const std::string badSum = setFile("sum.par", 1000, 0x94);

  EXPECT_EQ(run({"diff", a, same}), 0);
  EXPECT_EQ(out, std::vector<std::string>{"equal"});

  // The caption row names the files by their file names, not their full paths.
  EXPECT_EQ(run({"diff", a, other, "--format", "csv"}), 1);
  EXPECT_EQ(out, (std::vector<std::string>{"caption,a.par,other.par", "SV,1000,1001"}));

  // A file refused on its trailer gives status 2, prints nothing to the output and reports the
  // reason on the error sink.
  EXPECT_EQ(run({"diff", a, badSum}), 2);
  EXPECT_TRUE(out.empty());
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err[0], "File data length or content error !");

  // show reports a refused file with status 1, not the 2 that diff uses.
  EXPECT_EQ(run({"show", badSum}), 1);
  EXPECT_EQ(run({"show", a, "--format", "csv"}), 0);
  EXPECT_EQ(out.at(0), "caption,value,unit,raw,register");
}

}  // namespace
}  // namespace velkor::cli
