#pragma once

#include <array>
#include <string>
#include <string_view>

#include "recorder/chart_canvas.h"
#include "recorder/recorder_slots.h"
#include "recorder/replay_store.h"
#include "recorder/sample.h"
#include "screen/control_state.h"

namespace velkor::recorder {

// Where the chart lies in its image, from the form height (s = height / 600, integer division
// of each product): columns = plot right - plot left, kept within 1..1800. A form taller than
// 1500 is laid out as 1500 tall (1800 columns); a height of 0 or less still gives one column.
struct ChartGeometry {
  int plotLeft = 35, plotRight = 755, plotTop = 5, plotBottom = 345;
  int imageWidth = 795, imageHeight = 365;
  int columns = 720;
  static ChartGeometry forFormHeight(int formHeight);
};

enum class DisplayMode { Auto, Fix };

// The slot pen colours (Device 1 .. Device 10) and the 16 background choices of BGColor.
Rgb slotColour(int slot);
Rgb backgroundChoice(int index);

// The chart of the recorder window: the ring of the last N samples with their running extremes,
// the scale, and the drawing of columns, grid, labels and minute marks on a canvas. It writes the
// value boxes PV0..PV9, the time label in ErrMess, and in Auto mode the limits in MaxScale and
// MinScale (and DisplayMd back to "Auto" when Fix limits are unusable) into the window's states.
class RecorderChart {
 public:
  RecorderChart(RecorderSlots& slots, screen::ControlStates& states);

  // The window's image; none: nothing is drawn (the ring still fills).
  void setCanvas(ChartCanvas* canvas) { m_canvas = canvas; }
  void setGeometry(const ChartGeometry& geometry);
  const ChartGeometry& geometry() const { return m_geometry; }

  // Display options.
  void setMode(DisplayMode mode) { m_mode = mode; }
  DisplayMode mode() const { return m_mode; }
  // The texts of MaxScale and MinScale as typed (Fix mode reads them at each preparation).
  void setFixLimits(std::string top, std::string bottom);
  // One of the 16 BGColor choices: background, and an axis colour white for the first eight.
  void setBackground(int index);
  Rgb background() const { return m_background; }
  Rgb axisColour() const { return m_axis; }

  // Some slot is chart-visible and has a non-zero address.
  bool someVisible() const;

  // Recording.
  void storeValue(int slot, int value, long long sampleCount);
  void storeTime(long long sampleCount, const TimeBytes& time);
  // The skipped slot's value in the column of the coming sample becomes 0.
  void zeroAtDrawingColumn(int slot);
  // The end of a cycle: draws sample sampleCount (prepares the chart for the first, redraws when
  // an Auto range grew).
  void drawNewSample(long long sampleCount);
  void clear();
  // Draws the last N samples again; e is the newest sample drawn (-1: none).
  void redraw(long long newest);

  // Replay: one step at position (the store holds it), and the seek to position (the store
  // holds first .. position - 1, first = max(0, position - N)).
  void replayStep(const ReplayStore& store, long long position);
  void seek(const ReplayStore& store, long long position);

  // For tests and the benchmark.
  int column(long long sample) const;
  int columnValue(int slot, int column) const;
  const TimeBytes& columnTime(int column) const;
  int runningMax(int slot) const { return m_max[static_cast<std::size_t>(slot)]; }
  int runningMin(int slot) const { return m_min[static_cast<std::size_t>(slot)]; }
  int lastY(int slot) const { return m_lastY[static_cast<std::size_t>(slot)]; }
  // Fix limits may be any whole number an int holds, so the scale is kept in long long.
  long long topValue() const { return m_top; }
  long long bottomValue() const { return m_bottom; }
  long long factor() const { return m_k; }
  bool divideMode() const { return m_divide; }
  int drawingColumn() const { return m_x; }

 private:
  bool drawn(int slot) const;
  // The chart's own steps: a fresh image scaled for the ring up to newest (-1: none), the Auto
  // growth test, and one column.
  void prepare(long long newest);
  bool readFixLimits();
  bool grew();
  void scaleFor(long long hi, long long lo);
  void drawGrid();
  void drawColumn(long long sample);
  long long rawRow(long long value) const;
  int rowOf(int value) const;
  void recomputeExtremes();
  void updateExtremes(int slot, int value);

  void fill(int x0, int y0, int x1, int y1, Rgb colour);
  void line(int x0, int y0, int x1, int y1, Rgb colour, int width, bool dotted);
  void text(int x, int y, std::string_view text, Rgb colour);

  RecorderSlots& m_slots;
  screen::ControlStates& m_states;
  ChartCanvas* m_canvas = nullptr;
  ChartGeometry m_geometry;
  DisplayMode m_mode = DisplayMode::Auto;
  std::string m_fixTop = "100", m_fixBottom = "0";
  Rgb m_background = 0xFFFFFF;
  Rgb m_axis = 0x000000;
  static constexpr int kMaxColumns = 1800;
  std::array<std::array<int, kMaxColumns>, kSlotCount> m_values{};
  std::array<TimeBytes, kMaxColumns> m_times{};
  std::array<int, kSlotCount> m_max{}, m_min{}, m_lastY{};
  int m_x = 0;
  long long m_top = 0, m_bottom = 0, m_base = 0, m_k = 1;
  bool m_divide = false;
  long long m_lastSample = -1;  // the newest complete sample (its time stored or drawn)
};

}  // namespace velkor::recorder
