// The monitor's PV trend drawn into the window's image at the design height: the one-second
// step (one segment, and the one-pixel scroll once the plot is full) and a whole redraw.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "monitor/slot_display.h"
#include "monitor/trend.h"
#include "screen/qt/canvas_view.h"

namespace {

using namespace velkor;

struct Rig {
  Rig() {
    monitor::ResetMonitor(state);
    state.Slots[0].Connected = true;
    state.ConnectedCount = 1;
    state.SelectedSlot = 0;
    trend.setDisplayHeight(monitor::kDesignHeight);
    const monitor::TrendGeometry& g = trend.geometry();
    view.setImageSize(g.graphWidth, g.graphHeight);
    trend.setCanvas(&view);
    trend.showRecord();
  }
  // A process wandering within 24.0 .. 26.0.
  void second(long long n) {
    state.Slots[0].PvRaw = 240 + static_cast<int>((n * 7) % 21);
    trend.sample();
  }

  monitor::MonitorState state;
  ui::CanvasView view;
  monitor::Trend trend{state};
};

void BM_TrendStep(benchmark::State& state) {
  Rig rig;
  long long n = 0;
  // Before the plot is full the step draws a segment; after, it scrolls the plot as well.
  const long long before = state.range(0) != 0 ? 2000 : 0;
  for (; n < before; ++n) rig.second(n);
  for (auto _ : state) {
    if (before == 0 && n >= 700) {
      state.PauseTiming();
      rig.trend.clearSlot(0);
      n = 0;
      state.ResumeTiming();
    }
    rig.second(n++);
  }
}
BENCHMARK(BM_TrendStep)->ArgName("scrolling")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TrendRedraw(benchmark::State& state) {
  Rig rig;
  for (long long n = 0; n < 2000; ++n) rig.second(n);
  for (auto _ : state) rig.trend.drawTrend();
}
BENCHMARK(BM_TrendRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
