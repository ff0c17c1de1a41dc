#pragma once

#include <array>
#include <string>

#include "monitor/monitor_state.h"
#include "screen/canvas.h"

namespace velkor::monitor {

// Samples a slot's history keeps: enough for the widest plot plus the entry being written.
inline constexpr int kTrendHistorySize = 2000;

// Where the trend lies in its paint box, from the display height (each design value times the
// height over 658, integer division). The plot is at most 1999 columns wide and at least one.
struct TrendGeometry {
  int graphWidth = 785, graphHeight = 250;
  int plotLeft = 35, plotRight = 755, plotTop = 0, plotBase = 225;
  int plotWidth = 720;
  static TrendGeometry forDisplayHeight(int displayHeight);
};

// One slot's PV history, sampled once a second while it is connected.
struct TrendHistory {
  std::array<int, kTrendHistorySize> History{};  // tenths, signed
  int WriteIndex = 0;
  int Ticks = 0;  // seconds sampled since connected, back to 120 after 11999
  bool Wrapped = false;
  int TrendMax = 0;
  int TrendMin = 0;
  // The last reading taken; a sensor or connection code repeats it instead of entering.
  int LastReading = 0;
  bool HasReading = false;
};

// The PV trend of the monitor window: the history of every connected slot, and the scrolling
// graph of the selected one on its paint box (DrawIme). Drawing goes to a canvas; without one
// the history is still kept.
class Trend {
 public:
  explicit Trend(const MonitorState& state) : m_state(state) {}

  void setCanvas(screen::Canvas* canvas) { m_canvas = canvas; }
  // A new geometry; an active view is drawn again in full at once.
  void setDisplayHeight(int displayHeight);
  const TrendGeometry& geometry() const { return m_geometry; }

  // A slot was connected or the selected slot's address changed: its history starts anew.
  void clearSlot(int slot);
  // One second passed. False when no slot is connected (the timer stops).
  bool sample();
  // The views.
  void showRecord();
  void showSetting() { m_active = false; }
  // The window was shown or closed, or the last slot was disconnected.
  void reset();

  bool active() const { return m_active; }
  const TrendHistory& history(int slot) const {
    return m_histories[static_cast<std::size_t>(slot)];
  }
  // The picture's scale, for tests.
  int scale() const { return m_scale; }
  bool divideMode() const { return m_divide; }
  int offset() const { return m_offset; }
  // Pixel row of value v under the current scale.
  int map(int value) const;

  // A full redraw of the selected slot, and the newest sample only.
  void drawTrend();
  void extendTrend();

 private:
  static constexpr int kNoTrendSlot = 255;
  int selected() const;
  void recheckRange(int slot);
  void label(int x, int y, int value, bool signBlank);

  const MonitorState& m_state;
  screen::Canvas* m_canvas = nullptr;
  TrendGeometry m_geometry;
  std::array<TrendHistory, kSlotCount> m_histories{};
  bool m_active = false;
  int m_trendSlot = kNoTrendSlot;
  int m_scale = 10;
  bool m_divide = false;
  int m_offset = 0;
  int m_drawnRange = 0;
  int m_lastX = 0;
  int m_lastY = 0;
};

// A value in tenths as the trend labels it: "25.4", "-0.5"; with signBlank a positive value
// gets a blank in front (" 25.4"), as the newest sample's label does.
std::string trendValueText(int value, bool signBlank = false);

}  // namespace velkor::monitor
