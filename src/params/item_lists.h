#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::params {

// The item list of a list control of the parameter panel, in register-value order; empty for a
// name that is not a list. HeatCoolX gives all eight items; the panel rules drop the last two
// when the controller's hardware has no single-output choice.
std::span<const std::string_view> itemsOf(std::string_view listName);

std::vector<std::string> itemTexts(std::string_view listName);

// Every list control name that itemsOf knows.
std::span<const std::string_view> listNames();

}  // namespace velkor::params
