/*
 * Reads and writes the backup file. readParFile first checks that the path is a plain file. It
 * then compares the file's size with dataSize plus the trailer before reading anything, reads that
 * many bytes into a fresh set and checks the trailer. writeParFile refuses a buffer without a set
 * and hands the set's fileLength bytes to the atomic writer.
 */
#include "backup/par_file.h"

#include "comm/atomic_file.h"

#include <fstream>

namespace velkor::backup {

ParFileRead readParFile(const std::filesystem::path& path, int dataSize) {
  ParFileRead result;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    result.problem = ParFileProblem::CannotOpen;
    return result;
  }
  const auto length = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) {
    result.problem = ParFileProblem::CannotOpen;
    return result;
  }
  // With dataSize 256 the file must be 260 bytes and with 296 it must be 300; any other size gives
  // WrongLength before a byte is read.
  const int expected = dataSize + monitor::kTrailerSize;
  if (length != static_cast<std::uintmax_t>(expected)) {
    result.problem = ParFileProblem::WrongLength;
    return result;
  }
  monitor::ParameterSet set;
  in.read(reinterpret_cast<char*>(set.bytes.data()), expected);
  if (in.gcount() != expected) {
    result.problem = ParFileProblem::ReadFailed;
    return result;
  }
  if (!monitor::trailerValid(set.bytes, static_cast<std::size_t>(dataSize))) {
    result.problem = ParFileProblem::BadTrailer;
    return result;
  }
  // dataSize is set only once the trailer has passed, so each early return hands back the default
  // set.
  set.dataSize = dataSize;
  result.set = set;
  return result;
}

std::string writeParFile(const std::filesystem::path& path, const monitor::ParameterSet& set) {
  if (!set.holdsSet()) return "no parameter set to save";
  return comm::writeFileAtomically(
      path, std::span(set.bytes.data(), static_cast<std::size_t>(set.fileLength())));
}

}  // namespace velkor::backup
