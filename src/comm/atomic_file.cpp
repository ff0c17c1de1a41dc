#include "comm/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace velkor::comm {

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

std::string writeFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) {
  const std::filesystem::path temp = temporaryBeside(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return failure("cannot create", temp);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  std::string why;
  if (written != bytes.size()) why = failure("cannot write", temp);
  // On disk before it takes the name, so a crash leaves the old file or the whole new one.
  if (why.empty() && ::fsync(fd) != 0) why = failure("cannot write", temp);
  if (::close(fd) != 0 && why.empty()) why = failure("cannot write", temp);
  if (why.empty() && ::rename(temp.c_str(), path.c_str()) != 0) why = failure("cannot save", path);
  if (!why.empty()) ::unlink(temp.c_str());
  return why;
}

}  // namespace velkor::comm
