// The recorder's reply path on a simulated line: its link's byte handling and end-of-reply rules,
// the reply check of every slot's process-value read, give-ups and the records of each cycle.
//
// Input: a setup byte (bit 0 RTU, bits 1..3 baud), the sample period, ten addresses (0 leaves a
// slot out); then operations, each a byte and its operands. Every request is answered from the
// input (fuzz_peer.h); once it is used up, only silence.
#include <array>

#include "comm/line_settings.h"
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "fuzz_peer.h"
#include "recorder/record_file.h"
#include "recorder/sampling_engine.h"
#include "recorder/time_of_day.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"
#include "support/virtual_repeating_timer.h"

namespace {

using namespace velkor;
using fuzz::check;

constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400};
constexpr int kMaxOperations = 400;
constexpr int kMaxEvents = 20'000;

bool isSlot(int slot) {
  return slot >= 0 && slot < recorder::kSlotCount;
}

// A value the record can hold: a signed 16-bit number, or the marker of a slot given up.
bool isRecordValue(int value) {
  return (value >= -32768 && value <= 32767) || value == recorder::kErrorMarker;
}

class Observer : public recorder::SamplingObserver {
 public:
  void valueStored(int slot, int value, long long) override {
    check(isSlot(slot), "a value for a slot");
    check(value >= -32768 && value <= 32767, "a value of 16 bits");
  }
  void errorMessage(std::string_view text) override { check(!text.empty(), "an error text"); }
  void slotGivenUp(int slot) override { check(isSlot(slot), "a slot given up"); }
  void cycleEnded(const recorder::SampleRecord& record, const recorder::TimeBytes&, long long,
                  bool& clearRecord) override {
    check(record.back() == recorder::kEndMark, "a record ends with its mark");
    for (int s = 0; s < recorder::kSlotCount; ++s) {
      check(isRecordValue(recorder::valueOf(record, s)), "a record's values");
    }
    // The CSV writer's line of the record must be whole: ten values and the time.
    const std::string line = recorder::csvSampleLine(record, {23, 59, 59, 999});
    check(line.size() >= 2 && line.ends_with("\r\n"), "a CSV line ends with CR LF");
    clearRecord = true;
  }
  void slotSkipped(int slot) override { check(isSlot(slot), "a skipped slot"); }
  void sampleCounted(long long count) override { check(count > 0, "a positive sample count"); }
  void recordingStopped(recorder::StopCause, std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput in(data, size);
  const std::uint8_t setup = in.u8();
  const comm::Framing framing = (setup & 1) ? comm::Framing::Rtu : comm::Framing::Ascii;
  const int period = in.u8() % 4;

  comm::VirtualClock clock;
  fuzz::FuzzPeer peer(in, framing);
  comm::SimulatedSerialPort port(clock, &peer);
  comm::VirtualRepeatingTimer timer(clock);
  recorder::ClockTimeOfDay time(clock);
  recorder::RecorderSlots slots{};
  Observer observer;
  recorder::SamplingEngine engine(port, clock, timer, time, slots, observer);
  timer.setHandler([&engine] { engine.sampleTick(); });

  for (auto& slot : slots) {
    const std::uint8_t a = in.u8();
    slot.address = a == 0 ? 0 : static_cast<std::uint8_t>(1 + (a - 1) % 247);
  }
  recorder::SamplingEngine::Line line;
  line.settings.device = "/dev/fuzz";
  line.settings.baudRate = kBauds[(setup >> 1) % 5];
  line.framing = framing;
  engine.start(line, period);

  int events = 0;
  auto runToNextRequest = [&] {
    const std::size_t sent = port.written().size();
    while (port.written().size() == sent && events < kMaxEvents &&
           clock.runNext(clock.nowMs() + 60'000)) {
      ++events;
    }
  };
  for (int op = 0; op < kMaxOperations && !in.empty() && events < kMaxEvents; ++op) {
    switch (in.u8() % 8) {
      case 6:
        port.vanish();
        break;
      case 7:
        // Stop and start again, as the window's Start button does.
        engine.stop();
        engine.start(line, period);
        break;
      default:
        runToNextRequest();
        break;
    }
    check(isSlot(engine.currentSlot()) || engine.currentSlot() == recorder::kSlotCount,
          "the current slot");
  }
  while (events < kMaxEvents && clock.runNext(clock.nowMs() + 60'000)) ++events;
  engine.stop();
  return 0;
}
