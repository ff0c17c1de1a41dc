#pragma once

#include <filesystem>
#include <string>

#include "monitor/parameter_set.h"

namespace velkor::params {

// A backup file read to be looked at rather than written to a controller: its length says the
// size of its set (260 or 300 bytes), and its trailer must name a model code whose sets have
// that size.
struct SetFileRead {
  std::string problem;  // empty when read; else the text the monitor window shows
  std::string caption;  // the window's caption for it
  std::string detail;   // what exactly is wrong, for a terminal
  monitor::ParameterSet set;
};

SetFileRead readSetFile(const std::filesystem::path& path);

}  // namespace velkor::params
