#include "backup/par_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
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
  set.dataSize = dataSize;
  result.set = set;
  return result;
}

namespace {

std::string failure(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// A name of its own beside the target, so that two saves never share one.
std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path temp = path;
  temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return temp;
}

}  // namespace

std::string writeParFile(const std::filesystem::path& path, const monitor::ParameterSet& set) {
  if (!set.holdsSet()) return "no parameter set to save";
  const std::filesystem::path temp = temporaryBeside(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failure("cannot create", temp);
  const auto length = static_cast<std::size_t>(set.fileLength());
  std::size_t written = 0;
  while (written < length) {
    const ssize_t n = ::write(fd, set.bytes.data() + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  std::string why;
  if (written != length) why = failure("cannot write", temp);
  // On disk before it takes the name, so a crash leaves the old file or the whole new one.
  if (why.empty() && ::fsync(fd) != 0) why = failure("cannot write", temp);
  if (::close(fd) != 0 && why.empty()) why = failure("cannot write", temp);
  if (why.empty() && ::rename(temp.c_str(), path.c_str()) != 0) why = failure("cannot save", path);
  if (!why.empty()) ::unlink(temp.c_str());
  return why;
}

}  // namespace velkor::backup
