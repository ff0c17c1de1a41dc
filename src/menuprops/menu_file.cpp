#include "menuprops/menu_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace velkor::menuprops {

namespace {

constexpr std::size_t kSignatureAt = 2 * kItemCount;
static_assert(kSignatureAt + kMenuFileSignature.size() == kMenuFileSize);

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

std::array<std::uint8_t, kMenuFileSize> menuFileBytes(const MenuTable& table) {
  std::array<std::uint8_t, kMenuFileSize> bytes{};
  for (std::size_t i = 0; i < kItemCount; ++i) {
    bytes[2 * i] = table.levels[i];
    bytes[2 * i + 1] = table.hides[i];
  }
  std::copy(kMenuFileSignature.begin(), kMenuFileSignature.end(), bytes.begin() + kSignatureAt);
  return bytes;
}

std::optional<MenuTable> menuTableOfBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kMenuFileSize) return std::nullopt;
  if (!std::equal(kMenuFileSignature.begin(), kMenuFileSignature.end(),
                  bytes.begin() + kSignatureAt)) {
    return std::nullopt;
  }
  MenuTable table;
  for (std::size_t i = 0; i < kItemCount; ++i) {
    // A value the controller does not have would be written into the next item's code.
    if (!monitor::isMenuLevel(bytes[2 * i]) || !monitor::isMenuHide(bytes[2 * i + 1])) {
      return std::nullopt;
    }
    table.levels[i] = bytes[2 * i];
    table.hides[i] = bytes[2 * i + 1];
  }
  return table;
}

MenuFileRead readMenuFile(const std::filesystem::path& path) {
  MenuFileRead result;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    result.problem = MenuFileProblem::CannotRead;
    return result;
  }
  const auto length = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) {
    result.problem = MenuFileProblem::CannotRead;
    return result;
  }
  if (length != kMenuFileSize) {
    result.problem = MenuFileProblem::BadContent;
    return result;
  }
  std::array<std::uint8_t, kMenuFileSize> bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    result.problem = MenuFileProblem::CannotRead;
    return result;
  }
  // A file that grew while it was read is not the file that was measured.
  if (in.peek() != std::ifstream::traits_type::eof()) {
    result.problem = MenuFileProblem::BadContent;
    return result;
  }
  const std::optional<MenuTable> table = menuTableOfBytes(bytes);
  if (!table) {
    result.problem = MenuFileProblem::BadContent;
    return result;
  }
  result.table = *table;
  return result;
}

std::string writeMenuFile(const std::filesystem::path& path, const MenuTable& table) {
  const std::array<std::uint8_t, kMenuFileSize> bytes = menuFileBytes(table);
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

std::filesystem::path withMenuExtension(const std::filesystem::path& chosen) {
  if (chosen.has_extension() || !chosen.has_filename()) return chosen;
  std::filesystem::path named = chosen;
  named += kMenuFileExtension;
  return named;
}

}  // namespace velkor::menuprops
