#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace velkor::comm {

// Writes bytes to a temporary file beside path, syncs it and renames it into place, so a failed
// save or a crash leaves the previous file or the whole new one. Empty on success, otherwise why.
std::string writeFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes);

}  // namespace velkor::comm
