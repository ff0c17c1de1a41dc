/*
 * Simulates a serial line shared by several controllers. Bytes from the master go to each device's
 * frame assembler, each completed frame is answered by the controller it addresses, and the
 * replies come back as timed byte pieces sorted by time. Each device keeps its own assembler,
 * built from its link settings and the RTU silence, and rebuilt when the tick unit changes or the
 * controller's link changes after a request. idle lets time pass so RTU frames can end on silence,
 * and nextDeadline says when that is due. Line times are in ticks; controller processes, latencies
 * and fault delays are in milliseconds, converted through m_ticksPerMs.
 */
#include "sim/sim_line.h"

#include <algorithm>
#include <cmath>

namespace velkor::sim {

namespace {

// Start bit, data bits, one parity bit unless parity is None, and stop bits: 8 data bits, no
// parity and 1 stop bit give 10.
int bitsPerCharacter(const comm::LineSettings& line) {
  return 1 + line.dataBits + (line.parity == comm::Parity::None ? 0 : 1) + line.stopBits;
}

// A stable sort takes a buffer from the heap: most calls have one reply or none, already in order.
void sortByTime(std::vector<comm::TimedBytes>& out) {
  auto earlier = [](const auto& a, const auto& b) { return a.atMs < b.atMs; };
  if (!std::is_sorted(out.begin(), out.end(), earlier)) {
    std::stable_sort(out.begin(), out.end(), earlier);
  }
}

}  // namespace

// The silence is computed in milliseconds and then scaled to ticks, because the assembler compares
// it with line times.
FrameAssembler SimLine::assemblerFor(const LinkSettings& link) const {
  const int silenceMs = rtuSilenceMs(link.line.baudRate, bitsPerCharacter(link.line));
  return FrameAssembler(link.framing, silenceMs * m_ticksPerMs);
}

void SimLine::setTicksPerMs(int ticksPerMs) {
  // Kept at 1 or more so the divisions by m_ticksPerMs elsewhere stay defined. Each assembler is
  // replaced because its silence was in the old unit, which drops any bytes it had collected.
  m_ticksPerMs = std::max(ticksPerMs, 1);
  for (auto& device : m_devices) {
    device->assembler = assemblerFor(device->controller->link());
    device->assemblerLink = device->controller->link();
  }
}

std::int64_t SimLine::ticks(double ms) const {
  // Rounded up: nothing arrives before its last bit is on the line.
  return static_cast<std::int64_t>(std::ceil(ms * m_ticksPerMs));
}

// A baud rate of 0 or less gives 0 instead of a division by zero. Example: 9600 baud with 10-bit
// characters gives 1000 × 10 / 9600 ≈ 1.042 ms.
double characterTimeMs(const comm::LineSettings& line) {
  if (line.baudRate <= 0) return 0;
  return 1000.0 * bitsPerCharacter(line) / line.baudRate;
}

SimLine::SimLine(Options options) : m_options(options) {}

Controller& SimLine::addDevice(const DeviceConfig& config, std::int64_t startMs) {
  // Each controller draws from its own stream, so adding one does not change the others.
  const std::uint32_t seed =
      m_options.seed * 2654435761u + static_cast<std::uint32_t>(m_devices.size());
  auto device = std::make_unique<Device>(
      Device{std::make_unique<Controller>(config, seed), assemblerFor(config.link),
             FaultInjector(config.faults, seed ^ 0x9E3779B9u), config.link});
  device->controller->advanceTo(startMs);
  m_devices.push_back(std::move(device));
  // The reference stays valid as more devices are added, because each Device lives on the heap
  // behind its own unique_ptr.
  return *m_devices.back()->controller;
}

Controller* SimLine::deviceAt(int address) {
  // This is a linear scan, so when several controllers share an address the one added first is
  // returned.
  for (auto& d : m_devices) {
    if (d->controller->address() == address) return d->controller.get();
  }
  return nullptr;
}

void SimLine::setPlugged(int address, bool plugged) {
  // Unlike deviceAt, this changes every controller at the address.
  for (auto& d : m_devices) {
    if (d->controller->address() == address) d->unplugged = !plugged;
  }
}

void SimLine::syncAssembler(Device& device) {
  // After a protocol change the controller listens with its new framing and silence.
  const LinkSettings& link = device.controller->link();
  // When the link is unchanged, the assembler and any bytes it has collected are kept.
  if (device.assemblerLink == link) return;
  device.assembler = assemblerFor(link);
  device.assemblerLink = link;
}

bool SimLine::hears(const Device& device, const comm::LineSettings& line) const {
  if (device.unplugged) return false;
  const comm::LineSettings& own = device.controller->link().line;
  if (m_options.baudOnly) return own.baudRate == line.baudRate;
  return own.sameCharacterFormat(line);
}

std::vector<comm::TimedBytes> SimLine::bytesFromMaster(std::span<const std::uint8_t> bytes,
                                                       const comm::LineSettings& line,
                                                       std::int64_t now) {
  std::vector<comm::TimedBytes> out;
  // With pacing the request itself takes time on the line; the reply starts after its end.
  const double charMs = characterTimeMs(line);
  // Example with pacing at 1 tick per ms: 8 bytes at 1.042 ms each take ceil(8.33) = 9, so replies
  // are timed from now + 9.
  const std::int64_t endOfRequest =
      now + (m_options.pace ? ticks(charMs * static_cast<double>(bytes.size())) : 0);
  for (auto& device : m_devices) {
    if (!hears(*device, line)) {
      // Characters at another format are noise to it: whatever it collected is lost.
      device->assembler.reset();
      continue;
    }
    // feed is given the arrival time now, while the replies are timed from the end of the request.
    // There may be no completed bodies, or several.
    for (const Bytes& body : device->assembler.feed(bytes, now)) {
      answer(*device, body, endOfRequest, out);
    }
  }
  // Devices append their replies in device order, not in time order.
  sortByTime(out);
  return out;
}

std::vector<comm::TimedBytes> SimLine::idle(const comm::LineSettings& line, std::int64_t now) {
  std::vector<comm::TimedBytes> out;
  for (auto& device : m_devices) {
    // Every process advances, even on devices that are unplugged or hear another format. now is in
    // ticks and becomes whole milliseconds by integer division.
    device->controller->advanceTo(now / m_ticksPerMs);
    if (!hears(*device, line)) continue;
    // The frames that end on silence are answered at now, with no request time added.
    for (const Bytes& body : device->assembler.flush(now)) answer(*device, body, now, out);
  }
  sortByTime(out);
  return out;
}

std::int64_t SimLine::nextDeadline() const {
  std::int64_t next = -1;
  for (const auto& device : m_devices) {
    const std::int64_t d = device->assembler.silenceDeadline();
    // A negative deadline means the assembler has nothing pending. The result is the smallest
    // non-negative deadline.
    if (d >= 0 && (next < 0 || d < next)) next = d;
  }
  return next;
}

void SimLine::answer(Device& device, const Bytes& body, std::int64_t at,
                     std::vector<comm::TimedBytes>& out) {
  Controller& controller = *device.controller;
  // A body without a function byte is ignored.
  if (body.size() < 2) return;
  const int address = body[0];
  // Broadcasts reach every controller; frames for other addresses are dropped without a reply.
  if (address != comm::kBroadcastAddress && address != controller.address()) return;

  std::optional<Bytes> reply;
  // Only six-byte bodies parse as requests. Any other body sent to the controller's own address
  // gets an exception: illegal data for one of the three known functions, illegal function
  // otherwise. A broadcast that does not parse gets nothing.
  if (const auto request = requestOf(body)) {
    reply = controller.handle(*request, at / m_ticksPerMs);
  } else if (address != comm::kBroadcastAddress) {
    // A frame that verifies but is no request of the three kinds this controller knows.
    const std::uint8_t function = body[1];
    const bool known = function == comm::kReadHolding || function == comm::kWriteSingle ||
                       function == comm::kVendorRead;
    reply = exceptionBody(body[0], function, known ? kIllegalData : kIllegalFunction);
  }
  const LinkSettings link = controller.link();  // the echo of a protocol change uses the old one
  controller.commitLinkChange();
  // This also runs when there is no reply, such as for a broadcast, so the controller listens with
  // its new link from the next frame on.
  syncAssembler(device);
  if (!reply) return;

  // The body faults may change the reply, silence it or add a delay in milliseconds.
  const auto outcome = device.faults.changeBody(*reply);
  if (outcome.silent) return;
  Bytes frame = encodeFrame(link.framing, *reply);
  // The frame faults act on the encoded bytes, after the CRC or LRC has been computed.
  device.faults.changeFrame(frame);
  // Example at 1000 ticks per ms: a 5 ms latency plus a 2 ms fault delay puts the start 7000 ticks
  // after at.
  const std::int64_t start =
      at + static_cast<std::int64_t>(controller.config().latencyMs + outcome.extraDelayMs) *
               m_ticksPerMs;
  if (!m_options.pace) {
    std::size_t from = 0;
    std::int64_t pieceAt = start;
    // Each cut ends a piece, and the next piece starts gapMs later. Example: an 8-byte frame with
    // the single piece (3, 5) sends bytes 0–2 at start and bytes 3–7 at start + 5 ms.
    for (const auto& [cut, gapMs] : device.faults.pieces(frame.size())) {
      out.push_back({pieceAt, Bytes(frame.begin() + static_cast<std::ptrdiff_t>(from),
                                    frame.begin() + static_cast<std::ptrdiff_t>(cut))});
      from = cut;
      pieceAt += static_cast<std::int64_t>(gapMs) * m_ticksPerMs;
    }
    // A from of 0 means no bytes were split off, so the frame is moved in whole.
    if (from == 0) {
      out.push_back({pieceAt, std::move(frame)});  // whole, as almost always
    } else {
      out.push_back(
          {pieceAt, Bytes(frame.begin() + static_cast<std::ptrdiff_t>(from), frame.end())});
    }
    return;
  }
  const double charMs = characterTimeMs(link.line);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Character i is timed at the end of its last bit, (i + 1) character times after start. At
    // 19200 baud, characters of 0.521 ms give ticks 1, 2 and 2 at 1 tick per ms, so bytes that
    // share a tick are merged into one piece.
    const std::int64_t charAt = start + ticks(charMs * static_cast<double>(i + 1));
    if (!out.empty() && out.back().atMs == charAt) {
      out.back().bytes.push_back(frame[i]);
    } else {
      out.push_back({charAt, Bytes{frame[i]}});
    }
  }
}

}  // namespace velkor::sim
