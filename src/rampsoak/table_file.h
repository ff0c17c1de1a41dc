#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "rampsoak/program.h"

namespace velkor::rampsoak {

// The ramp/soak table file ("*.r$s"): no header, a fixed length by model code, ending in the
// signature 0x55 0xAA 0x12 0x34. Model code 6: 1078 bytes, the 256 entries (SV, time; two bytes
// each, high first), 16 last steps, loop counts and links, start pattern, start step. Other
// models: 285 bytes, 8 last steps, loop counts and links, the 64 entries, start pattern.
inline constexpr std::size_t kModel6TableFileSize = 1078;
inline constexpr std::size_t kTableFileSize = 285;
std::size_t tableFileSize(int modelCode);

enum class TableFileProblem {
  CannotOpen,    // missing, unreadable, not a plain file
  WrongContent,  // not the length of this model code's files, or no signature at its end
};

// The file's bytes for the program, laid out for modelCode.
std::vector<std::uint8_t> encodeTableFile(const RampSoakProgram& program, int modelCode);
// The program in a file's bytes for a controller of modelCode; the length and the signature are
// checked before anything is taken. The program's FilledFor is modelCode.
std::variant<RampSoakProgram, TableFileProblem> decodeTableFile(std::span<const std::uint8_t> bytes,
                                                                int modelCode);
// Reads and decodes a file; the file's length is checked before it is read, so a large file
// is never read in.
std::variant<RampSoakProgram, TableFileProblem> readTableFile(const std::filesystem::path& path,
                                                              int modelCode);
// Writes the program through a temporary file beside the target that then takes its name: a
// failed save leaves any file that was there as it was. Empty when it worked, else why not.
std::string writeTableFile(const std::filesystem::path& path, const RampSoakProgram& program,
                           int modelCode);

}  // namespace velkor::rampsoak
