/*
 * Packs sample values and times into the 25-byte record and reads them back, builds the 12-byte
 * header, and writes values, counts and times as text. Values sit high byte first at bytes 2*slot
 * and 2*slot+1, so the ten slots fill bytes 0..19, the time bytes 20..23 and the end mark byte 24.
 */
#include "recorder/sample.h"

#include <cstdio>
#include <cstdlib>

namespace velkor::recorder {

TimeBytes timeBytesOf(const TimeOfDay& time) {
  // Only the low byte of the milliseconds survives: 999 (0x3E7) is kept as 0xE7, 231.
  return {static_cast<std::uint8_t>(time.hour), static_cast<std::uint8_t>(time.minute),
          static_cast<std::uint8_t>(time.second),
          static_cast<std::uint8_t>(time.millisecond & 0xFF)};
}

void putValue(SampleRecord& record, int slot, int value) {
  // Casting to unsigned 16 bits wraps a negative value: -5 becomes 0xFFFB, stored as FF FB.
  const auto word = static_cast<std::uint16_t>(value);
  record[static_cast<std::size_t>(2 * slot)] = static_cast<std::uint8_t>(word >> 8);
  record[static_cast<std::size_t>(2 * slot + 1)] = static_cast<std::uint8_t>(word & 0xFF);
}

int valueOf(const SampleRecord& record, int slot) {
  const int word = record[static_cast<std::size_t>(2 * slot)] << 8 |
                   record[static_cast<std::size_t>(2 * slot + 1)];
  // The marker is tested before the signed cast, which would turn 0x80A5 into a negative number.
  if (word == kErrorMarker) return kErrorMarker;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
}

void putTime(SampleRecord& record, const TimeOfDay& time) {
  const TimeBytes bytes = timeBytesOf(time);
  for (std::size_t i = 0; i < bytes.size(); ++i) record[20 + i] = bytes[i];
  record[24] = kEndMark;
}

TimeBytes timeOf(const SampleRecord& record) {
  return {record[20], record[21], record[22], record[23]};
}

std::array<std::uint8_t, kHeaderSize> headerBytes(const RecordingHeader& header) {
  std::array<std::uint8_t, kHeaderSize> bytes{};
  for (int i = 0; i < kSlotCount; ++i)
    bytes[static_cast<std::size_t>(i)] = header.addresses[static_cast<std::size_t>(i)];
  bytes[10] = static_cast<std::uint8_t>(header.period);
  // Byte 11 stays 0 from the zeroed array.
  return bytes;
}

std::string valueText(int value) {
  if (value == kErrorMarker) return "Err";
  std::string text = value < 0 ? "-" : "";
  // Division and remainder truncate toward zero, so -5 gives 0 and -5; the sign is written apart,
  // making "-0.5".
  text += std::to_string(std::abs(value / 10));
  text += '.';
  text += static_cast<char>('0' + std::abs(value % 10));
  return text;
}

std::string counterText(long long count) {
  char text[32];
  std::snprintf(text, sizeof text, " %07lld", count);
  return text;
}

std::string timeLabel(const TimeBytes& time) {
  return std::to_string(time[0]) + ":" + std::to_string(time[1]) + ":" + std::to_string(time[2]);
}

}  // namespace velkor::recorder
