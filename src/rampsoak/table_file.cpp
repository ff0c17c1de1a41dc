/*
 * Turns a ramp/soak program into the fixed-length bytes of a table file and back, and reads or
 * writes such a file. A FileLayout picked by model code gives each field's byte offset, and
 * shapeFor gives the entry and pattern counts; encode and decode walk the same offsets.
 * readTableFile checks the file's kind and size before reading, then passes the bytes to
 * decodeTableFile, which checks the length and the trailing signature before taking any field.
 * writeTableFile encodes the program and hands the bytes to an atomic file write.
 */
#include "rampsoak/table_file.h"

#include "comm/atomic_file.h"

#include <array>
#include <fstream>

namespace velkor::rampsoak {

namespace {

constexpr std::array<std::uint8_t, 4> kSignature{0x55, 0xAA, 0x12, 0x34};

// Where the fields lie in a file of one layout.
struct FileLayout {
  // Byte offsets of each field block, plus the total size; the entry block holds 4 bytes per entry
  // (SV word, then time word), and each pattern block holds one byte per pattern.
  std::size_t entries, lastSteps, loopCounts, links, startPattern, startStep, size;
};
// startStep == size: the layout has none.
constexpr FileLayout kModel6Layout{0, 1024, 1040, 1056, 1072, 1073, kModel6TableFileSize};
// Other models: 8 last steps at 0, loop counts at 8, links at 16, 64 entries of 4 bytes from 24 to
// 279, and the start pattern at 280. The 4 signature bytes at 281 to 284 make 285 in all. Setting
// startStep equal to size marks that there is no start-step byte.
constexpr FileLayout kOtherLayout{24, 0, 8, 16, 280, kTableFileSize, kTableFileSize};

// Only model code 6 gets the 1078-byte layout, which has entries at 0 to 1023, pattern blocks from
// 1024, 1040 and 1056, start pattern 1072, start step 1073 and the signature at 1074 to 1077.
// Every other code, unknown ones included, gets the 285-byte layout.
const FileLayout& layoutFor(int modelCode) {
  return modelCode == 6 ? kModel6Layout : kOtherLayout;
}

// Stores a big-endian 16-bit word: 0x1234 becomes 0x12 then 0x34. Bits above 16 are dropped, so a
// negative SV goes out in two's complement, and -1 becomes 0xFF 0xFF.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

// Yields 0 to 65535; a caller that wants a signed value converts it itself.
int wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] << 8 | bytes[at + 1];
}

}  // namespace

std::size_t tableFileSize(int modelCode) {
  return layoutFor(modelCode).size;
}

std::vector<std::uint8_t> encodeTableFile(const RampSoakProgram& program, int modelCode) {
  const FileLayout& at = layoutFor(modelCode);
  const ProgramShape shape = shapeFor(modelCode);
  std::vector<std::uint8_t> bytes(at.size, 0);
  for (int j = 0; j < shape.entries(); ++j) {
    const std::size_t entry = at.entries + 4 * static_cast<std::size_t>(j);
    // Entry j takes the 4 bytes at entries + 4j, so entry 2 of the 285-byte layout lies at 32 to
    // 35.
    putWord(bytes, entry, program.SvValues[static_cast<std::size_t>(j)]);
    putWord(bytes, entry + 2, program.TimeValues[static_cast<std::size_t>(j)]);
  }
  for (int p = 0; p < shape.patterns; ++p) {
    const auto i = static_cast<std::size_t>(p);
    // Pattern fields are single bytes, so only the low 8 bits are kept: 300 is stored as 44.
    bytes[at.lastSteps + i] = static_cast<std::uint8_t>(program.LastSteps[i] & 0xFF);
    bytes[at.loopCounts + i] = static_cast<std::uint8_t>(program.LoopCounts[i] & 0xFF);
    bytes[at.links + i] = static_cast<std::uint8_t>(program.LinkPatterns[i] & 0xFF);
  }
  bytes[at.startPattern] = static_cast<std::uint8_t>(program.StartPattern & 0xFF);
  // Only the model 6 layout has a start-step byte; in the other layout startStep equals size and
  // this write is skipped.
  if (at.startStep < at.size) {
    bytes[at.startStep] = static_cast<std::uint8_t>(program.StartStep & 0xFF);
  }
  // The signature always fills the last four bytes, whatever the layout's size.
  std::copy(kSignature.begin(), kSignature.end(), bytes.end() - kSignature.size());
  return bytes;
}

std::variant<RampSoakProgram, TableFileProblem> decodeTableFile(std::span<const std::uint8_t> bytes,
                                                                int modelCode) {
  const FileLayout& at = layoutFor(modelCode);
  // The length is tested first, so the signature comparison only runs on a span of the layout's
  // full size and never reaches before its start.
  if (bytes.size() != at.size ||
      !std::equal(kSignature.begin(), kSignature.end(), bytes.end() - kSignature.size())) {
    return TableFileProblem::WrongContent;
  }
  const ProgramShape shape = shapeFor(modelCode);
  RampSoakProgram program;
  program.FilledFor = modelCode;
  for (int j = 0; j < shape.entries(); ++j) {
    const std::size_t entry = at.entries + 4 * static_cast<std::size_t>(j);
    // The SV word is taken as signed 16-bit, so 0xFFFF reads back as -1, the reverse of putWord;
    // time stays 0 to 65535.
    program.SvValues[static_cast<std::size_t>(j)] =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(wordAt(bytes, entry)));
    program.TimeValues[static_cast<std::size_t>(j)] = wordAt(bytes, entry + 2);
  }
  for (int p = 0; p < shape.patterns; ++p) {
    const auto i = static_cast<std::size_t>(p);
    program.LastSteps[i] = bytes[at.lastSteps + i];
    program.LoopCounts[i] = bytes[at.loopCounts + i];
    program.LinkPatterns[i] = bytes[at.links + i];
  }
  program.StartPattern = bytes[at.startPattern];
  // For other models StartStep keeps the value a fresh RampSoakProgram holds.
  if (at.startStep < at.size) program.StartStep = bytes[at.startStep];
  return program;
}

std::variant<RampSoakProgram, TableFileProblem> readTableFile(const std::filesystem::path& path,
                                                              int modelCode) {
  std::error_code error;
  // A missing path, a directory or a failed status query all count as CannotOpen; the error_code
  // overloads report failure without throwing.
  if (!std::filesystem::is_regular_file(path, error)) return TableFileProblem::CannotOpen;
  const auto length = std::filesystem::file_size(path, error);
  if (error) return TableFileProblem::CannotOpen;
  std::ifstream in(path, std::ios::binary);
  if (!in) return TableFileProblem::CannotOpen;
  const std::size_t expected = tableFileSize(modelCode);
  // A size mismatch is WrongContent and is found from the file's size alone, before any byte is
  // read.
  if (length != expected) return TableFileProblem::WrongContent;
  std::vector<std::uint8_t> bytes(expected);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(expected));
  // A short read is reported as CannotOpen, not WrongContent.
  if (static_cast<std::size_t>(in.gcount()) != expected) return TableFileProblem::CannotOpen;
  return decodeTableFile(bytes, modelCode);
}

std::string writeTableFile(const std::filesystem::path& path, const RampSoakProgram& program,
                           int modelCode) {
  return comm::writeFileAtomically(path, encodeTableFile(program, modelCode));
}

}  // namespace velkor::rampsoak
