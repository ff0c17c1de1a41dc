#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velkor::recorder {

inline constexpr int kSlotCount = 10;
// A slot given up: the bytes 0x80 0xA5 in a record, held as the unsigned word in an int, which
// no signed 16-bit value can equal.
inline constexpr int kErrorMarker = 0x80A5;
inline constexpr int kHeaderSize = 12;
inline constexpr int kRecordSize = 25;
inline constexpr std::uint8_t kEndMark = 'Z';

// Local time of day; millisecond 0..999 (a record keeps its low 8 bits only).
struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// The time bytes of a sample as a record and the chart keep them: hour, minute, second and the
// low 8 bits of the milliseconds.
using TimeBytes = std::array<std::uint8_t, 4>;
TimeBytes timeBytesOf(const TimeOfDay& time);

// One completed cycle: ten values high byte first, the time bytes and "Z".
using SampleRecord = std::array<std::uint8_t, kRecordSize>;

// value: tenths as a signed 16-bit number, or kErrorMarker.
void putValue(SampleRecord& record, int slot, int value);
// The value of slot: kErrorMarker for 0x80 0xA5, otherwise the signed 16-bit number.
int valueOf(const SampleRecord& record, int slot);
// Puts the time bytes and the end mark.
void putTime(SampleRecord& record, const TimeOfDay& time);
TimeBytes timeOf(const SampleRecord& record);

// The 12 bytes in front of the records: the ten slot addresses, the sample period and 0.
struct RecordingHeader {
  std::array<std::uint8_t, kSlotCount> addresses{};
  int period = 1;  // seconds, 0..99; 0 is half a second
};
std::array<std::uint8_t, kHeaderSize> headerBytes(const RecordingHeader& header);

// A value in tenths as the recorder writes it everywhere: -5 is "-0.5", 254 "25.4", 0 "0.0";
// the error marker is "Err".
std::string valueText(int value);
// The counter and position box: a space and the count padded with zeros to 7 digits.
std::string counterText(long long count);
// hour:minute:second without leading zeros ("9:5:3").
std::string timeLabel(const TimeBytes& time);

}  // namespace velkor::recorder

namespace velkor::recorder {
// What the counter and position box show before the first sample (eight zeros).
inline constexpr std::string_view kCounterCleared = " 00000000";
}  // namespace velkor::recorder
