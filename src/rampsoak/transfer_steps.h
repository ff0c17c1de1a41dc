#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "monitor/write_jobs.h"
#include "rampsoak/program.h"

namespace velkor::rampsoak {

// The writes that put the program into a controller of modelCode, in order. Model code 6, 563:
// start pattern, start step, last steps, loop counts and links of the 16 patterns, SV and time of
// the 256 entries, then the closing write of 1 to 0x1129, which the controller answers late.
// Other models, 153: start pattern, last steps, loop counts, links, then SV and time of the
// 64 entries, registers 0x4767 to 0x47FF in turn. Values go as stored.
std::vector<monitor::WriteStep> writeSteps(const RampSoakProgram& program, int modelCode);

// Takes a complete ramp/soak read of a controller of modelCode from the read buffer: entries,
// last steps, loop counts, links and, for the byte-stream models, the start pattern. FilledFor
// becomes modelCode; the start pattern and start step of model code 6 are left as they were
// (they come from the parameter block, not from this read).
void takeRead(RampSoakProgram& program, std::span<const std::uint8_t> readBuffer, int modelCode);

}  // namespace velkor::rampsoak
