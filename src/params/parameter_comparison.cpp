/*
 * Compares two parameter listings, or two backup sets, and gathers what differs for the reader.
 * compareListings pairs rows by caption, records each pair whose compared values differ and adds
 * notes on model code, firmware and rows that had no partner. compareSets builds both listings
 * with listingOfSet and runs compareListings on them. It then masks the bytes that the catalogue's
 * set places cover and counts the other bytes that differ. Only the model code, a parameter or an
 * uncovered byte sets differ; a firmware difference is a note alone.
 */
#include "params/parameter_comparison.h"

#include <algorithm>
#include <set>

#include "backup/set_places.h"
#include "params/listing_format.h"
#include "params/parameter_catalogue.h"

namespace velkor::params {

namespace {

// Prefixes a value with its side's name, e.g. "the file 6".
std::string named(std::string_view name, const std::string& what) {
  return std::string(name) + " " + what;
}

}  // namespace

ParameterComparison compareListings(const ParameterListing& first, const ParameterListing& second,
                                    std::string_view firstName, std::string_view secondName) {
  ParameterComparison result;
  if (first.modelCode != second.modelCode) {
    result.differ = true;
    result.notes.push_back(
        "Model code differs: " + named(firstName, std::to_string(first.modelCode)) + ", " +
        named(secondName, std::to_string(second.modelCode)));
  }
  // Only a note: differ stays as the model code, the parameters and the bytes leave it.
  if (first.firmware != second.firmware) {
    result.notes.push_back("Firmware differs: " + named(firstName, firmwareText(first.firmware)) +
                           ", " + named(secondName, firmwareText(second.firmware)));
  }
  int onlyFirst = 0;
  std::set<std::string> matched;
  for (const ListedParameter& a : first.rows) {
    // A linear search by caption; where captions repeat, the first matching row of the second
    // listing is the one compared.
    const auto b = std::find_if(second.rows.begin(), second.rows.end(),
                                [&a](const ListedParameter& p) { return p.caption == a.caption; });
    if (b == second.rows.end()) {
      ++onlyFirst;
      continue;
    }
    matched.insert(a.caption);
    // A reading that rounds to the same text may still hold another word: the words decide.
    if (a.compared == b->compared) continue;
    result.differ = true;
    result.differences.push_back({a.caption, a.value, b->value, a.reg});
  }
  // Counts the rows of the second listing whose caption no row of the first matched.
  const auto onlySecond =
      std::count_if(second.rows.begin(), second.rows.end(),
                    [&matched](const ListedParameter& p) { return matched.count(p.caption) == 0; });
  if (onlyFirst > 0) {
    result.notes.push_back(std::to_string(onlyFirst) + " parameters of " + std::string(firstName) +
                           " are not in " + std::string(secondName) + " and were not compared");
  }
  if (onlySecond > 0) {
    result.notes.push_back(std::to_string(onlySecond) + " parameters of " +
                           std::string(secondName) + " are not in " + std::string(firstName) +
                           " and were not compared");
  }
  return result;
}

ParameterComparison compareSets(const monitor::ParameterSet& first,
                                const monitor::ParameterSet& second, std::string_view firstName,
                                std::string_view secondName) {
  ParameterComparison result =
      compareListings(listingOfSet(first), listingOfSet(second), firstName, secondName);
  // Sets of different sizes are not compared byte by byte: the listing result stands, marked as
  // differing.
  if (first.dataSize != second.dataSize) {
    result.differ = true;
    return result;
  }
  // The bits that the listed parameters do not cover: a set keeps more than the panel shows.
  std::vector<int> listed(static_cast<std::size_t>(first.dataSize), 0);
  // With no known model code, no place is masked, so every differing byte is counted.
  if (const std::optional<int> model = modelCodeOfSet(first)) {
    for (const CatalogueEntry& entry : parameterCatalogue(*model, firmwareOfSet(first))) {
      if (!entry.place) continue;
      const auto at = static_cast<std::size_t>(entry.place->offset);
      switch (entry.place->part) {
        // Masks only bit zero, so the byte's other seven bits still count: 0x01 against 0x03
        // differs in bit one and is counted, while 0x02 against 0x03 is not.
        case backup::SetPart::BitZero:
          listed[at] |= 0x01;
          break;
        case backup::SetPart::Byte:
          listed[at] = 0xFF;
          break;
        case backup::SetPart::Word:
        case backup::SetPart::SignedWord:
          listed[at] = 0xFF;
          listed[at + 1] = 0xFF;
          break;
      }
    }
  }
  int other = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    // Each byte counts once, however many of its unmasked bits differ.
    if (((first.bytes[i] ^ second.bytes[i]) & ~listed[i] & 0xFF) != 0) ++other;
  }
  if (other > 0) {
    result.differ = true;
    result.notes.push_back(std::to_string(other) + " bytes that no listed parameter holds differ");
  }
  return result;
}

}  // namespace velkor::params
