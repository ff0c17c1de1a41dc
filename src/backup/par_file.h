#pragma once

#include <filesystem>
#include <string>

#include "monitor/parameter_set.h"

namespace velkor::backup {

// The backup file ("*.par"): the set's data area and trailer, nothing else.
inline constexpr std::string_view kParFileFilter = "Parameters backup files (*.par)|*.PAR";

enum class ParFileProblem {
  None,
  CannotOpen,   // missing, unreadable, not a plain file
  WrongLength,  // not the length the selected controller's sets have
  ReadFailed,   // the bytes could not be read in full
  BadTrailer,   // the check byte is not the sum of the three before it
};

struct ParFileRead {
  ParFileProblem problem = ParFileProblem::None;
  monitor::ParameterSet set;  // filled only when there is no problem
};

// Reads a backup file that must hold a set of dataSize bytes (256 or 296) and its trailer. The
// file's length is checked before anything is read.
ParFileRead readParFile(const std::filesystem::path& path, int dataSize);

// Writes the set to path through a temporary file in the same folder that then takes the name:
// a failed save leaves any file that was there as it was. Empty when it worked, else why not.
std::string writeParFile(const std::filesystem::path& path, const monitor::ParameterSet& set);

}  // namespace velkor::backup
