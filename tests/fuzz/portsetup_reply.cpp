// The port setup dialog's reply path on a simulated line: its link's text of each reply, the
// search's probe check over the passes its presets leave open, and the protocol change's echo
// check and confirming read.
//
// Input: a byte choosing the search (even) or the change (odd) and its settings; then operations,
// each a byte. Every request is answered from the input (fuzz_peer.h), in the framing it came in;
// once the input is used up, only silence.
#include <string>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_peer.h"
#include "portsetup/device_search.h"
#include "portsetup/protocol_change.h"
#include "portsetup/search_plan.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"

namespace {

using namespace velkor;
using fuzz::check;

constexpr int kMaxOperations = 400;
constexpr int kMaxEvents = 20'000;

int addressFrom(fuzz::FuzzInput& in) {
  return 1 + in.u8() % 247;
}

class SearchWatch : public portsetup::SearchObserver {
 public:
  explicit SearchWatch(portsetup::AddressRange range) : m_range(range) {}
  void found(int row, const portsetup::Find& find) override {
    check(row >= 1 && row <= portsetup::kMaxFinds, "a find's row in the list");
    check(find.address >= m_range.first && find.address <= m_range.last, "a find's address");
    check(find.comboIndex >= 0 && find.comboIndex < portsetup::kComboEnd, "a find's settings");
  }
  void ended(portsetup::SearchEnd, std::string_view) override { ++ends; }
  int ends = 0;

 private:
  portsetup::AddressRange m_range;
};

class ChangeWatch : public portsetup::ChangeObserver {
 public:
  void ended(portsetup::ChangeEnd, std::string_view text, int presentAddress,
             const portsetup::DeviceLine&, bool) override {
    check(!text.empty(), "a change ends with a text");
    check(presentAddress >= 1 && presentAddress <= 247, "the controller's address");
    ++ends;
  }
  int ends = 0;
};

void runSearch(fuzz::FuzzInput& in) {
  portsetup::SearchPresets presets;
  presets.AddrPreSet = in.u8() % 17;
  presets.BaudPreSet = in.u8() % 6;
  presets.LengthPreSet = in.u8() % 3;
  presets.ParityPreSet = in.u8() % 4;
  presets.StopPreSet = in.u8() % 3;
  presets.ProtocolPreSet = in.u8() % 3;
  portsetup::applyPresetRules(presets);

  comm::VirtualClock clock;
  fuzz::FuzzPeer peer(in);
  comm::SimulatedSerialPort port(clock, &peer);
  SearchWatch watch(portsetup::addressRange(presets.AddrPreSet));
  portsetup::DeviceSearch search(port, clock, watch);
  comm::LineSettings line;
  line.device = "/dev/fuzz";
  line.comNumber = 1;
  std::string error;
  check(search.start(presets, line, error), "the search starts");

  int events = 0;
  for (int op = 0; op < kMaxOperations && !in.empty() && events < kMaxEvents; ++op) {
    const std::uint8_t code = in.u8();
    if (code == 0xFF) {
      search.abort();
    } else if (code == 0xFE) {
      port.vanish();
    } else {
      const std::size_t sent = port.written().size();
      while (port.written().size() == sent && events < kMaxEvents &&
             clock.runNext(clock.nowMs() + 60'000)) {
        ++events;
      }
    }
    check(search.finds().size() <= static_cast<std::size_t>(portsetup::kMaxFinds),
          "at most a list of finds");
  }
  // Silence from here on would only walk the rest of the passes: the user aborts instead.
  search.abort();
  check(!search.searching(), "an abort ends the search");
  check(watch.ends == 1, "a search ends once");
}

void runChange(fuzz::FuzzInput& in) {
  portsetup::ChangePlan plan;
  plan.port.device = "/dev/fuzz";
  plan.port.comNumber = 1;
  plan.presentAddress = addressFrom(in);
  plan.present = portsetup::decodeCombo(in.u8() % portsetup::kComboEnd);
  plan.newAddress = addressFrom(in);
  plan.wanted = portsetup::decodeCombo(in.u8() % portsetup::kComboEnd);
  plan.synchronize = in.flag();

  comm::VirtualClock clock;
  fuzz::FuzzPeer peer(in);
  comm::SimulatedSerialPort port(clock, &peer);
  ChangeWatch watch;
  portsetup::ProtocolChange change(port, clock, watch);
  change.start(plan);
  int events = 0;
  for (int op = 0; op < kMaxOperations && !in.empty() && events < kMaxEvents; ++op) {
    if (in.u8() == 0xFE) {
      port.vanish();
      continue;
    }
    const std::size_t sent = port.written().size();
    while (port.written().size() == sent && events < kMaxEvents &&
           clock.runNext(clock.nowMs() + 60'000)) {
      ++events;
    }
  }
  while (events < kMaxEvents && clock.runNext(clock.nowMs() + 60'000)) ++events;
  // Every change ends, and only once: the longest waits only 18 ticks for each of its writes.
  check(!change.running(), "a change ends");
  check(watch.ends == 1, "a change ends once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  if (in.u8() & 1) {
    runChange(in);
  } else {
    runSearch(in);
  }
  return 0;
}
