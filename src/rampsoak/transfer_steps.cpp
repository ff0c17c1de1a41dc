/*
 * Turns a ramp/soak program into the ordered register writes that load it into a controller, and
 * takes a program back out of a controller's read buffer. Register bases depend on the model code.
 * Model 6 uses its own fixed blocks and ends with a commit write. Other models place the pattern
 * fields right after the start-pattern register, with the entries following. takeRead runs the
 * other way, taking entries as 4-byte big-endian groups from the buffer's start and the pattern
 * bytes from an offset set in monitor.
 */
#include "rampsoak/transfer_steps.h"

#include "monitor/transfer_jobs.h"

namespace velkor::rampsoak {

namespace {

constexpr int kStartPatternRegister = 0x4767;
constexpr int kStartStepRegister = 0x4760;
constexpr int kModel6LastSteps = 0x1400;
constexpr int kModel6LoopCounts = 0x1410;
constexpr int kModel6Links = 0x1420;
constexpr int kModel6Entries = 0x1200;
constexpr int kModel6Commit = 0x1129;
constexpr int kEntries = 0x4780;

// Each value is cut to its low 16 bits, so a negative SV goes as its two's-complement word: -5
// becomes 0xFFFB.
monitor::WriteStep step(int reg, int value) {
  return {reg, value & 0xFFFF};
}

}  // namespace

std::vector<monitor::WriteStep> writeSteps(const RampSoakProgram& program, int modelCode) {
  const ProgramShape shape = shapeFor(modelCode);
  std::vector<monitor::WriteStep> steps;
  steps.push_back(step(kStartPatternRegister, program.StartPattern));
  if (modelCode == 6) steps.push_back(step(kStartStepRegister, program.StartStep));
  // The other models keep the pattern fields right after the start pattern.
  const int lastSteps = modelCode == 6 ? kModel6LastSteps : kStartPatternRegister + 1;
  // With 8 patterns this gives last steps at 0x4768 to 0x476F, loop counts from 0x4770 and links
  // from 0x4778 to 0x477F. That ends just before kEntries at 0x4780.
  const int loopCounts = modelCode == 6 ? kModel6LoopCounts : lastSteps + shape.patterns;
  const int links = modelCode == 6 ? kModel6Links : loopCounts + shape.patterns;
  for (int p = 0; p < shape.patterns; ++p) {
    steps.push_back(step(lastSteps + p, program.LastSteps[static_cast<std::size_t>(p)]));
  }
  for (int p = 0; p < shape.patterns; ++p) {
    steps.push_back(step(loopCounts + p, program.LoopCounts[static_cast<std::size_t>(p)]));
  }
  for (int p = 0; p < shape.patterns; ++p) {
    steps.push_back(step(links + p, program.LinkPatterns[static_cast<std::size_t>(p)]));
  }
  const int entries = modelCode == 6 ? kModel6Entries : kEntries;
  for (int j = 0; j < shape.entries(); ++j) {
    // Each entry takes two consecutive registers, SV then time: entry 3 of model 6 goes to 0x1206
    // and 0x1207.
    steps.push_back(step(entries + 2 * j, program.SvValues[static_cast<std::size_t>(j)]));
    steps.push_back(step(entries + 2 * j + 1, program.TimeValues[static_cast<std::size_t>(j)]));
  }
  if (modelCode == 6) {
    // The controller stores the program now and answers late.
    monitor::WriteStep commit = step(kModel6Commit, 1);
    // Only this one step is marked for the longer wait for the controller's answer.
    commit.longTimeout = true;
    steps.push_back(commit);
  }
  return steps;
}

void takeRead(RampSoakProgram& program, std::span<const std::uint8_t> readBuffer, int modelCode) {
  const ProgramShape shape = shapeFor(modelCode);
  // On byte-stream models the start pattern sits at kStreamPatternBytesAt, so the pattern blocks
  // begin one byte after it.
  const std::size_t patternBytes =
      modelCode == 6 ? monitor::kModel6PatternBytesAt : monitor::kStreamPatternBytesAt + 1;
  // The buffer must reach past three pattern blocks of kMaxPatterns bytes each. A shorter buffer
  // returns with the program untouched, FilledFor included.
  if (readBuffer.size() < patternBytes + 3 * kMaxPatterns) return;
  for (int j = 0; j < shape.entries(); ++j) {
    const std::size_t at = 4 * static_cast<std::size_t>(j);
    // Entry j is the 4 bytes at 4j: the SV word, then the time word, both high byte first. The SV
    // is taken as signed 16-bit.
    const auto sv = static_cast<std::uint16_t>(readBuffer[at] << 8 | readBuffer[at + 1]);
    program.SvValues[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(sv);
    program.TimeValues[static_cast<std::size_t>(j)] = readBuffer[at + 2] << 8 | readBuffer[at + 3];
  }
  const auto patterns = static_cast<std::size_t>(shape.patterns);
  for (std::size_t p = 0; p < patterns; ++p) {
    program.LastSteps[p] = readBuffer[patternBytes + p];
    // The three blocks lie back to back, each shape.patterns long; with 8 patterns, the loop
    // counts begin 8 bytes after the last steps.
    program.LoopCounts[p] = readBuffer[patternBytes + patterns + p];
    program.LinkPatterns[p] = readBuffer[patternBytes + 2 * patterns + p];
  }
  if (modelCode != 6) {
    program.StartPattern = readBuffer[monitor::kStreamPatternBytesAt];
    // Byte-stream models have no start step in this read, so it is set to 0.
    program.StartStep = 0;
  }
  program.FilledFor = modelCode;
}

}  // namespace velkor::rampsoak
