// The recorder's chart: its geometry, ring and extremes, scale, drawing and replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/recorder_chart.h"

namespace velkor::recorder {
namespace {

// What the chart asked of its image, in order.
struct Call {
  // One kind for each of the four ChartCanvas methods; the fields a kind does not use stay at
  // their zero or empty defaults, so the filters below can compare them without checking the kind
  // first.
  enum Kind { Fill, Line, Text, Shift } kind;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Rgb colour = 0;
  int width = 0;
  bool dotted = false;
  std::string text;
};

// Records every drawing request in call order instead of painting, so a test can check the exact
// coordinates, colours and texts the chart produced; the helpers below only filter the list and
// keep its order.
class RecordingCanvas : public ChartCanvas {
 public:
  void fill(int x0, int y0, int x1, int y1, Rgb colour) override {
    calls.push_back({Call::Fill, x0, y0, x1, y1, colour, 0, false, {}});
  }
  void line(int x0, int y0, int x1, int y1, Rgb colour, int width, bool dotted) override {
    calls.push_back({Call::Line, x0, y0, x1, y1, colour, width, dotted, {}});
  }
  // A text call keeps its position in x0 and y0 and copies the view into a std::string, because
  // the view need not outlive the call.
  void text(int x, int y, std::string_view text, Rgb colour) override {
    calls.push_back({Call::Text, x, y, 0, 0, colour, 0, false, std::string(text)});
  }
  // A shift carries only its rectangle; colour, width and dotted keep their defaults.
  void shiftLeft(int x0, int y0, int x1, int y1) override {
    calls.push_back({Call::Shift, x0, y0, x1, y1, 0, 0, false, {}});
  }

  // Every other filter builds on this one, so each keeps the order in which the chart drew.
  std::vector<Call> of(Call::Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // The 2-pixel lines of one slot's colour.
  std::vector<Call> slotLines(Rgb colour) const {
    std::vector<Call> out;
    // Width 2 sets the slot traces apart from the 1-pixel axes, grid lines and minute marks.
    for (const Call& c : of(Call::Line))
      if (c.width == 2 && c.colour == colour) out.push_back(c);
    return out;
  }
  // The minute marks are the dotted lines these tests look for.
  std::vector<Call> dotted() const {
    std::vector<Call> out;
    for (const Call& c : of(Call::Line))
      if (c.dotted) out.push_back(c);
    return out;
  }
  // Solid 1-pixel lines that run from the plot's left edge: the grid.
  std::vector<Call> gridLines() const {
    std::vector<Call> out;
    for (const Call& c : of(Call::Line))
      if (c.width == 1 && !c.dotted && c.y0 == c.y1 && c.x0 == 35) out.push_back(c);
    return out;
  }
  // Only the strings are kept, without positions or colours.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Call& c : of(Call::Text)) out.push_back(c.text);
    return out;
  }
  // Clearing between steps lets each following assertion see only what the next samples drew.
  void reset() { calls.clear(); }

  std::vector<Call> calls;
};

// The pens of the first two slots, as the colour test below confirms against slotColour.
constexpr Rgb kOlive = 0x808000;  // slot 0
constexpr Rgb kNavy = 0x000080;   // slot 1
// The two axis colours: white on background choices 0 to 7, black on 8 to 15.
constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;

// A chart at a form height of 600 (720 columns) with slot 0 at address 1 and slot 1 at 2.
class ChartTest : public ::testing::Test {
 protected:
  // A nonzero address makes a slot drawable; address 0 stops its drawing, as the hidden-slot test
  // shows. Height 600 gives plotLeft 35, plotRight 755, plotTop 5, plotBottom 345 and 720 ring
  // columns.
  ChartTest() {
    slots[0].address = 1;
    slots[1].address = 2;
    chart.setGeometry(ChartGeometry::forFormHeight(600));
    chart.setCanvas(&canvas);
  }

  // One live cycle: the values of slots 0 and 1, the time, and the drawing.
  void sample(long long n, int v0, int v1, TimeBytes time = {10, 0, 0, 0}) {
    // The values and time of sample n go into the ring before drawNewSample renders that sample
    // from them.
    chart.storeValue(0, v0, n);
    chart.storeValue(1, v1, n);
    chart.storeTime(n, time);
    chart.drawNewSample(n);
  }

  // A box that was never written reads "(unset)", which no expected text matches, so a missing
  // write fails the comparison instead of passing as empty.
  std::string text(const char* name) const { return states.get(name).text.valueOr("(unset)"); }

  RecorderSlots slots;
  // The boxes the chart writes into, such as MaxScale, MinScale, PV0, ErrMess and DisplayMd.
  screen::ControlStates states;
  RecordingCanvas canvas;
  // Members are built in declaration order, so slots and states already exist when the chart is
  // constructed from them.
  RecorderChart chart{slots, states};
};

// A loaded recording of slot 0 only: sample k holds the value valueOf(k) and the time 1:2:(k%60).
ReplayStore storeOf(long long total, int (*valueOf)(long long)) {
  // total and windowEnd both equal the sample count, and windowStart keeps its default, so every
  // position from 0 up to total - 1 is held.
  ReplayStore store;
  store.total = total;
  store.windowEnd = total;
  for (long long k = 0; k < total; ++k) {
    // Value-initialised, so every slot other than 0 holds zero.
    std::array<int, kSlotCount> values{};
    values[0] = valueOf(k);
    store.values.push_back(values);
    // Seconds wrap every 60 samples: sample 1199 carries 1:2:59, which the seek test reads back
    // from ErrMess.
    store.times.push_back({1, 2, static_cast<std::uint8_t>(k % 60), 0});
  }
  return store;
}

// In each scaled row plotRight - plotLeft equals the column count (755 - 35 = 720), and the column
// count is 1.2 times the form height: 600 gives 720, 1080 gives 1296 and 1500 gives 1800.
TEST(ChartGeometry, ScaledFromTheFormHeight) {
  struct Case {
    int formHeight;
    int left, right, top, bottom, width, height, columns;
  };
  const Case cases[] = {
      {600, 35, 755, 5, 345, 795, 365, 720},
      {1080, 63, 1359, 9, 621, 1431, 657, 1296},
      {1500, 87, 1887, 12, 862, 1987, 912, 1800},
      // Taller forms are laid out as 1500: the ring has 1800 columns.
      {1501, 87, 1887, 12, 862, 1987, 912, 1800},
      {2160, 87, 1887, 12, 862, 1987, 912, 1800},
      {1, 0, 1, 0, 0, 1, 0, 1},
      // Nothing to scale by: still one column.
      {0, 0, 1, 0, 0, 0, 0, 1},
      {-300, 0, 1, 0, 0, 0, 0, 1},
  };
  // The form height is streamed into each failure so the row at fault can be identified.
  for (const Case& c : cases) {
    const ChartGeometry g = ChartGeometry::forFormHeight(c.formHeight);
    EXPECT_EQ(g.plotLeft, c.left) << c.formHeight;
    EXPECT_EQ(g.plotRight, c.right) << c.formHeight;
    EXPECT_EQ(g.plotTop, c.top) << c.formHeight;
    EXPECT_EQ(g.plotBottom, c.bottom) << c.formHeight;
    EXPECT_EQ(g.imageWidth, c.width) << c.formHeight;
    EXPECT_EQ(g.imageHeight, c.height) << c.formHeight;
    EXPECT_EQ(g.columns, c.columns) << c.formHeight;
  }
}

TEST(ChartColours, SlotPensAndBackgrounds) {
  // One pen for each of the kSlotCount slots, indexed by slot number.
  const Rgb pens[] = {0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                      0x0000FF, 0x800000, 0x008000, 0xA0A0A4, 0xA6CAF0};
  for (int s = 0; s < kSlotCount; ++s) EXPECT_EQ(slotColour(s), pens[s]) << s;

  // The sixteen background choices, in index order.
  const Rgb backgrounds[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                             0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                             0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  RecorderSlots slots;
  screen::ControlStates states;
  RecorderChart chart(slots, states);
  // A new chart starts on white with black axes before any choice is made.
  EXPECT_EQ(chart.background(), kWhite);
  EXPECT_EQ(chart.axisColour(), kBlack);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(backgroundChoice(i), backgrounds[i]) << i;
    chart.setBackground(i);
    EXPECT_EQ(chart.background(), backgrounds[i]) << i;
    // Dark backgrounds (indexes 0 to 7) get white axes; light ones (8 to 15) get black.
    EXPECT_EQ(chart.axisColour(), i < 8 ? kWhite : kBlack) << i;
  }
  // Indexes 16 and -1 are outside the table and leave choice 3 in place, so both its colour and
  // its white axes remain.
  chart.setBackground(3);
  chart.setBackground(16);
  chart.setBackground(-1);
  EXPECT_EQ(chart.background(), 0x808000u);
  EXPECT_EQ(chart.axisColour(), kWhite);
}

// Clearing makes exactly three calls: a fill of the whole 795 by 365 image, the time axis one row
// below plotBottom (y 346) running from x 15 to 780, and the value axis one column left of
// plotLeft (x 34) running from y 7 to 360.
TEST_F(ChartTest, ClearFillsTheImageAndDrawsBothAxes) {
  chart.setBackground(4);  // navy: white axes
  chart.clear();
  ASSERT_EQ(canvas.calls.size(), 3u);
  const Call& fill = canvas.calls[0];
  EXPECT_EQ(fill.kind, Call::Fill);
  EXPECT_EQ(std::vector<int>({fill.x0, fill.y0, fill.x1, fill.y1}),
            std::vector<int>({0, 0, 795, 365}));
  EXPECT_EQ(fill.colour, 0x000080u);
  const Call& time = canvas.calls[1];
  EXPECT_EQ(std::vector<int>({time.x0, time.y0, time.x1, time.y1, time.width}),
            std::vector<int>({15, 346, 780, 346, 1}));
  EXPECT_EQ(time.colour, kWhite);
  const Call& value = canvas.calls[2];
  EXPECT_EQ(std::vector<int>({value.x0, value.y0, value.x1, value.y1, value.width}),
            std::vector<int>({34, 7, 34, 360, 1}));
  EXPECT_EQ(value.colour, kWhite);
}

// Values are in tenths. The shown range 19.7 to 25.3 sits 3 tenths beyond the data, and rows
// follow 345 - (value - 197) × 6, so 200 lands on row 327 and 250 on row 27.
TEST_F(ChartTest, AutoScaleOfTwentyToTwentyFive) {
  sample(0, 200, 250);
  EXPECT_FALSE(chart.divideMode());
  EXPECT_EQ(chart.factor(), 6);
  EXPECT_EQ(chart.topValue(), 253);
  EXPECT_EQ(chart.bottomValue(), 197);
  EXPECT_EQ(text("MaxScale"), "25.3");
  EXPECT_EQ(text("MinScale"), "19.7");

  // Grid every 10 tenths from 20.0, each line labelled at plot left - 30, row - 6.
  const auto grid = canvas.gridLines();
  // One grid line every 10 tenths, which is 60 pixels at 6 pixels per tenth, from 200 at row 327
  // up to 250 at row 27.
  const int rows[] = {327, 267, 207, 147, 87, 27};
  ASSERT_EQ(grid.size(), 6u);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    EXPECT_EQ(grid[i].y0, rows[i]) << i;
    // The grid reaches x 775, which is 20 pixels past plotRight.
    EXPECT_EQ(grid[i].x1, 775) << i;
  }
  const auto labels = canvas.of(Call::Text);
  const char* values[] = {"20.0", "21.0", "22.0", "23.0", "24.0", "25.0"};
  ASSERT_EQ(labels.size(), 6u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].text, values[i]);
    // x 5 is plotLeft minus 30, and each label is raised 6 pixels above its line.
    EXPECT_EQ(labels[i].x0, 5);
    EXPECT_EQ(labels[i].y0, rows[i] - 6);
  }
  // The first sample only prepares: nothing of the slots is drawn yet.
  EXPECT_TRUE(canvas.slotLines(kOlive).empty());
  // The first sample only records each slot's row; the second sample's segment then starts from
  // it.
  EXPECT_EQ(chart.lastY(0), 327);
  EXPECT_EQ(chart.lastY(1), 27);

  canvas.reset();
  sample(1, 225, 250);
  const auto olive = canvas.slotLines(kOlive);
  // The segment joins column 0 (x 35) to column 1 (x 36); 225 maps to 345 - (225 - 197) × 6 = 177.
  ASSERT_EQ(olive.size(), 1u);
  EXPECT_EQ(std::vector<int>({olive[0].x0, olive[0].y0, olive[0].x1, olive[0].y1}),
            std::vector<int>({35, 327, 36, 177}));
  const auto navy = canvas.slotLines(kNavy);
  ASSERT_EQ(navy.size(), 1u);
  EXPECT_EQ(std::vector<int>({navy[0].x0, navy[0].y0, navy[0].x1, navy[0].y1}),
            std::vector<int>({35, 27, 36, 27}));
  EXPECT_EQ(text("PV0"), "22.5");
  EXPECT_EQ(text("PV1"), "25.0");
  // Two samples have been taken, so the drawing column now stands at 1.
  EXPECT_EQ(chart.drawingColumn(), 1);
}

// 260 lies above the shown top of 253, so the scale is worked out again and the image is redrawn
// from a fresh fill.
TEST_F(ChartTest, AGrownRangeRedrawsOnItsNewScale) {
  sample(0, 200, 250);
  sample(1, 200, 250);
  canvas.reset();
  sample(2, 200, 260);
  // Range 196 to 264 at 5 pixels per tenth: 260 maps to 345 - 64 × 5 = 25.
  EXPECT_EQ(chart.factor(), 5);
  EXPECT_EQ(text("MaxScale"), "26.4");
  EXPECT_EQ(text("MinScale"), "19.6");
  ASSERT_FALSE(canvas.calls.empty());
  EXPECT_EQ(canvas.calls[0].kind, Call::Fill);
  // Samples 1 and 2 again, in columns 0 and 1.
  const auto navy = canvas.slotLines(kNavy);
  ASSERT_EQ(navy.size(), 2u);
  EXPECT_EQ(navy[0].x0, 35);
  EXPECT_EQ(navy[1].x0, 36);
  // The same mapping as before, now with bottom 196 and factor 5.
  EXPECT_EQ(navy[1].y1, 345 - (260 - 196) * 5);
  EXPECT_EQ(chart.drawingColumn(), 2);

  // Inside the shown range: one column, no redraw.
  canvas.reset();
  // 198 and 262 lie inside the shown range of 196 to 264, so no fill is made and the chart draws
  // only one new column.
  sample(3, 198, 262);
  EXPECT_TRUE(canvas.of(Call::Fill).empty());
  EXPECT_EQ(canvas.slotLines(kNavy).size(), 1u);
}

// The limits are given as strings of tenths. Up to a span of 332 the factor counts pixels per
// tenth; from 333 on divideMode is set and the factor counts tenths per pixel, for example 20000
// tenths over 59 give about 339 rows.
TEST_F(ChartTest, ScaleForTheRange) {
  struct Case {
    const char* what;
    bool fix;
    const char *top, *bottom;  // Fix limits
    int v0, v1;                // Auto data
    long long k;
    bool divide;
    long long shownTop, shownBottom;
  };
  const Case cases[] = {
      {"fix defaults 0.0 to 10.0", true, "100", "0", 0, 0, 3, false, 107, -7},
      {"fix span just below room", true, "332", "0", 0, 0, 1, false, 338, -6},
      {"fix span equal to room", true, "333", "0", 0, 0, 1, true, 338, -6},
      {"fix large span", true, "10000", "-10000", 0, 0, 59, true, 10148, -10148},
      {"fix tiny span", true, "1", "0", 0, 0, 111, false, 1, -1},
      {"fix plus sign", true, "+100", "0", 0, 0, 3, false, 107, -7},
      {"fix beyond 16 bits", true, "2000000000", "-2000000000", 0, 0, 11940298, true, 2053731256,
       -2053731256},
      {"auto 20.0 to 25.0", false, "", "", 200, 250, 6, false, 253, 197},
      {"auto one value", false, "", "", 100, 100, 10, false, 117, 83},
      {"auto span equal to room", false, "", "", 0, 333, 1, true, 338, -6},
      {"auto large span", false, "", "", -1000, 1000, 6, true, 1032, -1032},
      {"auto whole word", false, "", "", -32768, 32767, 196, true, 33712, -33712},
  };
  for (const Case& c : cases) {
    // Each case sets mode and limits and then takes sample 0, which starts the chart afresh, so no
    // case carries over into the next.
    chart.setMode(c.fix ? DisplayMode::Fix : DisplayMode::Auto);
    chart.setFixLimits(c.top, c.bottom);
    sample(0, c.v0, c.v1);
    EXPECT_EQ(chart.mode(), c.fix ? DisplayMode::Fix : DisplayMode::Auto) << c.what;
    EXPECT_EQ(chart.factor(), c.k) << c.what;
    EXPECT_EQ(chart.divideMode(), c.divide) << c.what;
    EXPECT_EQ(chart.topValue(), c.shownTop) << c.what;
    EXPECT_EQ(chart.bottomValue(), c.shownBottom) << c.what;
  }
}

// With the default limits of 0 to 100 tenths the scale is 3 pixels per tenth on a shown range of
// -7 to 107: 0 lands on row 345 - 7 × 3 = 324, and grid lines are 20 tenths (60 pixels) apart.
TEST_F(ChartTest, FixDefaultsDrawZeroToTenWithoutTouchingTheBoxes) {
  chart.setMode(DisplayMode::Fix);
  sample(0, 50, 50);
  // In Fix mode with usable limits the chart writes none of the scale or mode boxes.
  EXPECT_FALSE(states.has("MaxScale"));
  EXPECT_FALSE(states.has("MinScale"));
  EXPECT_FALSE(states.has("DisplayMd"));
  const int rows[] = {324, 264, 204, 144, 84, 24};
  const char* labels[] = {"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"};
  const auto grid = canvas.gridLines();
  ASSERT_EQ(grid.size(), 6u);
  const auto texts = canvas.of(Call::Text);
  ASSERT_EQ(texts.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(grid[i].y0, rows[i]);
    EXPECT_EQ(texts[i].text, labels[i]);
    EXPECT_EQ(texts[i].y0, rows[i] - 6);
  }
  // Values beyond the fixed range stay on the plot.
  canvas.reset();
  // 500 and -500 lie far outside 0 to 10.0; their rows are held to plotTop 5 and plotBottom 345.
  sample(1, 500, -500);
  const auto olive = canvas.slotLines(kOlive);
  const auto navy = canvas.slotLines(kNavy);
  ASSERT_EQ(olive.size(), 1u);
  ASSERT_EQ(navy.size(), 1u);
  EXPECT_EQ(olive[0].y1, 5);
  EXPECT_EQ(navy[0].y1, 345);
  EXPECT_EQ(chart.mode(), DisplayMode::Fix);
}

// Limits must be whole numbers of tenths with top above bottom. Decimals, letters, an empty
// string, an exponent, equal or reversed limits, a leading space, an out-of-range number and a
// lone sign all switch the chart back to Auto.
TEST_F(ChartTest, UnusableFixLimitsFallBackToAuto) {
  struct Case {
    const char *top, *bottom;
  };
  const Case cases[] = {{"25.4", "0"}, {"100", "abc"},       {"", "0"},
                        {"1e3", "0"},  {"100", "100"},       {"0", "100"},
                        {" 100", "0"}, {"99999999999", "0"}, {"+", "0"}};
  for (const Case& c : cases) {
    // The boxes are emptied before each case, so the DisplayMd and scale texts checked below were
    // written by that case alone.
    states = screen::ControlStates{};
    chart.setMode(DisplayMode::Fix);
    chart.setFixLimits(c.top, c.bottom);
    sample(0, 200, 250);
    EXPECT_EQ(chart.mode(), DisplayMode::Auto) << c.top << " / " << c.bottom;
    // The fallback also puts the mode box back to its first item, "Auto".
    EXPECT_EQ(states.get("DisplayMd").itemIndex, 0) << c.top;
    EXPECT_EQ(states.get("DisplayMd").text, "Auto") << c.top;
    EXPECT_EQ(text("MaxScale"), "25.3") << c.top;
    EXPECT_EQ(text("MinScale"), "19.7") << c.top;
  }
}

TEST_F(ChartTest, FixReadsWhatAutoLeftInTheBoxes) {
  sample(0, 200, 250);
  // The boxes show 25.3 and 19.7: not whole numbers, so Fix falls back at once.
  chart.setMode(DisplayMode::Fix);
  // A redraw reads the limits again, here the 25.3 and 19.7 that Auto left in the boxes.
  chart.redraw(0);
  EXPECT_EQ(chart.mode(), DisplayMode::Auto);
}

TEST_F(ChartTest, NegativeValuesInTheBoxesAndOnTheGrid) {
  // Range -20 to 10 at 10 pixels per tenth: grid lines every 5 tenths are 50 pixels apart, and the
  // shown bottom is -22, so -20 lands on row 345 - 2 × 10 = 325.
  sample(0, -20, 10);
  EXPECT_EQ(chart.factor(), 10);
  const auto labels = canvas.of(Call::Text);
  const char* values[] = {"-2.0", "-1.5", "-1.0", "-0.5", "0.0", "0.5", "1.0"};
  const int rows[] = {325, 275, 225, 175, 125, 75, 25};
  ASSERT_EQ(labels.size(), 7u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].text, values[i]);
    EXPECT_EQ(labels[i].y0, rows[i] - 6);
  }
  EXPECT_EQ(text("MinScale"), "-2.2");

  // -5 handed over as the word 0xFFFB is the same value.
  canvas.reset();
  // The value arrives as a 16-bit word and is read as signed: 0xFFFB is -5, which lands on row 345
  // - (-5 + 22) × 10 = 175.
  sample(1, 0xFFFB, 10);
  EXPECT_EQ(text("PV0"), "-0.5");
  EXPECT_EQ(chart.columnValue(0, 1), -5);
  const auto olive = canvas.slotLines(kOlive);
  ASSERT_EQ(olive.size(), 1u);
  EXPECT_EQ(olive[0].y0, 325);
  EXPECT_EQ(olive[0].y1, 175);
  // The running extremes of slot 0 cover both samples, -20 and -5.
  EXPECT_EQ(chart.runningMin(0), -20);
  EXPECT_EQ(chart.runningMax(0), -5);
}

// Samples 0 to 719 fill columns 0 to 719 without any shift.
TEST_F(ChartTest, SeventwentyFirstSampleShiftsTheImage) {
  for (long long n = 0; n < 720; ++n) sample(n, 200, 250);
  EXPECT_TRUE(canvas.of(Call::Shift).empty());
  EXPECT_EQ(chart.drawingColumn(), 719);

  canvas.reset();
  // Sample 720 wraps to column 0 (720 mod 720). The image is first shifted left over x 36 to 770,
  // and the new segment is drawn at the right edge, from x 754 to 755; the drawing column stays at
  // 719.
  sample(720, 210, 250);
  EXPECT_EQ(chart.column(720), 0);
  EXPECT_EQ(chart.columnValue(0, 0), 210);
  const auto olive = canvas.slotLines(kOlive);
  ASSERT_EQ(olive.size(), 1u);
  EXPECT_EQ(olive[0].x0, 754);
  EXPECT_EQ(olive[0].x1, 755);
  const auto shifts = canvas.of(Call::Shift);
  ASSERT_EQ(shifts.size(), 1u);
  EXPECT_EQ(std::vector<int>({shifts[0].x0, shifts[0].y0, shifts[0].x1, shifts[0].y1}),
            std::vector<int>({36, 5, 770, 365}));
  EXPECT_EQ(chart.drawingColumn(), 719);

  canvas.reset();
  // From now on each sample shifts once and draws at the same right-edge segment.
  sample(721, 200, 250);
  EXPECT_EQ(canvas.of(Call::Shift).size(), 1u);
  EXPECT_EQ(canvas.slotLines(kOlive)[0].x0, 754);
  EXPECT_EQ(chart.drawingColumn(), 719);
}

TEST_F(ChartTest, EverySixtiethSampleGetsAMinuteMark) {
  // Samples 0 to 59 give no mark; the first mark comes with sample 60.
  for (long long n = 0; n < 60; ++n) sample(n, 200, 250, {9, 5, 3, 0});
  EXPECT_TRUE(canvas.dotted().empty());
  canvas.reset();
  sample(60, 225, 250, {9, 6, 3, 0});
  // ErrMess shows hours, minutes and seconds without zero padding.
  EXPECT_EQ(text("ErrMess"), "9:6:3");
  const auto marks = canvas.dotted();
  ASSERT_EQ(marks.size(), 1u);
  // Sample 60's segment starts at x 35 + 59 = 94, and the mark is a 1-pixel dotted line there,
  // from plotTop to plotBottom.
  EXPECT_EQ(std::vector<int>({marks[0].x0, marks[0].y0, marks[0].x1, marks[0].y1, marks[0].width}),
            std::vector<int>({94, 5, 94, 345, 1}));
  EXPECT_EQ(marks[0].colour, kBlack);
  // The time below the axis, and each slot's value beside where its line ended.
  const auto texts = canvas.of(Call::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].text, "9:6:3");
  // The time sits 35 pixels left of the mark and 4 rows below plotBottom.
  EXPECT_EQ(std::vector<int>({texts[0].x0, texts[0].y0}), std::vector<int>({59, 349}));
  EXPECT_EQ(texts[0].colour, kBlack);
  EXPECT_EQ(texts[1].text, "22.5");
  // Each value label sits 20 pixels left of the mark and 2 rows below its slot's row: 22.5 is on
  // row 177, so its label is at y 179.
  EXPECT_EQ(std::vector<int>({texts[1].x0, texts[1].y0}), std::vector<int>({74, 179}));
  EXPECT_EQ(texts[1].colour, kOlive);
  EXPECT_EQ(texts[2].text, "25.0");
  EXPECT_EQ(std::vector<int>({texts[2].x0, texts[2].y0}), std::vector<int>({74, 29}));
  EXPECT_EQ(texts[2].colour, kNavy);

  // Samples 61 to 119 add no mark; sample 120 adds the second.
  for (long long n = 61; n < 120; ++n) sample(n, 200, 250);
  EXPECT_EQ(canvas.dotted().size(), 1u);
  sample(120, 200, 250);
  EXPECT_EQ(canvas.dotted().size(), 2u);
}

TEST_F(ChartTest, MinuteMarkLabelsNeedRoomOnTheLeft) {
  // In a seek the marks fall wherever the first sample puts them.
  struct Case {
    long long position;  // sample 60 is drawn at x = 60 - (position - 720)
    int x;
    bool timeLabel, valueLabel;
  };
  // The time label is drawn only while the mark is more than 30 pixels right of plotLeft, and the
  // value label only while it is more than 20: offset 31 keeps both, 30 drops the time, and 20
  // drops both.
  const Case cases[] = {{749, 31, true, true},
                        {750, 30, false, true},
                        {759, 21, false, true},
                        {760, 20, false, false}};
  const ReplayStore store = storeOf(800, [](long long) { return 225; });
  // The store holds values for slot 0 only, so slot 1 is switched off through address 0.
  slots[1].address = 0;
  for (const Case& c : cases) {
    canvas.reset();
    // Each seek redraws the chart from scratch at the new position.
    chart.seek(store, c.position);
    const auto marks = canvas.dotted();
    ASSERT_FALSE(marks.empty()) << c.position;
    EXPECT_EQ(marks[0].x0, 35 + c.x) << c.position;
    int times = 0, values = 0;
    for (const Call& t : canvas.of(Call::Text)) {
      if (t.y0 == 349 && t.x0 == c.x) ++times;
      if (t.text == "22.5" && t.x0 == 35 + c.x - 20) ++values;
    }
    EXPECT_EQ(times, c.timeLabel ? 1 : 0) << c.position;
    EXPECT_EQ(values, c.valueLabel ? 1 : 0) << c.position;
  }
}

// A slot hidden from the chart gets no trace, yet its value box is still written.
TEST_F(ChartTest, HiddenSlotsAndAddressZeroAreNotDrawn) {
  slots[1].chartVisible = false;
  sample(0, 200, 250);
  sample(1, 210, 240);
  EXPECT_EQ(canvas.slotLines(kOlive).size(), 1u);
  EXPECT_TRUE(canvas.slotLines(kNavy).empty());
  EXPECT_EQ(text("PV1"), "24.0");  // its box still follows
  // Only slot 0 counts for the range.
  EXPECT_EQ(text("MaxScale"), "21.7");

  // Address 0 hides slot 0 as well, so with no slot visible the sample makes no canvas calls at
  // all.
  slots[0].address = 0;
  EXPECT_FALSE(chart.someVisible());
  canvas.reset();
  sample(2, 300, 300);
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(chart.columnValue(0, 2), 300);  // the ring still fills
}

// With a null canvas all drawing is skipped, but the boxes and the drawing column still advance.
TEST_F(ChartTest, WithoutCanvasTheBoxesStillFollow) {
  chart.setCanvas(nullptr);
  sample(0, 200, 250);
  sample(1, 212, 250, {23, 59, 7, 0});
  EXPECT_EQ(text("PV0"), "21.2");
  EXPECT_EQ(text("ErrMess"), "23:59:7");
  EXPECT_EQ(chart.drawingColumn(), 1);
}

TEST_F(ChartTest, RunningExtremesAreRecomputedEverySixtySamplesOnceTheRingIsFull) {
  // Before the ring is full its unwritten columns do not count: the minimum stays 100.
  for (long long n = 0; n <= 60; ++n) chart.storeValue(0, n == 1 ? 500 : 100, n);
  EXPECT_EQ(chart.runningMax(0), 500);
  EXPECT_EQ(chart.runningMin(0), 100);
  // Sample 721 lands on column 1 and overwrites the 500, but the extremes are only worked out
  // again at sample 780, the next multiple of 60.
  for (long long n = 61; n < 780; ++n) chart.storeValue(0, 100, n);
  // Sample 721 overwrote the 500, but the extremes only follow at sample 780.
  EXPECT_EQ(chart.runningMax(0), 500);
  chart.storeValue(0, 100, 780);
  EXPECT_EQ(chart.runningMax(0), 100);
  EXPECT_EQ(chart.runningMin(0), 100);

  // The error marker in the ring is no value.
  chart.storeValue(0, kErrorMarker, 781);
  EXPECT_EQ(chart.runningMax(0), 100);
  for (long long n = 782; n <= 840; ++n) chart.storeValue(0, 120, n);
  EXPECT_EQ(chart.runningMax(0), 120);
  EXPECT_EQ(chart.runningMin(0), 100);

  // The first sample starts again from its own value.
  chart.storeValue(0, 300, 0);
  EXPECT_EQ(chart.runningMax(0), 300);
  EXPECT_EQ(chart.runningMin(0), 300);
}

TEST_F(ChartTest, ASkippedSlotIsZeroedInTheColumnOfTheComingSample) {
  for (long long n = 0; n < 800; ++n) sample(n, 200, 250);
  EXPECT_EQ(chart.drawingColumn(), 719);
  // The next sample is 800, which goes to column 800 mod 720 = 80; column 719 is left as it was.
  chart.zeroAtDrawingColumn(1);
  // Sample 800 goes to column 80; column 719 keeps sample 719.
  EXPECT_EQ(chart.columnValue(1, 80), 0);
  EXPECT_EQ(chart.columnValue(1, 719), 250);

  // Also when nothing is visible to draw.
  slots[0].chartVisible = false;
  slots[1].chartVisible = false;
  // After sample 800 the next sample is 801, so the zero goes to column 81 even though nothing is
  // visible to draw.
  chart.storeTime(800, {});
  chart.drawNewSample(800);
  chart.zeroAtDrawingColumn(1);
  EXPECT_EQ(chart.columnValue(1, 81), 0);
}

TEST_F(ChartTest, ReplayStepCopiesTheSampleAndDrawsIt) {
  ReplayStore store;
  store.total = 3;
  store.windowEnd = 3;
  // Slot 1 carries the error marker at sample 1.
  store.values = {{200, 250}, {225, kErrorMarker}, {210, 250}};
  store.times = {{8, 0, 0, 0}, {8, 0, 1, 0}, {8, 0, 2, 0}};
  // -1 means slot 1 has not been given up at any sample yet.
  slots[1].failedAt = -1;
  chart.setMode(DisplayMode::Auto);

  chart.replayStep(store, 0);
  EXPECT_EQ(text("ErrMess"), "8:0:0");
  EXPECT_EQ(chart.runningMax(0), 200);
  EXPECT_EQ(text("MaxScale"), "25.3");

  canvas.reset();
  chart.replayStep(store, 1);
  EXPECT_EQ(text("ErrMess"), "8:0:1");
  EXPECT_EQ(chart.columnTime(1), (TimeBytes{8, 0, 1, 0}));
  EXPECT_EQ(text("PV0"), "22.5");
  // At the marker the box shows "Err", the slot records sample 1 as its failure and its address
  // drops to 0, so it is no longer drawn.
  EXPECT_EQ(text("PV1"), "Err");
  EXPECT_EQ(slots[1].failedAt, 1);
  EXPECT_EQ(slots[1].address, 0);
  EXPECT_EQ(canvas.slotLines(kOlive).size(), 1u);
  EXPECT_TRUE(canvas.slotLines(kNavy).empty());
  EXPECT_EQ(chart.runningMax(0), 225);
  EXPECT_EQ(chart.runningMax(1), 250);  // the marker is no value

  // A slot keeps the sample it was first given up at.
  slots[1].address = 2;
  // A second marker, at sample 2, leaves failedAt at its first value of 1.
  store.values[2][1] = kErrorMarker;
  chart.replayStep(store, 2);
  EXPECT_EQ(slots[1].failedAt, 1);

  // A position the store does not hold changes nothing.
  canvas.reset();
  // Position 3 equals total, one past the last held sample, so the chart and ErrMess stay as they
  // were.
  chart.replayStep(store, 3);
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_EQ(text("ErrMess"), "8:0:2");
}

TEST_F(ChartTest, SeekDrawsTheLastColumnsBeforeThePosition) {
  slots[1].address = 0;
  const ReplayStore store = storeOf(1500, [](long long k) { return static_cast<int>(k); });
  // The 720 samples before position 1200 are 480 to 1199; each lands in column k mod 720, and
  // since every value equals its index, column 0 holds 720.
  chart.seek(store, 1200);

  // Samples 480 .. 1199 in their ring columns.
  EXPECT_EQ(chart.columnValue(0, 480), 480);
  EXPECT_EQ(chart.columnValue(0, 719), 719);
  EXPECT_EQ(chart.columnValue(0, 0), 720);
  EXPECT_EQ(chart.columnValue(0, 479), 1199);
  EXPECT_EQ(chart.runningMax(0), 1199);
  EXPECT_EQ(chart.runningMin(0), 480);
  // A span of 719 tenths is more than the plot's rows can hold, so the chart divides: 3 tenths per
  // pixel.
  EXPECT_TRUE(chart.divideMode());
  EXPECT_EQ(chart.factor(), 3);

  const auto olive = canvas.slotLines(kOlive);
  ASSERT_EQ(olive.size(), 720u);
  // From sample 480 (row 293) at the left edge to sample 1199 (row 53) at the right.
  EXPECT_EQ(std::vector<int>({olive[0].x0, olive[0].y0, olive[0].x1, olive[0].y1}),
            std::vector<int>({35, 293, 36, 293}));
  EXPECT_EQ(std::vector<int>({olive[719].x0, olive[719].y0, olive[719].x1, olive[719].y1}),
            std::vector<int>({754, 54, 755, 53}));
  // The redraw after a seek shifts the image only once.
  EXPECT_EQ(canvas.of(Call::Shift).size(), 1u);
  EXPECT_EQ(chart.drawingColumn(), 719);
  // The last sample shown is 1199: its value of 1199 tenths reads 119.9, and its time is 1:2:59
  // because 1199 mod 60 = 59.
  EXPECT_EQ(text("PV0"), "119.9");
  EXPECT_EQ(text("ErrMess"), "1:2:59");
  // Marks at samples 480, 540, ... 1140.
  EXPECT_EQ(canvas.dotted().size(), 12u);

  // The oldest sample in the last column of the ring: the line still starts from it.
  canvas.reset();
  // 1440 is a multiple of 720, so the window is samples 720 to 1439 with sample 720 in column 0.
  // The window has the same span as before, raised by 240, so sample 720 lands on the same row as
  // 480 did.
  chart.seek(store, 1440);
  const auto from720 = canvas.slotLines(kOlive);
  ASSERT_EQ(from720.size(), 720u);
  EXPECT_EQ(from720[0].y0, 293);
  EXPECT_EQ(from720[0].y1, 293);
}

TEST_F(ChartTest, SeekCases) {
  slots[1].address = 0;
  // Values repeat 0 to 99, and slot 0 meets error markers at samples 300 and 310.
  ReplayStore store = storeOf(1300, [](long long k) { return static_cast<int>(k % 100); });
  store.values[300][0] = kErrorMarker;
  store.values[310][0] = kErrorMarker;

  // Beyond the end: nothing at all.
  chart.seek(store, 1301);
  // Seeking past total draws nothing and leaves no box write pending.
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_FALSE(states.pending());

  // Samples the store does not hold: nothing either.
  ReplayStore later = store;
  // Samples before 1000 are not held, but a seek to 1200 needs 480 to 1199, so the seek is
  // refused.
  later.windowStart = 1000;
  chart.seek(later, 1200);
  EXPECT_TRUE(canvas.calls.empty());

  // Fewer than N: from sample 0; the first marker is where the slot was given up.
  chart.seek(store, 500);
  // With only 500 samples the seek starts at sample 0. Tracing stops at the marker at 300, and the
  // slot is given up there; PV0 shows sample 499, whose value is 99, as 9.9.
  EXPECT_EQ(canvas.slotLines(kOlive).size(), 300u);  // not drawn from the marker on
  EXPECT_EQ(slots[0].failedAt, 300);
  EXPECT_EQ(slots[0].address, 0);
  EXPECT_EQ(chart.runningMax(0), 99);
  EXPECT_EQ(chart.runningMin(0), 0);
  EXPECT_EQ(text("PV0"), "9.9");
  EXPECT_EQ(chart.drawingColumn(), 500);

  // To 0: a fresh chart, no column.
  slots[0].address = 1;
  canvas.reset();
  chart.seek(store, 0);
  // Seeking to 0 leaves only the fill of a cleared chart: no segment and drawing column 0.
  EXPECT_EQ(canvas.of(Call::Fill).size(), 1u);
  EXPECT_TRUE(canvas.slotLines(kOlive).empty());
  EXPECT_EQ(chart.drawingColumn(), 0);
}

TEST_F(ChartTest, ATinyFormStillDraws) {
  // No room for a scale: one row, one column, and every row on it.
  chart.setGeometry(ChartGeometry::forFormHeight(0));
  for (long long n = 0; n < 5; ++n) sample(n, 200 + static_cast<int>(n) * 1000, -3000);
  EXPECT_TRUE(chart.divideMode());
  EXPECT_GE(chart.factor(), 1);
  for (const Call& l : canvas.slotLines(kOlive)) {
    EXPECT_EQ(l.y0, 0);
    EXPECT_EQ(l.y1, 0);
  }
  EXPECT_EQ(chart.drawingColumn(), 0);
  EXPECT_FALSE(canvas.of(Call::Shift).empty());

  chart.setMode(DisplayMode::Fix);
  chart.setFixLimits("1", "0");
  // Fix limits of 1 to 0 on a zero-height plot still give a usable scale: divideMode with factor
  // 3.
  chart.redraw(4);
  EXPECT_EQ(chart.factor(), 3);
  EXPECT_TRUE(chart.divideMode());
}

TEST_F(ChartTest, TheCapOfEighteenHundredColumns) {
  // Form height 2000 is laid out as 1500, which gives 1800 columns.
  chart.setGeometry(ChartGeometry::forFormHeight(2000));
  EXPECT_EQ(chart.geometry().columns, 1800);
  for (long long n = 0; n <= 1800; ++n) sample(n, 200, 250);
  EXPECT_EQ(chart.column(1800), 0);
  EXPECT_EQ(chart.drawingColumn(), 1799);
  ASSERT_EQ(canvas.of(Call::Shift).size(), 1u);
  // The shift runs to plotRight + 15, just as it ended at 770 = 755 + 15 at form height 600.
  EXPECT_EQ(canvas.of(Call::Shift)[0].x1, 1902);

  // A geometry given by hand is held to the ring too.
  ChartGeometry wide;
  wide.plotRight = wide.plotLeft + 5000;
  wide.columns = 5000;
  // The columns of a geometry built by hand are also held to the 1800-column ring.
  chart.setGeometry(wide);
  EXPECT_EQ(chart.geometry().columns, 1800);
  // A negative sample index wraps to the ring's last column.
  EXPECT_EQ(chart.column(-1), 1799);
}

}  // namespace
}  // namespace velkor::recorder
