#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "monitor/parameter_set.h"
#include "params/parameter_listing.h"

namespace velkor::params {

// A parameter whose value differs, with both values as shown.
struct ParameterDifference {
  std::string caption;
  std::string first;
  std::string second;
  int reg = 0;
};

struct ParameterComparison {
  std::vector<ParameterDifference> differences;
  // Model code, firmware, what could not be compared; for the reader.
  std::vector<std::string> notes;
  // Any parameter, the model code or (between two sets) any byte of the data differs.
  bool differ = false;
};

// The parameters that both listings hold, compared by caption in the first listing's order.
// The names say in the notes which side is which ("the controller", "the file").
ParameterComparison compareListings(const ParameterListing& first, const ParameterListing& second,
                                    std::string_view firstName, std::string_view secondName);

// Two sets: their parameters, and a note when bytes that no parameter names differ too.
ParameterComparison compareSets(const monitor::ParameterSet& first,
                                const monitor::ParameterSet& second, std::string_view firstName,
                                std::string_view secondName);

}  // namespace velkor::params
