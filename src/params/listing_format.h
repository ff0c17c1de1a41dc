#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "params/parameter_comparison.h"
#include "params/parameter_listing.h"

namespace velkor::params {

enum class ListingFormat { Text, Csv, Json };

std::optional<ListingFormat> listingFormatNamed(std::string_view name);

// "6" and "2.50": how the model code and firmware are written in every format.
std::string firmwareText(int firmware);

// A listing: caption, value as shown, unit, raw word and register, one parameter a line (text:
// aligned columns under a line naming the model code and firmware).
std::string formatListing(const ParameterListing& listing, ListingFormat format);

// A comparison: the parameters that differ with both values, and the notes.
std::string formatComparison(const ParameterComparison& comparison, std::string_view firstName,
                             std::string_view secondName, ListingFormat format);

}  // namespace velkor::params
