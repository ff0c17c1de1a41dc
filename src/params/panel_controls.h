#pragma once

#include "params/control_state.h"

namespace velkor::params {

// Every control of the parameter panel in its designed start state: ParaPL hidden, the optional
// rows hidden, the value boxes disabled, each list with its items, each edit box with its length.
PanelModel designedPanel();

}  // namespace velkor::params
