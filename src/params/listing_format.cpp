/*
 * Renders parameter listings and comparisons as aligned text, CSV or JSON. Helpers in the
 * anonymous namespace do the escaping and layout: register numbers in hex, quoting for JSON and
 * CSV, padded text columns and the model/firmware heading. formatListing and formatComparison each
 * switch on the format and build the whole output as one string.
 */
#include "params/listing_format.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace velkor::params {

namespace {

// Masks to 16 bits and prints four upper-case hex digits, so 0x1130 gives "0x1130" and -1 gives
// "0xFFFF". The 8-byte buffer holds those 6 characters and the terminator.
std::string hexRegister(int reg) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", reg & 0xFFFF);
  return text;
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;  // UTF-8 passes as it is
    }
  }
  return out + "\"";
}

// Quotes a field only when it holds a comma, quote, CR or LF, and doubles each quote inside: a"b
// becomes "a""b".
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Columns padded to their widest cell; the last one is not padded.
std::string aligned(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows) {
    // Rows may have different lengths; widths grows to the longest row, and each column keeps the
    // width of its widest cell.
    widths.resize(std::max(widths.size(), row.size()), 0);
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // Each cell but the last is followed by enough spaces to reach its column width plus two: a
      // 3-character cell in a 7-wide column gets 6 spaces.
      if (i + 1 < row.size()) line += std::string(widths[i] - row[i].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string heading(const ParameterListing& listing) {
  return "model code " + std::to_string(listing.modelCode) + ", firmware " +
         firmwareText(listing.firmware);
}

}  // namespace

std::optional<ListingFormat> listingFormatNamed(std::string_view name) {
  if (name == "text") return ListingFormat::Text;
  if (name == "csv") return ListingFormat::Csv;
  if (name == "json") return ListingFormat::Json;
  return std::nullopt;
}

// Writes the high byte in decimal and the low byte as two hex digits: 0x0250 gives "2.50" and
// 0x020A gives "2.0A".
std::string firmwareText(int firmware) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%02X", (firmware >> 8) & 0xFF, firmware & 0xFF);
  return text;
}

std::string formatListing(const ParameterListing& listing, ListingFormat format) {
  bool unknownDecimals = false;
  for (const ListedParameter& p : listing.rows) unknownDecimals |= p.decimalsUnknown;
  const char* unknownNote =
      "readings marked * follow the controller's decimal point, which the file does not hold: "
      "shown in whole units";
  switch (format) {
    case ListingFormat::Text: {
      std::vector<std::vector<std::string>> rows{{"caption", "value", "unit", "raw", "register"}};
      for (const ListedParameter& p : listing.rows) {
        // A " *" suffix on the value marks rows whose decimal point is unknown. CSV carries no
        // such mark, and JSON gives it per row as decimals_known.
        rows.push_back({p.caption, p.value + (p.decimalsUnknown ? " *" : ""), p.unit,
                        std::to_string(p.raw), hexRegister(p.reg)});
      }
      std::string out = heading(listing) + "\n" + aligned(rows);
      if (unknownDecimals) out += std::string("* ") + unknownNote + "\n";
      return out;
    }
    case ListingFormat::Csv: {
      std::string out = "caption,value,unit,raw,register\n";
      for (const ListedParameter& p : listing.rows) {
        out += csvField(p.caption) + "," + csvField(p.value) + "," + csvField(p.unit) + "," +
               std::to_string(p.raw) + "," + hexRegister(p.reg) + "\n";
      }
      return out;
    }
    case ListingFormat::Json: {
      std::string out = "{\n  \"model_code\": " + std::to_string(listing.modelCode) +
                        ",\n  \"firmware\": " + jsonString(firmwareText(listing.firmware)) +
                        ",\n  \"parameters\": [";
      for (std::size_t i = 0; i < listing.rows.size(); ++i) {
        const ListedParameter& p = listing.rows[i];
        // A comma goes before every row except the first, so the array stays valid JSON, also when
        // there are no rows.
        out += std::string(i ? "," : "") + "\n    {\"caption\": " + jsonString(p.caption) +
               ", \"value\": " + jsonString(p.value) + ", \"unit\": " + jsonString(p.unit) +
               ", \"raw\": " + std::to_string(p.raw) +
               ", \"register\": " + jsonString(hexRegister(p.reg)) +
               ", \"decimals_known\": " + (p.decimalsUnknown ? "false" : "true") + "}";
      }
      return out + "\n  ]\n}\n";
    }
  }
  // Reached only for a format value outside the three enumerators; it gives empty text.
  return {};
}

std::string formatComparison(const ParameterComparison& comparison, std::string_view firstName,
                             std::string_view secondName, ListingFormat format) {
  switch (format) {
    case ListingFormat::Text: {
      std::string out;
      // With no differences, the table and its header are left out; the last line still follows
      // differ, not the row count.
      if (!comparison.differences.empty()) {
        std::vector<std::vector<std::string>> rows{
            {"caption", std::string(firstName), std::string(secondName)}};
        for (const ParameterDifference& d : comparison.differences) {
          rows.push_back({d.caption, d.first, d.second});
        }
        out += aligned(rows);
      }
      for (const std::string& note : comparison.notes) out += note + "\n";
      out += comparison.differ ? "different\n" : "equal\n";
      return out;
    }
    case ListingFormat::Csv: {
      // The CSV output has only the difference rows: the notes and the differ result are not
      // written.
      std::string out = "caption," + csvField(firstName) + "," + csvField(secondName) + "\n";
      for (const ParameterDifference& d : comparison.differences) {
        out += csvField(d.caption) + "," + csvField(d.first) + "," + csvField(d.second) + "\n";
      }
      return out;
    }
    case ListingFormat::Json: {
      std::string out = "{\n  \"differ\": " + std::string(comparison.differ ? "true" : "false") +
                        ",\n  \"differences\": [";
      for (std::size_t i = 0; i < comparison.differences.size(); ++i) {
        const ParameterDifference& d = comparison.differences[i];
        out += std::string(i ? "," : "") + "\n    {\"caption\": " + jsonString(d.caption) +
               ", \"first\": " + jsonString(d.first) + ", \"second\": " + jsonString(d.second) +
               ", \"register\": " + jsonString(hexRegister(d.reg)) + "}";
      }
      out += "\n  ],\n  \"notes\": [";
      for (std::size_t i = 0; i < comparison.notes.size(); ++i) {
        out += std::string(i ? ", " : "") + jsonString(comparison.notes[i]);
      }
      return out + "]\n}\n";
    }
  }
  return {};
}

}  // namespace velkor::params
