#pragma once

// A monitor engine on a recording line, answered by a scripted responder: enough to drive the
// loop request by request and look at what went on the line.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/crc16.h"
#include "comm/frame.h"
#include "monitor/menu_jobs.h"
#include "monitor/monitor_engine.h"
#include "monitor/transfer_jobs.h"
#include "monitor/write_jobs.h"

namespace velkor::monitor::testing {

using Bytes = std::vector<std::uint8_t>;

struct Sent {
  comm::Request request;
  SendOptions options;
};

class RecordingLine : public MonitorLine {
 public:
  comm::Framing framing() const override { return m_framing; }
  bool open() override {
    if (failOpen) return false;
    m_open = true;
    ++opens;
    return true;
  }
  void close() override {
    m_open = false;
    ++closes;
  }
  bool isOpen() const override { return m_open; }
  bool send(const comm::Request& request, const SendOptions& options) override {
    if (refuse) return false;
    sent.push_back({request, options});
    return true;
  }

  comm::Framing m_framing = comm::Framing::Rtu;
  bool m_open = false;
  bool failOpen = false;
  bool refuse = false;
  int opens = 0;
  int closes = 0;
  std::vector<Sent> sent;
};

class RecordingObserver : public MonitorObserver {
 public:
  void errorMessage(std::string_view text) override { messages.emplace_back(text); }
  void pollReply(int slot, Kind kind, std::span<const int> words) override {
    polls.push_back({slot, number(kind)});
    if (onPoll) onPoll(slot, number(kind), words);
  }
  void slotDropped(int slot) override { dropped.push_back(slot); }
  void pollingStopped() override { ++stopped; }
  void closeWindow() override { ++closed; }
  void restingChanged(bool resting) override { restings.push_back(resting); }
  void showParameterPanel() override { ++panelShown; }
  void execCountChanged(int slot) override { execCounted.push_back(slot); }

  struct Poll {
    int slot, kind;
    bool operator==(const Poll&) const = default;
  };
  std::vector<std::string> messages;
  std::vector<Poll> polls;
  std::vector<int> dropped;
  std::function<void(int, int, std::span<const int>)> onPoll;
  int stopped = 0;
  int closed = 0;
  std::vector<bool> restings;
  int panelShown = 0;
  std::vector<int> execCounted;
};

// What a job told whoever raised it.
struct JobLog {
  struct Ended {
    JobEnd end;
    std::string text;
    bool operator==(const Ended&) const = default;
  };
  std::vector<int> progress;
  std::vector<Ended> ends;
  JobReport report() {
    return {[this](int permille) { progress.push_back(permille); },
            [this](JobEnd end, std::string_view text) {
              ends.push_back({end, std::string(text)});
            }};
  }
};

inline Bytes withCrc(Bytes body) {
  const auto crc = comm::crc16(body);
  body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  body.push_back(static_cast<std::uint8_t>(crc >> 8));
  return body;
}

inline Bytes readReply(std::uint8_t address, std::uint8_t function, const std::vector<int>& words) {
  Bytes body{address, function, static_cast<std::uint8_t>(2 * words.size())};
  for (int w : words) {
    body.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
    body.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  return withCrc(body);
}

inline Bytes echoOf(const comm::Request& r) {
  return Bytes(r.bytes().begin(), r.bytes().end());
}

inline Bytes exceptionReply(std::uint8_t address, std::uint8_t function, std::uint8_t code) {
  return withCrc({address, function, code});
}

// Controllers by address: their model code and the words a read gets.
struct ScriptedDevice {
  int modelCode = 6;
  int securityLevel = 8;
  int programRunning = 0;

  // The register words a read gets: the engine decodes them, so the few the loop schedules by
  // say what a quiet controller says; everything else reads 0.
  int wordAt(int reg) const {
    switch (reg) {
      case 0x4751:
        return securityLevel << 3;  // model code 2's security word
      case 0x4729:                  // change byte of model codes 1, 2, 6
      case 0x471D:                  // and of model code 0: nothing changed at the keys
        return 0x81;
      case 0x472B:
        return programRunning;
      case 0x4717:
        return programRunning ? 0x20 : 0;  // model codes 1 and 6: the status word's run bit
      default:
        return 0;
    }
  }
};

class Harness {
 public:
  Harness() : engine(state, line, observer) { ResetMonitor(state); }

  // The default answer of a device: identification, zero words, echoed writes.
  std::optional<Bytes> defaultAnswer(const comm::Request& r) {
    auto it = devices.find(r.address);
    if (it == devices.end()) return std::nullopt;
    const ScriptedDevice& d = it->second;
    if (r.function == comm::kVendorRead) {
      if (d.modelCode == 0) return exceptionReply(r.address, comm::kVendorReadException, 1);
      return readReply(r.address, comm::kVendorRead, {2, d.modelCode, 0});
    }
    if (r.function == comm::kReadHolding) {
      std::vector<int> words;
      for (int i = 0; i < r.operand; ++i) words.push_back(d.wordAt(r.reg + i));
      return readReply(r.address, comm::kReadHolding, words);
    }
    return echoOf(r);
  }

  const comm::Request& last() const { return line.sent.back().request; }

  // Answers the request on the line (with responder, else the default); nullopt is silence.
  void answer() {
    const comm::Request r = last();
    std::optional<Bytes> bytes = responder ? responder(r) : defaultAnswer(r);
    if (!bytes && responder) bytes = defaultAnswer(r);
    if (bytes && !bytes->empty()) {
      engine.onReplyComplete(*bytes);
    } else {
      engine.onTimeout();
    }
  }

  // Runs n transactions, answering each.
  void run(int n) {
    for (int i = 0; i < n && state.AwaitingReply; ++i) answer();
  }

  // Connects slots with the given addresses, in order.
  void connect(std::initializer_list<int> slots) {
    for (int s : slots) engine.toggleSlot(s, addresses);
  }

  std::array<int, kSlotCount> addresses{1, 2, 3, 4};
  std::map<int, ScriptedDevice> devices;
  std::function<std::optional<Bytes>(const comm::Request&)> responder;
  MonitorState state;
  RecordingLine line;
  RecordingObserver observer;
  MonitorEngine engine;
};

}  // namespace velkor::monitor::testing
