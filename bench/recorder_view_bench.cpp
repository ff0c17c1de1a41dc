// The recorder chart drawn into the window's real image: one column per sample at the design
// height and on a 1080-pixel screen, and a whole redraw.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "recorder/recorder_chart.h"
#include "screen/qt/canvas_view.h"

namespace {

using namespace velkor::recorder;

struct Rig {
  explicit Rig(int formHeight) {
    for (int s = 0; s < kSlotCount; ++s) recorderSlots[static_cast<std::size_t>(s)].address = 1 + s;
    const ChartGeometry geometry = ChartGeometry::forFormHeight(formHeight);
    view.setImageSize(geometry.imageWidth, geometry.imageHeight);
    chart.setGeometry(geometry);
    chart.setCanvas(&view);
  }
  static int valueOf(long long sample, int slot) {
    return 200 + static_cast<int>((sample * 7 + slot * 13) % 51);
  }
  void column(long long n) {
    for (int s = 0; s < kSlotCount; ++s) chart.storeValue(s, valueOf(n, s), n);
    chart.storeTime(
        n, {12, static_cast<std::uint8_t>(n / 60 % 60), static_cast<std::uint8_t>(n % 60), 0});
    chart.drawNewSample(n);
  }

  RecorderSlots recorderSlots;
  velkor::screen::ControlStates states;
  velkor::ui::CanvasView view;
  RecorderChart chart{recorderSlots, states};
};

// Steady state: the ring full, each column scrolls the image by a pixel.
void BM_ViewColumn(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  long long n = 0;
  for (; n < 2000; ++n) rig.column(n);
  for (auto _ : state) rig.column(n++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ViewColumn)->ArgName("formHeight")->Arg(600)->Arg(1080)->Unit(benchmark::kMicrosecond);

void BM_ViewRedraw(benchmark::State& state) {
  Rig rig(static_cast<int>(state.range(0)));
  long long n = 0;
  for (; n < 2000; ++n) rig.column(n);
  for (auto _ : state) rig.chart.redraw(n - 1);
}
BENCHMARK(BM_ViewRedraw)->ArgName("formHeight")->Arg(600)->Arg(1080)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
