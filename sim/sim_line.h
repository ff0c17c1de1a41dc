#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "comm/line_peer.h"
#include "sim/controller.h"
#include "sim/faults.h"
#include "sim/frame_assembler.h"

namespace velkor::sim {

// A serial line with several controllers on it, as the master's port sees it. A frame is
// answered only by the controller whose address matches and whose character format and framing
// equal the port's; a broadcast is obeyed by all of them and answered by none.
class SimLine : public comm::LinePeer {
 public:
  struct Options {
    std::uint32_t seed = 1;
    bool pace = false;  // reply bytes spaced at the character time
    // A pseudo-terminal carries no data bits, parity or stop bits: compare the baud rate only.
    bool baudOnly = false;
  };

  SimLine() : SimLine(Options{}) {}
  explicit SimLine(Options options);

  // The unit of the times this line is given and gives back, in ticks per millisecond: 1 (the
  // default, milliseconds) or 1000 for a server with a microsecond clock, whose pacing then
  // places each character at its own time instead of the next whole millisecond. The
  // controllers' processes, latencies and fault delays stay in milliseconds.
  void setTicksPerMs(int ticksPerMs);

  // A controller joins the line; its process starts at startMs (milliseconds, whatever the
  // line's tick).
  Controller& addDevice(const DeviceConfig& config, std::int64_t startMs = 0);
  std::size_t deviceCount() const { return m_devices.size(); }
  Controller& device(std::size_t i) { return *m_devices[i]->controller; }
  // The first controller that currently has this address, or nullptr.
  Controller* deviceAt(int address);
  // Unplugs the controllers at an address from the line, or plugs them in again: unplugged, they
  // hear nothing and answer nothing, while their process runs on.
  void setPlugged(int address, bool plugged);

  std::vector<comm::TimedBytes> bytesFromMaster(std::span<const std::uint8_t> bytes,
                                                const comm::LineSettings& line,
                                                std::int64_t now) override;

  // Lets time pass without new bytes: RTU frames of unknown length end at the silence, and
  // the processes run on. Returns any replies that follows.
  std::vector<comm::TimedBytes> idle(const comm::LineSettings& line, std::int64_t now);

  // The earliest time at which idle has something to do for a pending frame; -1 if none.
  std::int64_t nextDeadline() const;

 private:
  struct Device {
    std::unique_ptr<Controller> controller;
    FrameAssembler assembler;
    FaultInjector faults;
    LinkSettings assemblerLink;
    bool unplugged = false;
  };

  bool hears(const Device& device, const comm::LineSettings& line) const;
  FrameAssembler assemblerFor(const LinkSettings& link) const;
  void syncAssembler(Device& device);
  void answer(Device& device, const Bytes& body, std::int64_t atMs,
              std::vector<comm::TimedBytes>& out);

  std::int64_t ticks(double ms) const;

  Options m_options;
  int m_ticksPerMs = 1;
  std::vector<std::unique_ptr<Device>> m_devices;
};

// Milliseconds one character takes: start bit, data bits, parity bit, stop bits.
double characterTimeMs(const comm::LineSettings& line);

}  // namespace velkor::sim
