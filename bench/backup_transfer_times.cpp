// How long a whole parameter set takes on the line: the upload, the download to the selected
// controller and the broadcast download of each model code, through the monitor engine against
// the simulator paced at the character time, on virtual time. Beside each, what the same requests
// and replies need by themselves: their characters at the line's speed plus the waits the timing
// rules impose (the RTU pause before each request while two controllers are connected, the reply
// time-out a broadcast waits out). Prints a table; not a test.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backup/transfer_rules.h"
#include "comm/link_timing.h"
#include "comm/serial_port.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"
#include "support/engine_on_sim.h"
#include "support/scripted_dialogs.h"

namespace {

using namespace velkor;
using monitor::scenario::EngineOnSim;

// Counts the characters of every request and of the reply the simulator gives to it.
class CountingPeer : public comm::LinePeer {
 public:
  struct Exchange {
    std::size_t requestChars = 0;
    std::size_t replyChars = 0;
  };

  explicit CountingPeer(comm::LinePeer& inner) : m_inner(inner) {}

  std::vector<comm::TimedBytes> bytesFromMaster(std::span<const std::uint8_t> bytes,
                                                const comm::LineSettings& line,
                                                std::int64_t nowMs) override {
    auto chunks = m_inner.bytesFromMaster(bytes, line, nowMs);
    Exchange e{bytes.size(), 0};
    for (const auto& c : chunks) e.replyChars += c.bytes.size();
    exchanges.push_back(e);
    return chunks;
  }

  std::vector<Exchange> exchanges;

 private:
  comm::LinePeer& m_inner;
};

struct Line {
  const char* name;
  comm::Framing framing;
  int baud;
};

struct Model {
  const char* name;
  int model;
  int firmware;
};

struct Row {
  std::string model, line, transfer;
  std::size_t requests = 0;
  std::size_t chars = 0;
  double wireMs = 0;
  double waitsMs = 0;
  double referenceMs = 0;
  std::int64_t measuredMs = 0;
};

int bitsPerCharacter(const comm::LineSettings& line) {
  return 1 + line.dataBits + (line.parity == comm::Parity::None ? 0 : 1) + line.stopBits;
}

class Bench {
 public:
  Bench(const Line& line, const Model& model)
      : m_line(line),
        m_model(model),
        e(EngineOnSim::Options{.framing = line.framing, .seed = 1, .pace = true}),
        m_peer(e.simLine) {
    m_settings = e.lineSettings();
    m_settings.baudRate = line.baud;
    e.binding.setLine({m_settings, line.framing});
    e.port.setPeer(&m_peer);
  }

  // Controllers of the model at addresses 1..count, every one polled.
  void addControllers(int count) {
    for (int address = 1; address <= count; ++address) {
      sim::DeviceConfig config = e.device(address, m_model.model);
      config.link.line.baudRate = m_line.baud;
      config.firmware = static_cast<std::uint16_t>(m_model.firmware);
      e.addDevice(config);
    }
    for (int slot = 0; slot < count; ++slot) e.connect({slot});
    settle();
  }

  // Until the selected controller's parameter block has been read and the loop is back at the
  // status polls: what a transfer finds when the user starts it.
  void settle() {
    e.runUntil([&] { return e.state.ParameterPanelShown && !e.state.inParameterCycle(); });
    e.runFor(500);
  }

  Row upload() {
    return measure("upload", "upload", [&](monitor::JobReport report) {
      return std::make_unique<monitor::UploadJob>(e.state.SelectedSlot, std::move(report));
    });
  }

  Row download(bool all) {
    velkor::testing::ScriptedDialogs dialogs;
    auto steps = backup::confirmDownload(e.state, all, dialogs);
    if (!steps) {
      std::fprintf(stderr, "%s: download refused: %s\n", m_model.name, dialogs.first().c_str());
      return {};
    }
    return measure(
        all ? "broadcast download" : "download", "download", [&](monitor::JobReport report) {
          return std::make_unique<monitor::WriteSequenceJob>(
              e.state.SelectedSlot, "download", std::move(*steps), all, std::move(report));
        });
  }

  void select(int slot) {
    e.engine.selectSlot(slot);
    e.runFor(5000);  // its parameter block is read again
    settle();
  }

 private:
  Row measure(const char* transfer, const std::string& jobName,
              const std::function<std::unique_ptr<monitor::Job>(monitor::JobReport)>& make) {
    bool ended = false;
    std::int64_t endMs = 0;
    std::size_t lastExchange = 0;
    bool broadcast = false;
    monitor::JobReport report;
    report.ended = [&](monitor::JobEnd end, std::string_view text) {
      if (end != monitor::JobEnd::Finished) {
        std::fprintf(stderr, "%s %s: %s\n", m_model.name, transfer, std::string(text).c_str());
      }
      ended = true;
      endMs = e.clock.nowMs();
      lastExchange = m_peer.exchanges.size();
    };
    auto job = make(std::move(report));
    broadcast = job->broadcast();
    e.engine.raise(std::move(job));
    // From the moment the transfer's first request goes on the line.
    const std::int64_t limit = e.clock.nowMs() + 10'000'000;
    while (!(e.engine.inFlightName() == jobName && !e.binding.link().waitingForPause())) {
      if (!e.clock.runNext(limit)) break;
    }
    const std::size_t firstExchange = m_peer.exchanges.size() - 1;
    const std::int64_t startMs = e.port.written().back().atMs;
    e.runUntil([&] { return ended; }, 10'000'000);

    Row row;
    row.model = m_model.name;
    row.line = m_line.name;
    row.transfer = transfer;
    row.measuredMs = endMs - startMs;
    const double charMs = 1000.0 * bitsPerCharacter(m_settings) / m_settings.baudRate;
    const bool pauses = m_line.framing == comm::Framing::Rtu && e.state.ConnectedCount > 1;
    const double broadcastWaitMs =
        comm::kTickMs *
        comm::monitorTimeoutTicks(m_line.framing, m_settings.baudRate, {.broadcast = true});
    for (std::size_t i = firstExchange; i < lastExchange; ++i) {
      const CountingPeer::Exchange& x = m_peer.exchanges[i];
      row.requests += 1;
      row.chars += x.requestChars + x.replyChars;
      const double pause = pauses && i > firstExchange ? comm::kRtuPauseMs : 0;
      const double wire = charMs * static_cast<double>(x.requestChars + x.replyChars);
      row.wireMs += wire;
      row.waitsMs += pause + (broadcast ? broadcastWaitMs : 0);
      // A broadcast's wait starts as its request is handed over and covers the request itself.
      row.referenceMs += pause + (broadcast ? std::max(wire, broadcastWaitMs) : wire);
    }
    return row;
  }

  Line m_line;
  Model m_model;

 public:
  EngineOnSim e;

 private:
  CountingPeer m_peer;
  comm::LineSettings m_settings;
};

}  // namespace

int main() {
  const Line lines[] = {{"9600 7E1 ASCII", comm::Framing::Ascii, 9600},
                        {"19200 8N1 RTU", comm::Framing::Rtu, 19200}};
  const Model models[] = {{"0", 0, 0x0320},
                          {"1", 1, 0x0150},
                          {"2", 2, 0x0100},
                          {"6 fw 2.40", 6, 0x0240},
                          {"6 fw 2.50", 6, 0x0250}};
  std::vector<Row> rows;
  for (const Line& line : lines) {
    for (const Model& model : models) {
      // Two controllers: the set is read from the first and written to the second, as a clone.
      Bench bench(line, model);
      bench.addControllers(2);
      rows.push_back(bench.upload());
      bench.select(1);
      rows.push_back(bench.download(false));
      rows.push_back(bench.download(true));
    }
  }

  std::printf(
      "Parameter set transfers, monitor engine against the simulator paced at the character\n"
      "time, two controllers on the line, virtual time. wire: the characters of the requests and\n"
      "replies at the line's speed; waits: the RTU pause (%d ms) before every request after the\n"
      "first, and a broadcast's reply time-out; reference: both together, a broadcast's request\n"
      "inside its own wait; measured: from the first request leaving to the transfer's end.\n\n",
      comm::kRtuPauseMs);
  std::printf("%-10s %-15s %-19s %8s %7s %9s %9s %10s %10s %7s\n", "model", "line", "transfer",
              "requests", "chars", "wire ms", "waits ms", "ref ms", "measured", "over");
  for (const Row& r : rows) {
    std::printf("%-10s %-15s %-19s %8zu %7zu %9.0f %9.0f %10.0f %10lld %6.1f%%\n", r.model.c_str(),
                r.line.c_str(), r.transfer.c_str(), r.requests, r.chars, r.wireMs, r.waitsMs,
                r.referenceMs, static_cast<long long>(r.measuredMs),
                r.referenceMs > 0
                    ? 100.0 * (static_cast<double>(r.measuredMs) - r.referenceMs) / r.referenceMs
                    : 0.0);
  }
  return 0;
}
