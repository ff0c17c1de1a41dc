// Recording files (.rec and .csv, one target each: VELKOR_FUZZ_EXTENSION) as replay reads them:
// the load, the windows read again as replay leaves the one it holds, also from a file that is
// shorter than when it was loaded, and the recorder window's replay of it onto a chart: played,
// sought by the position box and the track bar.
//
// Input: the file's bytes.
#include <string>

#include "fuzz_check.h"
#include "recorder/record_file.h"
#include "recorder/recorder_screen.h"
#include "recorder/recording_loader.h"
#include "support/scripted_dialogs.h"
#include "support/simulated_serial_port.h"
#include "support/virtual_clock.h"
#include "support/virtual_repeating_timer.h"
#include "temp_file.h"

namespace {

using namespace velkor;
using fuzz::check;
using recorder::ReplayStore;

constexpr int kMaxEvents = 3'000;

// The window's image without pixels: the drawing code runs, nothing is kept.
class NoCanvas : public screen::Canvas {
 public:
  void fill(int, int, int, int, screen::Rgb) override {}
  void line(int, int, int, int, screen::Rgb, int, bool) override {}
  void text(int, int, std::string_view, screen::Rgb) override {}
  void shiftLeft(int, int, int, int) override {}
};

void checkWindow(const ReplayStore& store) {
  const long long held = store.windowEnd - store.windowStart;
  check(store.windowStart >= 0 && held >= 0 && store.windowEnd <= store.total,
        "a window within the file");
  check(store.values.size() == static_cast<std::size_t>(held) &&
            store.times.size() == static_cast<std::size_t>(held),
        "a window holds its samples");
  for (long long p = store.windowStart; p < store.windowEnd; ++p) {
    for (int s = 0; s < recorder::kSlotCount; ++s) {
      const int value = store.value(p, s);
      check((value >= -32768 && value <= 32767) || value == recorder::kErrorMarker,
            "a value a record can hold");
    }
    check(!recorder::timeLabel(store.time(p)).empty(), "a time label");
  }
}

void readWindows(const std::string& path, const recorder::LoadedRecording& loaded) {
  ReplayStore store = loaded.store;
  const long long total = store.total;
  for (const long long start : {0LL, total / 2, total - 1, total, -1LL}) {
    if (recorder::readWindow(path, start, store)) {
      check(store.windowStart == start, "the window starts where asked");
    }
    checkWindow(store);
  }
  // The file lost its end since it was loaded: a window past what is left is refused.
  ReplayStore claimed = loaded.store;
  claimed.total = total + ReplayStore::kWindowSamples;
  check(!recorder::readWindow(path, total, claimed), "no window past the end of the file");
  checkWindow(loaded.store);
}

void replay(const std::string& path, long long total) {
  comm::VirtualClock clock;
  comm::SimulatedSerialPort port(clock);
  comm::VirtualRepeatingTimer timer(clock);
  recorder::ClockTimeOfDay time(clock);
  testing::ScriptedDialogs dialogs;
  comm::PortOwner owner = comm::PortOwner::None;
  recorder::RecorderScreen::Parts parts;
  parts.port = &port;
  parts.clock = &clock;
  parts.timer = &timer;
  parts.time = &time;
  parts.dialogs = &dialogs;
  parts.ownerWord = &owner;
  parts.line = [] { return recorder::SamplingEngine::Line{}; };
  NoCanvas canvas;
  recorder::RecorderScreen screen(parts);
  screen.chart().setCanvas(&canvas);
  screen.opened(600);
  dialogs.file = path;
  screen.replayPressed(true);
  if (!screen.replayLoaded()) return;

  int events = 0;
  auto run = [&](int n) {
    for (int i = 0; i < n && events < kMaxEvents && clock.runNext(clock.nowMs() + 10'000); ++i)
      ++events;
  };
  screen.playPressed();
  run(300);
  screen.pausePressed();
  for (const std::string& text : {std::to_string(total / 2), std::to_string(total),
                                  std::string("-1"), std::string(" 12x"), std::string()}) {
    screen.positionKeyReleased(text, true);
    check(screen.position() >= 0 && screen.position() <= total, "a position within the file");
  }
  screen.trackBarMoved(static_cast<int>(total > 0 ? total - 1 : 0));
  run(5);
  screen.playPressed();
  run(300);
  screen.stopPressed();
  screen.replayPressed(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzz::scratch().write(std::string("recording") + VELKOR_FUZZ_EXTENSION, {data, size});
  const auto loaded = recorder::loadRecording(path);
  if (!loaded) return 0;
  check(loaded->store.total >= 0, "a sample count");
  checkWindow(loaded->store);
  // A CSV file is held whole: replay never reads it again.
  if (loaded->format == recorder::RecordFormat::Binary) readWindows(path, *loaded);
  replay(path, loaded->store.total);
  return 0;
}
