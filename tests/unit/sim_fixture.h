#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "comm/frame.h"
#include "sim/sim_line.h"

namespace velkor::sim::testing {

// A line with controllers on it and a master that sends real frames under a virtual clock.
class SimLineFixture : public ::testing::Test {
 protected:
  static comm::LineSettings lineOf(int baud, int dataBits, comm::Parity parity, int stopBits) {
    comm::LineSettings line;
    line.baudRate = baud;
    line.dataBits = dataBits;
    line.parity = parity;
    line.stopBits = stopBits;
    return line;
  }

  static DeviceConfig device(int address, int model, comm::Framing framing = comm::Framing::Ascii) {
    DeviceConfig config;
    config.address = address;
    config.model = model;
    config.link.framing = framing;
    if (framing == comm::Framing::Rtu) {
      config.link.line = lineOf(9600, 8, comm::Parity::None, 1);
    }
    return config;
  }

  Controller& add(const DeviceConfig& config) { return m_line.addDevice(config); }

  // The bytes that come back for a request, all chunks joined; the clock moves past them.
  std::vector<std::uint8_t> raw(const comm::Request& request, const comm::LineSettings& line) {
    m_nowMs += 100;
    const auto chunks = m_line.bytesFromMaster(request.bytes(), line, m_nowMs);
    std::vector<std::uint8_t> bytes;
    for (const auto& c : chunks) {
      bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
      m_nowMs = std::max(m_nowMs, c.atMs);
    }
    return bytes;
  }

  comm::LineSettings defaultLine(comm::Framing framing) const {
    return framing == comm::Framing::Rtu ? lineOf(9600, 8, comm::Parity::None, 1)
                                         : comm::LineSettings{};
  }

  comm::ReplyCheck send(comm::Framing framing, int address, std::uint8_t function,
                        std::uint16_t reg, int operand) {
    return sendOn(defaultLine(framing), framing, address, function, reg, operand);
  }

  comm::ReplyCheck sendOn(const comm::LineSettings& line, comm::Framing framing, int address,
                          std::uint8_t function, std::uint16_t reg, int operand) {
    const auto request =
        comm::buildRequest(framing, static_cast<std::uint8_t>(address), function, reg, operand);
    const auto bytes = raw(request, line);
    m_lastReplyEmpty = bytes.empty();
    return comm::checkReply(request, bytes);
  }

  // Convenience for ASCII at the default line settings.
  comm::ReplyCheck read(int address, std::uint16_t reg, int count = 1) {
    return send(comm::Framing::Ascii, address, comm::kReadHolding, reg, count);
  }
  comm::ReplyCheck write(int address, std::uint16_t reg, int value) {
    return send(comm::Framing::Ascii, address, comm::kWriteSingle, reg, value);
  }
  std::uint16_t word(int address, std::uint16_t reg) {
    const auto check = read(address, reg);
    EXPECT_TRUE(check.ok()) << "read of " << std::hex << reg;
    return check.ok() && !check.words.empty() ? check.words[0] : 0xDEAD;
  }

  // Lets virtual time pass on the line.
  void wait(std::int64_t ms) {
    m_nowMs += ms;
    m_line.idle(comm::LineSettings{}, m_nowMs);
  }

  SimLine m_line;
  std::int64_t m_nowMs = 0;
  bool m_lastReplyEmpty = false;
};

// An exception reply as checkReply reports it: a read gives the function class, a write the
// write-compare class; both keep the code.
inline bool refusedWith(const comm::ReplyCheck& check, std::uint8_t code) {
  return !check.ok() && comm::isExceptionFunction(check.function) && check.exceptionCode == code;
}

}  // namespace velkor::sim::testing
