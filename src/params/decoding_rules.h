#pragma once

#include <string>

#include "monitor/poll_decoder.h"

namespace velkor::params {

// The decoding helpers belong to the monitor's decoder; the panel rules use them too.
using monitor::decimalCodeForUnit;
using monitor::lockStateIndex;
using monitor::modelZeroDecimalCode;
using monitor::signedWord;

// Item of RunStop/RunStopX: the run state itself, except that 4 also shows "Stop".
int runStateIndex(int runState);

// "F/W Version " with the major number in decimal and the minor as two upper-case hex digits.
std::string firmwareVersionText(int firmwareVersion);

}  // namespace velkor::params
