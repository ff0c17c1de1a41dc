// The PV trend: the per-slot history, its scale and the drawing of the selected slot, on a canvas
// that records what is drawn.
#include "monitor/trend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor::monitor {
namespace {

struct Drawn {
  std::string what;  // fill, line, dotted, text, shift
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string text;
};

class RecordingCanvas : public screen::Canvas {
 public:
  void fill(int x0, int y0, int x1, int y1, screen::Rgb) override {
    calls.push_back({"fill", x0, y0, x1, y1, {}});
  }
  void line(int x0, int y0, int x1, int y1, screen::Rgb, int, bool dotted) override {
    calls.push_back({dotted ? "dotted" : "line", x0, y0, x1, y1, {}});
  }
  void text(int x, int y, std::string_view text, screen::Rgb) override {
    calls.push_back({"text", x, y, 0, 0, std::string(text)});
  }
  void shiftLeft(int x0, int y0, int x1, int y1) override {
    calls.push_back({"shift", x0, y0, x1, y1, {}});
  }
  int count(const std::string& what) const {
    int n = 0;
    for (const Drawn& d : calls) n += d.what == what;
    return n;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Drawn& d : calls)
      if (d.what == "text") out.push_back(d.text);
    return out;
  }
  std::vector<Drawn> calls;
};

// Slot 0 connected and selected at the design height (658: a plot of 720 columns).
struct TrendTest : ::testing::Test {
  TrendTest() {
    ResetMonitor(state);
    state.Slots[0].Connected = true;
    state.ConnectedCount = 1;
    state.SelectedSlot = 0;
    trend.setCanvas(&canvas);
    trend.setDisplayHeight(658);
  }
  // Seconds pass with the slot reading word.
  void run(int seconds, int word) {
    state.Slots[0].PvRaw = word;
    for (int i = 0; i < seconds; ++i) ASSERT_TRUE(trend.sample());
  }

  MonitorState state;
  RecordingCanvas canvas;
  Trend trend{state};
};

TEST(TrendGeometry, FollowsTheDisplayHeightAndKeepsThePlotWithinTheHistory) {
  const struct {
    int height, graphWidth, graphHeight, plotLeft, plotRight, plotBase, plotWidth;
  } cases[] = {
      {658, 785, 250, 35, 755, 225, 720},
      {1080, 1288, 410, 57, 1239, 369, 1182},
      {1826, 2178, 693, 97, 2095, 624, 1998},
      // Taller: the plot stops at 1999 columns, one less than the history holds.
      {2160, 2576, 820, 114, 2113, 738, 1999},
      // Tiny: still one column and a drawable row.
      {1, 1, 1, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const TrendGeometry g = TrendGeometry::forDisplayHeight(c.height);
    EXPECT_EQ(g.graphWidth, c.graphWidth) << c.height;
    EXPECT_EQ(g.graphHeight, c.graphHeight) << c.height;
    EXPECT_EQ(g.plotLeft, c.plotLeft) << c.height;
    EXPECT_EQ(g.plotRight, c.plotRight) << c.height;
    EXPECT_EQ(g.plotBase, c.plotBase) << c.height;
    EXPECT_EQ(g.plotWidth, c.plotWidth) << c.height;
  }
}

TEST_F(TrendTest, AConstantPvLiesAtMidHeightWithScaleTen) {
  run(30, 250);
  trend.showRecord();
  EXPECT_FALSE(trend.divideMode());
  EXPECT_EQ(trend.scale(), 10);
  // Offset 250 - 112 / 10 = 239: row 226 - 11 x 10.
  EXPECT_EQ(trend.offset(), 239);
  EXPECT_EQ(trend.map(250), 116);
  // Samples 1..29 run from column 36 to 64 along row 116: 28 steps of one column.
  int points = 0;
  for (const Drawn& d : canvas.calls) {
    if (d.what == "line" && d.x1 - d.x0 == 1 && d.y0 == 116 && d.y1 == 116) ++points;
  }
  EXPECT_EQ(points, 28);
  // Grid every 1.0 from 24.0 up, labelled at x 3.
  const std::vector<std::string> labels = canvas.texts();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), "24.0");
}

TEST_F(TrendTest, ValueLabelsComeWithTheMinuteMarks) {
  // Grid labels stand left of the axis (x 3); value labels beside their minute mark.
  auto valueLabels = [&] {
    std::vector<Drawn> found;
    for (const Drawn& d : canvas.calls)
      if (d.what == "text" && d.x0 != 3) found.push_back(d);
    return found;
  };
  run(40, 250);
  trend.showRecord();
  EXPECT_EQ(canvas.count("dotted"), 0);
  EXPECT_TRUE(valueLabels().empty());

  run(30, 250);  // sample 60 of the run brings the first minute mark, at column 35 + 60
  ASSERT_EQ(canvas.count("dotted"), 1);
  ASSERT_EQ(valueLabels().size(), 1u);
  EXPECT_EQ(valueLabels()[0].text, " 25.0");
  EXPECT_EQ(valueLabels()[0].x0, 62);

  // A full redraw puts the same mark in the same column.
  canvas.calls.clear();
  trend.drawTrend();
  ASSERT_EQ(canvas.count("dotted"), 1);
  ASSERT_EQ(valueLabels().size(), 1u);
  EXPECT_EQ(valueLabels()[0].text, "25.0");
  EXPECT_EQ(valueLabels()[0].x0, 62);
}

TEST_F(TrendTest, AfterAFullPlotTheGraphScrollsAndKeepsItsMinuteMarks) {
  trend.showRecord();
  run(720, 250);
  EXPECT_EQ(canvas.count("shift"), 0);
  EXPECT_FALSE(trend.history(0).Wrapped);
  canvas.calls.clear();
  run(180, 250);
  EXPECT_TRUE(trend.history(0).Wrapped);
  EXPECT_EQ(canvas.count("shift"), 180);
  EXPECT_EQ(canvas.count("dotted"), 3);  // seconds 720, 780 and 840
  for (const Drawn& d : canvas.calls) {
    if (d.what == "shift") {
      EXPECT_EQ(d.x0, 37);
      EXPECT_EQ(d.x1, 759);
    }
  }
  // A full redraw now: the ring from the oldest kept, its minute marks still 60 columns apart.
  canvas.calls.clear();
  trend.drawTrend();
  std::vector<int> marks;
  for (const Drawn& d : canvas.calls)
    if (d.what == "dotted") marks.push_back(d.x0);
  ASSERT_GE(marks.size(), 2u);
  for (std::size_t i = 1; i < marks.size(); ++i) EXPECT_EQ(marks[i] - marks[i - 1], 60);
}

TEST_F(TrendTest, AStepFarOutsideTheBandRedrawsAtOnceWithANewScale) {
  trend.showRecord();
  run(10, 250);
  EXPECT_EQ(trend.scale(), 10);
  canvas.calls.clear();
  run(1, 900);
  EXPECT_EQ(canvas.count("fill"), 1);
  // 65.0 of range over 195 rows: 4 tenths a row.
  EXPECT_TRUE(trend.divideMode());
  EXPECT_EQ(trend.scale(), 4);
}

TEST_F(TrendTest, ANegativePvIsDrawnAtItsSignedValue) {
  run(70, 0xFFFB);  // -0.5
  trend.showRecord();
  EXPECT_EQ(trend.history(0).TrendMax, -5);
  EXPECT_EQ(trend.scale(), 10);
  // Mid-height, as any constant value.
  EXPECT_EQ(trend.map(-5), 116);
  bool labelled = false;
  for (const std::string& text : canvas.texts()) labelled |= text == "-0.5";
  EXPECT_TRUE(labelled);
}

TEST_F(TrendTest, SensorCodesRepeatTheLastReading) {
  run(5, 300);
  state.Slots[0].PvStatus = 3;
  run(5, 0x7FFF);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(trend.history(0).History[i], 300) << i;
  EXPECT_EQ(trend.history(0).TrendMax, 300);

  // A slot that never had a reading keeps no history until it has one.
  state.Slots[1].Connected = true;
  state.Slots[1].PvStatus = 3;
  ASSERT_TRUE(trend.sample());
  EXPECT_EQ(trend.history(1).WriteIndex, 0);
}

TEST_F(TrendTest, AnAddressChangeOfTheShownSlotRedrawsItInFull) {
  trend.showRecord();
  run(20, 250);
  canvas.calls.clear();
  trend.clearSlot(0);
  run(2, 250);
  EXPECT_EQ(canvas.count("fill"), 1);
  EXPECT_EQ(trend.history(0).WriteIndex, 2);
}

TEST_F(TrendTest, NothingConnectedStopsTheClock) {
  state.Slots[0].Connected = false;
  state.ConnectedCount = 0;
  EXPECT_FALSE(trend.sample());
}

TEST_F(TrendTest, ATinyWindowStillEndsItsDrawing) {
  trend.setDisplayHeight(1);
  trend.showRecord();
  run(5, 250);
  run(5, 30000);
  EXPECT_GE(trend.scale(), 1);
}

TEST_F(TrendTest, AWideRangeIsDrawnInDivideMode) {
  trend.showRecord();
  run(10, 0);
  run(10, 3000);
  trend.drawTrend();
  // 300.0 of range over 195 rows: 16 tenths a row.
  EXPECT_TRUE(trend.divideMode());
  EXPECT_EQ(trend.scale(), 16);
}

}  // namespace
}  // namespace velkor::monitor
