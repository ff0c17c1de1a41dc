/*
 * Converts a MenuTable to and from the fixed menu-file layout, and reads and writes such files.
 * menuFileBytes places each item's level and hide bytes side by side and puts the signature after
 * them. menuTableOfBytes reverses this and rejects input of the wrong size, without the signature,
 * or holding a value isMenuLevel or isMenuHide refuses. readMenuFile checks the file kind and size
 * before reading, then passes the bytes to menuTableOfBytes, sorting failures into CannotRead and
 * BadContent. writeMenuFile builds the bytes and leaves the writing to comm::writeFileAtomically.
 */
#include "menuprops/menu_file.h"

#include "comm/atomic_file.h"

#include <algorithm>
#include <fstream>

namespace velkor::menuprops {

namespace {

// The signature starts right after the item pairs. The static_assert fails to compile unless pairs
// plus signature fill exactly kMenuFileSize. With 190 bytes and a 4-byte signature, the 93 items
// take bytes 0..185 and the signature takes 186..189.
constexpr std::size_t kSignatureAt = 2 * kItemCount;
static_assert(kSignatureAt + kMenuFileSignature.size() == kMenuFileSize);

}  // namespace

std::array<std::uint8_t, kMenuFileSize> menuFileBytes(const MenuTable& table) {
  std::array<std::uint8_t, kMenuFileSize> bytes{};
  for (std::size_t i = 0; i < kItemCount; ++i) {
    // Item i's level goes to byte 2i and its hide to byte 2i+1; for example, item 5 uses bytes 10
    // and 11.
    bytes[2 * i] = table.levels[i];
    bytes[2 * i + 1] = table.hides[i];
  }
  std::copy(kMenuFileSignature.begin(), kMenuFileSignature.end(), bytes.begin() + kSignatureAt);
  return bytes;
}

std::optional<MenuTable> menuTableOfBytes(std::span<const std::uint8_t> bytes) {
  // The size check comes first, so the signature offset and every 2i+1 read stay inside the span.
  if (bytes.size() != kMenuFileSize) return std::nullopt;
  if (!std::equal(kMenuFileSignature.begin(), kMenuFileSignature.end(),
                  bytes.begin() + kSignatureAt)) {
    return std::nullopt;
  }
  MenuTable table;
  // One out-of-range byte rejects the whole file; no partly filled table is ever returned.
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

// Uses the error_code overloads of std::filesystem, so a failing check sets error instead of
// throwing.
MenuFileRead readMenuFile(const std::filesystem::path& path) {
  MenuFileRead result;
  std::error_code error;
  // A missing path, a directory or a failed status check all end here as CannotRead.
  if (!std::filesystem::is_regular_file(path, error)) {
    result.problem = MenuFileProblem::CannotRead;
    return result;
  }
  // If file_size fails, error is set; it is tested together with the stream opening just below.
  const auto length = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in) {
    result.problem = MenuFileProblem::CannotRead;
    return result;
  }
  // A wrong length counts as bad content rather than a read failure, and it is decided before any
  // byte is read.
  if (length != kMenuFileSize) {
    result.problem = MenuFileProblem::BadContent;
    return result;
  }
  std::array<std::uint8_t, kMenuFileSize> bytes{};
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Fewer bytes than measured means the file shrank or the read failed, so it is reported as
  // CannotRead.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    result.problem = MenuFileProblem::CannotRead;
    return result;
  }
  // A file that grew while it was read is not the file that was measured.
  if (in.peek() != std::ifstream::traits_type::eof()) {
    result.problem = MenuFileProblem::BadContent;
    return result;
  }
  // The signature and per-item value checks happen only here, after the raw bytes are known to be
  // complete.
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
  return comm::writeFileAtomically(path, bytes);
}

// Only a name with a filename and no extension gets ".m$s". For example, "menus" becomes
// "menus.m$s", "menus.txt" is kept, and a path with no filename part is returned unchanged.
std::filesystem::path withMenuExtension(const std::filesystem::path& chosen) {
  if (chosen.has_extension() || !chosen.has_filename()) return chosen;
  std::filesystem::path named = chosen;
  named += kMenuFileExtension;
  return named;
}

}  // namespace velkor::menuprops
