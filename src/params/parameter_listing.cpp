/*
 * Turns a controller's words by register, or a backup set's bytes, into the panel's listing of
 * parameters. listingOfSet checks the set's trailer with modelCodeOfSet, reads each set place into
 * a word map with wordsOfSet and chooses the decimal code. It then hands the map to
 * listingOfWords, which walks the catalogue in panel order and formats each word it finds. A set
 * of an unknown model code or the wrong size yields an empty listing.
 */
#include "params/parameter_listing.h"

#include "backup/set_places.h"
#include "monitor/monitor_state.h"
#include "params/decoding_rules.h"
#include "params/parameter_catalogue.h"

namespace velkor::params {

namespace {

// Returns the word of reg, or otherwise when the map has no such register.
int word(const std::map<int, int>& words, int reg, int otherwise) {
  const auto it = words.find(reg);
  return it == words.end() ? otherwise : it->second;
}

// The register of the Unit list for the model code.
int unitRegister(int modelCode) {
  return modelCode == 0 ? 0x4717 : 0x4724;
}

}  // namespace

ParameterListing listingOfWords(int modelCode, int firmware, const std::map<int, int>& words,
                                std::optional<int> decimalCode) {
  ParameterListing listing{modelCode, firmware, {}};
  const ShowContext context{modelCode, decimalCode};
  const auto unitWord = words.find(unitRegister(modelCode));
  // Empty when the Unit register was not read or its word falls outside the list.
  const std::string unit = unitWord == words.end() ? std::string() : unitText(unitWord->second);
  for (const CatalogueEntry& entry : parameterCatalogue(modelCode, firmware)) {
    const auto it = words.find(entry.reg);
    if (it == words.end()) continue;
    // Only the low 16 bits are kept, so raw stays within 0..65535.
    const int raw = it->second & 0xFFFF;
    ListedParameter row;
    row.caption = std::string(entry.caption);
    row.value = shownValue(entry, raw, context);
    const bool followsInput =
        entry.show.as == ShownAs::Reading && entry.show.decimals == kControllerDecimals;
    // Only readings that follow the controller's decimal point carry the unit; fixed-decimal
    // readings and list items get none.
    if (followsInput) row.unit = unit;
    row.raw = raw;
    row.reg = entry.reg;
    row.compared = comparedValue(entry, raw);
    row.decimalsUnknown = followsInput && !decimalCode;
    listing.rows.push_back(std::move(row));
  }
  return listing;
}

std::optional<int> modelCodeOfSet(const monitor::ParameterSet& set) {
  if (!set.holdsSet()) return std::nullopt;
  const int model = monitor::modelCodeOfTag(set.familyTag());
  if (model != 0 && model != 1 && model != 2 && model != 6) return std::nullopt;
  // Only model code 6 from firmware 2.50 on keeps the longer set.
  const bool large = model == 6 && firmwareOfSet(set) >= 0x250;
  // The data size must match exactly; for example, a model code 6 set below firmware 0x250 must
  // have the small size.
  if (set.dataSize != (large ? monitor::kLargeSetData : monitor::kSmallSetData)) {
    return std::nullopt;
  }
  return model;
}

int firmwareOfSet(const monitor::ParameterSet& set) {
  const auto at = static_cast<std::size_t>(set.dataSize);
  // The two bytes after the byte at dataSize form the firmware, high byte first: 0x02 then 0x50
  // give 0x250.
  return set.bytes[at + 1] << 8 | set.bytes[at + 2];
}

std::map<int, int> wordsOfSet(const monitor::ParameterSet& set) {
  std::map<int, int> words;
  const std::optional<int> model = modelCodeOfSet(set);
  if (!model) return words;
  for (const backup::SetPlace& place : backup::setPlaces(*model, firmwareOfSet(set))) {
    words[place.reg] = backup::wordAt(set, place) & 0xFFFF;
  }
  return words;
}

ParameterListing listingOfSet(const monitor::ParameterSet& set, std::optional<int> decimalCode) {
  const std::optional<int> model = modelCodeOfSet(set);
  if (!model) return {};
  const std::map<int, int> words = wordsOfSet(set);
  std::optional<int> code = decimalCode;
  // Model code 0 always takes its code from the set's word at 0x4710, overriding any decimalCode
  // passed. An absent word counts as 0, and the same function gets the input type word in the
  // decoder.
  if (*model == 0) code = modelZeroDecimalCode(word(words, 0x4710, 0));
  // Used only when no code was passed: one decimal point with the set's unit word, or unit 1 when
  // the set has none.
  if (*model == 2 && !code) code = decimalCodeForUnit(1, word(words, unitRegister(2), 1));
  return listingOfWords(*model, firmwareOfSet(set), words, code);
}

}  // namespace velkor::params
