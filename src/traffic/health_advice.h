#pragma once

#include <string>

#include "traffic/bus_health.h"

namespace velkor::traffic {

// One line of plain advice for a controller from its figures: the first rule of the table that
// holds. Empty for a healthy controller, and while too little has been seen to judge.
std::string adviceFor(const HealthFigures& figures);

}  // namespace velkor::traffic
