#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "menuprops/menu_items.h"

namespace velkor::menuprops {

// A menu setting file ("*.m$s"): per item its level byte then its hide byte, then a signature.
inline constexpr std::size_t kMenuFileSize = 190;
inline constexpr std::array<std::uint8_t, 4> kMenuFileSignature{0x55, 0xAA, 0x12, 0x34};
inline constexpr std::string_view kMenuFileExtension = ".m$s";

std::array<std::uint8_t, kMenuFileSize> menuFileBytes(const MenuTable& table);
// The table of a file's bytes: nothing unless they are exactly a menu file with its signature
// and every level and attribute one the controller has.
std::optional<MenuTable> menuTableOfBytes(std::span<const std::uint8_t> bytes);

enum class MenuFileProblem {
  None,
  CannotRead,  // missing, not a plain file, unreadable
  BadContent,  // wrong length, no signature, a value out of range
};

struct MenuFileRead {
  MenuFileProblem problem = MenuFileProblem::None;
  MenuTable table;  // filled only when there is no problem
};

// Reads a menu file; its length is checked before anything is read.
MenuFileRead readMenuFile(const std::filesystem::path& path);

// Writes the table to path through a temporary file beside it that then takes the name: a failed
// save leaves any file that was there as it was. Empty when it worked, else why not.
std::string writeMenuFile(const std::filesystem::path& path, const MenuTable& table);

// The name a save goes to: a chosen name without an extension gets ".m$s".
std::filesystem::path withMenuExtension(const std::filesystem::path& chosen);

}  // namespace velkor::menuprops
