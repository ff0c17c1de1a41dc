/*
 * Reads a backup file as a parameter set to be looked at. The file's length picks the set size,
 * the par-file reader loads and checks it, and each reader failure becomes a refused result with
 * the monitor's message, its caption and a detail that names the file. A set that loads but whose
 * trailer names no model code of that size is refused as well. Only a fully accepted read carries
 * the set, with an empty problem.
 */
#include "params/set_file.h"

#include <system_error>

#include "backup/par_file.h"
#include "comm/messages.h"
#include "params/parameter_listing.h"

namespace velkor::params {

namespace {

SetFileRead refused(std::string_view problem, std::string_view caption, std::string detail) {
  SetFileRead read;
  read.problem = std::string(problem);
  read.caption = std::string(caption);
  read.detail = std::move(detail);
  return read;
}

}  // namespace

SetFileRead readSetFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto length = std::filesystem::file_size(path, error);
  const std::string name = path.string();
  // Only a file exactly the large data plus its trailer long is read as a large set; every other
  // length is passed to the reader as a small set, and the reader then judges it.
  constexpr std::uintmax_t kLargeFile = monitor::kLargeSetData + monitor::kTrailerSize;
  // A file that cannot be sized falls to the open below, which says why.
  const int dataSize =
      !error && length == kLargeFile ? monitor::kLargeSetData : monitor::kSmallSetData;
  const backup::ParFileRead read = backup::readParFile(path, dataSize);
  switch (read.problem) {
    case backup::ParFileProblem::CannotOpen:
      return refused(comm::msg::CannotOpenSeekRead, comm::msg::FileError, name);
    case backup::ParFileProblem::ReadFailed:
      return refused(comm::msg::CannotReadToBuffer, comm::msg::BufferError, name);
    case backup::ParFileProblem::WrongLength:
      return refused(comm::msg::FileLengthOrContentError, comm::msg::FileError,
                     name + ": " + std::to_string(length) + " bytes, a set file has 260 or 300");
    case backup::ParFileProblem::BadTrailer:
      return refused(comm::msg::FileLengthOrContentError, comm::msg::FileError,
                     name + ": its check byte is not the sum of the three bytes before it");
    case backup::ParFileProblem::None:
      break;
  }
  // The length and check byte have already passed here; a set whose model code comes back empty is
  // still refused with the length in its detail.
  if (!modelCodeOfSet(read.set)) {
    return refused(comm::msg::FileLengthOrContentError, comm::msg::FileError,
                   name + ": its trailer names no model code whose sets are " +
                       std::to_string(length) + " bytes long");
  }
  SetFileRead ok;
  ok.set = read.set;
  return ok;
}

}  // namespace velkor::params
