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

}  // namespace velkor::params
