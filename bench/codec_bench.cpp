// Frames built and checked per second, for both framings.
#include <benchmark/benchmark.h>

#include <vector>

#include "comm/crc16.h"
#include "comm/frame.h"

namespace {

using velkor::comm::Framing;

// An eight-register read reply from address 1, framed as the controllers send it.
std::vector<std::uint8_t> readReply(Framing framing) {
  // Address 1, function 3 and a byte count of 16 (eight registers of two bytes each), then those
  // 16 data bytes, 0, 7, 14 up to 105.
  std::vector<std::uint8_t> body{1, 3, 16};
  for (int i = 0; i < 16; ++i) body.push_back(static_cast<std::uint8_t>(i * 7));
  // The CRC is appended low byte first.
  if (framing == Framing::Rtu) {
    const auto crc = velkor::comm::crc16(body);
    body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    return body;
  }
  // The ASCII check byte makes the bytes sum to zero modulo 256. Here the sum is 20 + 7 × 120 =
  // 860, which is 92 modulo 256, so the byte is 256 − 92 = 164 (0xA4).
  unsigned sum = 0;
  for (auto b : body) sum += b;
  body.push_back(static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF));
  static constexpr char digits[] = "0123456789ABCDEF";
  // Each byte becomes two upper-case hex digits after the ':', and CR LF ends the frame.
  std::vector<std::uint8_t> text{':'};
  for (auto b : body) {
    text.push_back(static_cast<std::uint8_t>(digits[b >> 4]));
    text.push_back(static_cast<std::uint8_t>(digits[b & 15]));
  }
  text.push_back('\r');
  text.push_back('\n');
  return text;
}

void buildAndCheck(benchmark::State& state, Framing framing) {
  const auto reply = readReply(framing);
  // A read of eight registers, matching the 16 data bytes of the reply.
  std::uint16_t reg = 0x4700;
  for (auto _ : state) {
    auto request = velkor::comm::buildRequest(framing, 1, velkor::comm::kReadHolding, reg, 8);
    auto check = velkor::comm::checkReply(request, reply);
    benchmark::DoNotOptimize(request);
    benchmark::DoNotOptimize(check);
  }
  // One item is one request built and one reply checked against it.
  state.SetItemsProcessed(state.iterations());
}

void BM_AsciiFrame(benchmark::State& state) {
  buildAndCheck(state, Framing::Ascii);
}
void BM_RtuFrame(benchmark::State& state) {
  buildAndCheck(state, Framing::Rtu);
}

BENCHMARK(BM_AsciiFrame);
BENCHMARK(BM_RtuFrame);

}  // namespace
