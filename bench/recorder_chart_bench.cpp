// The recorder chart's drawing cost: one column per sample, a whole redraw, and a replay seek.
// Each with a canvas that only counts the calls (the cost of the chart itself) and with none.
#include <benchmark/benchmark.h>

#include "recorder/recorder_chart.h"

namespace {

using namespace velkor::recorder;

class CountingCanvas : public ChartCanvas {
 public:
  void fill(int, int, int, int, Rgb) override { ++calls; }
  void line(int, int, int, int, Rgb, int, bool) override { ++calls; }
  void text(int, int, std::string_view, Rgb) override { ++calls; }
  void shiftLeft(int, int, int, int) override { ++calls; }
  long long calls = 0;
};

// Ten slots sampling values that wander within 20.0 .. 25.0, on a form of the given height.
struct Rig {
  explicit Rig(int formHeight, bool withCanvas) {
    for (int s = 0; s < kSlotCount; ++s) slots[static_cast<std::size_t>(s)].address = 1 + s;
    chart.setGeometry(ChartGeometry::forFormHeight(formHeight));
    if (withCanvas) chart.setCanvas(&canvas);
  }
  static int valueOf(long long sample, int slot) {
    return 200 + static_cast<int>((sample * 7 + slot * 13) % 51);
  }
  // Fills the ring past its end, so that every further column scrolls.
  long long fill(long long samples) {
    for (long long n = 0; n < samples; ++n) {
      for (int s = 0; s < kSlotCount; ++s) chart.storeValue(s, valueOf(n, s), n);
      chart.storeTime(
          n, {12, static_cast<std::uint8_t>(n / 60 % 60), static_cast<std::uint8_t>(n % 60), 0});
      chart.drawNewSample(n);
    }
    return samples;
  }

  RecorderSlots slots;
  velkor::screen::ControlStates states;
  CountingCanvas canvas;
  RecorderChart chart{slots, states};
};

// One column of the steady state: ten values in range, the ring full, the image scrolling.
void BM_DrawColumn(benchmark::State& state) {
  Rig rig(600, state.range(0) != 0);
  long long n = rig.fill(2000);
  for (auto _ : state) {
    for (int s = 0; s < kSlotCount; ++s) rig.chart.storeValue(s, Rig::valueOf(n, s), n);
    rig.chart.storeTime(n, {12, 0, static_cast<std::uint8_t>(n % 60), 0});
    rig.chart.drawNewSample(n);
    ++n;
  }
  benchmark::DoNotOptimize(rig.canvas.calls);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawColumn)->ArgName("canvas")->Arg(1)->Arg(0);

// The drawing alone, the values already in the ring.
void BM_DrawNewSampleOnly(benchmark::State& state) {
  Rig rig(600, state.range(0) != 0);
  long long n = rig.fill(2000);
  for (auto _ : state) rig.chart.drawNewSample(n++);
  benchmark::DoNotOptimize(rig.canvas.calls);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawNewSampleOnly)->ArgName("canvas")->Arg(1)->Arg(0);

// A repaint: the whole ring again (720 columns at a form height of 600, 1800 at 1500).
void BM_Redraw(benchmark::State& state) {
  const int formHeight = static_cast<int>(state.range(0));
  Rig rig(formHeight, state.range(1) != 0);
  const long long newest = rig.fill(4000) - 1;
  for (auto _ : state) rig.chart.redraw(newest);
  benchmark::DoNotOptimize(rig.canvas.calls);
  state.counters["columns"] = rig.chart.geometry().columns;
}
BENCHMARK(BM_Redraw)
    ->ArgNames({"height", "canvas"})
    ->Args({600, 1})
    ->Args({600, 0})
    ->Args({1500, 1})
    ->Args({1500, 0})
    ->Unit(benchmark::kMicrosecond);

// A seek to the end of a loaded window of 4096 samples: copy and draw the last N of them.
void BM_Seek(benchmark::State& state) {
  const int formHeight = static_cast<int>(state.range(0));
  Rig rig(formHeight, state.range(1) != 0);
  ReplayStore store;
  store.total = ReplayStore::kWindowSamples;
  store.windowEnd = store.total;
  for (long long k = 0; k < store.total; ++k) {
    std::array<int, kSlotCount> values{};
    for (int s = 0; s < kSlotCount; ++s) values[static_cast<std::size_t>(s)] = Rig::valueOf(k, s);
    store.values.push_back(values);
    store.times.push_back(
        {12, static_cast<std::uint8_t>(k / 60 % 60), static_cast<std::uint8_t>(k % 60), 0});
  }
  for (auto _ : state) {
    for (auto& slot : rig.slots) slot.failedAt = -1;
    rig.chart.seek(store, store.total);
  }
  benchmark::DoNotOptimize(rig.canvas.calls);
  state.counters["columns"] = rig.chart.geometry().columns;
}
BENCHMARK(BM_Seek)
    ->ArgNames({"height", "canvas"})
    ->Args({600, 1})
    ->Args({600, 0})
    ->Args({1500, 1})
    ->Args({1500, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
