#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/parameter_set.h"

namespace velkor::params {

// One parameter with its value as the panel shows it.
struct ListedParameter {
  std::string caption;
  std::string value;
  std::string unit;  // the input's unit for readings in it, when known
  int raw = 0;       // the register word, 0..65535
  int reg = 0;
  int compared = 0;              // what a comparison looks at (see comparedValue)
  bool decimalsUnknown = false;  // follows a decimal point the source does not hold
};

// The parameters of one controller or one backup file.
struct ParameterListing {
  int modelCode = -1;
  int firmware = 0;
  std::vector<ListedParameter> rows;
};

// The parameters a controller's replies carried, from the words by register the monitor's
// decoder kept and the decimal code the panel shows its readings with. A parameter whose
// register was not read (the factory ones outside factory mode) is left out.
ParameterListing listingOfWords(int modelCode, int firmware, const std::map<int, int>& words,
                                std::optional<int> decimalCode);

// The model code of a set's trailer, or nothing when it is no model code this program knows or
// the set's size is not that model's.
std::optional<int> modelCodeOfSet(const monitor::ParameterSet& set);
int firmwareOfSet(const monitor::ParameterSet& set);

// The parameters a set holds. Its decimal point is taken from the set where the set holds it
// (model code 0: the input type; model code 2 shows one decimal unless the user chose another),
// else from decimalCode (a controller's, when the set is compared with one). The set's model
// code must be known (modelCodeOfSet).
ParameterListing listingOfSet(const monitor::ParameterSet& set,
                              std::optional<int> decimalCode = std::nullopt);

// The words a set holds, by register.
std::map<int, int> wordsOfSet(const monitor::ParameterSet& set);

}  // namespace velkor::params
