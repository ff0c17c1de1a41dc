/*
 * Maps a run state to its list item, folding state 4 onto item 0.
 */
#include "params/decoding_rules.h"

#include "comm/messages.h"

namespace velkor::params {

int runStateIndex(int runState) {
  return runState == 4 ? 0 : runState;
}

}  // namespace velkor::params
