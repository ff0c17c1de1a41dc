#include "monitor/trend.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace velkor::monitor {

namespace {

constexpr screen::Rgb kBlack = 0x000000;
constexpr screen::Rgb kWhite = 0xFFFFFF;
constexpr screen::Rgb kSilver = 0xC0C0C0;
// A grid never needs more lines than this; a step too small for a pixel must not loop on.
constexpr int kMaxGridLines = 1000;

// Floor division: the grid's first line lies at or below the offset, negatives included.
int floorMultiple(int value, int step) {
  const int q = value / step;
  return (value % step != 0 && value < 0 ? q - 1 : q) * step;
}

}  // namespace

TrendGeometry TrendGeometry::forDisplayHeight(int displayHeight) {
  const int h = std::max(1, displayHeight);
  TrendGeometry g;
  g.graphWidth = std::max(1, 785 * h / 658);
  g.graphHeight = std::max(1, 250 * h / 658);
  g.plotLeft = 35 * h / 658;
  g.plotBase = std::max(1, 225 * h / 658);
  // The history holds the plot's columns plus the entry being written.
  g.plotWidth = std::clamp(755 * h / 658 - g.plotLeft, 1, kTrendHistorySize - 1);
  g.plotRight = g.plotLeft + g.plotWidth;
  return g;
}

std::string trendValueText(int value, bool signBlank) {
  std::string text = value < 0 ? "-" : (signBlank ? " " : "");
  text += std::to_string(std::abs(value) / 10);
  text += '.';
  text += static_cast<char>('0' + std::abs(value) % 10);
  return text;
}

int Trend::selected() const {
  return m_state.hasSelection() ? m_state.SelectedSlot : kNoTrendSlot;
}

void Trend::setDisplayHeight(int displayHeight) {
  const TrendGeometry geometry = TrendGeometry::forDisplayHeight(displayHeight);
  if (geometry.plotWidth != m_geometry.plotWidth) {
    // The ring's length changes: every history starts anew rather than be read at a wrong
    // length.
    for (int slot = 0; slot < kSlotCount; ++slot) clearSlot(slot);
  }
  m_geometry = geometry;
  m_trendSlot = kNoTrendSlot;
  if (m_active) drawTrend();
}

void Trend::clearSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  TrendHistory& h = m_histories[static_cast<std::size_t>(slot)];
  h.WriteIndex = 0;
  h.Ticks = 0;
  h.Wrapped = false;
  // The picture of a slot that starts anew is drawn in full at the next second.
  if (slot == selected()) m_trendSlot = kNoTrendSlot;
}

void Trend::reset() {
  m_active = false;
  m_trendSlot = kNoTrendSlot;
}

void Trend::showRecord() {
  if (m_active) return;
  m_active = true;
  m_trendSlot = selected();
  drawTrend();
}

bool Trend::sample() {
  if (m_state.ConnectedCount == 0) return false;
  const int plotWidth = m_geometry.plotWidth;
  std::array<bool, kSlotCount> sampled{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Slot& s = m_state.Slots[slot];
    if (!s.Connected) continue;
    TrendHistory& h = m_histories[static_cast<std::size_t>(slot)];
    if (s.PvStatus == 0) {
      h.LastReading = static_cast<std::int16_t>(static_cast<std::uint16_t>(s.PvRaw & 0xFFFF));
      h.HasReading = true;
    } else if (!h.HasReading) {
      continue;  // a sensor code before any reading: nothing to draw yet
    }
    const int value = h.LastReading;
    sampled[static_cast<std::size_t>(slot)] = true;
    h.History[static_cast<std::size_t>(h.WriteIndex)] = value;
    if (h.WriteIndex <= 1 && !h.Wrapped) {
      h.TrendMax = h.TrendMin = value;
    } else {
      h.TrendMax = std::max(h.TrendMax, value);
      h.TrendMin = std::min(h.TrendMin, value);
    }
    if (h.WriteIndex >= plotWidth) {
      h.WriteIndex = 0;
      h.Wrapped = true;
      h.History[0] = value;
    }
    if (h.Wrapped && h.Ticks % 120 == 0) recheckRange(slot);
    // From here the newest sample is the entry before WriteIndex, whoever draws it.
    ++h.WriteIndex;
    if (++h.Ticks >= 12000) h.Ticks = 120;  // minute and two-minute marks stay aligned
  }

  const int shown = selected();
  if (m_active && shown != kNoTrendSlot && sampled[static_cast<std::size_t>(shown)]) {
    const TrendHistory& h = m_histories[static_cast<std::size_t>(shown)];
    // The first sample alone makes no line yet.
    if (h.WriteIndex > 1 || h.Wrapped) {
      if (m_trendSlot != shown)
        drawTrend();
      else
        extendTrend();
    }
  }
  return true;
}

void Trend::recheckRange(int slot) {
  // Older extremes drop out of the ring every two minutes.
  TrendHistory& h = m_histories[static_cast<std::size_t>(slot)];
  const auto first = h.History.begin();
  const auto last = first + m_geometry.plotWidth;
  const int newMax = *std::max_element(first, last);
  const int newMin = *std::min_element(first, last);
  if (newMax == h.TrendMax && newMin == h.TrendMin) return;
  h.TrendMax = newMax;
  h.TrendMin = newMin;
  const long long shrink = static_cast<long long>(m_drawnRange) + newMin - newMax;
  const long long pixels = m_divide ? shrink / m_scale : shrink * m_scale;
  if (slot == selected() && pixels > 50) m_trendSlot = kNoTrendSlot;
}

int Trend::map(int value) const {
  const long long delta = static_cast<long long>(value) - m_offset;
  const long long rows = m_divide ? delta / m_scale : delta * m_scale;
  const long long y = m_geometry.plotBase + 1 - rows;
  return static_cast<int>(std::clamp<long long>(y, -100000, 100000));
}

void Trend::label(int x, int y, int value, bool signBlank) {
  m_canvas->text(x, y, trendValueText(value, signBlank), kWhite);
}

void Trend::drawTrend() {
  const int shown = selected();
  m_trendSlot = shown;
  if (!m_canvas || shown == kNoTrendSlot) return;
  const TrendGeometry& g = m_geometry;
  const TrendHistory& h = m_histories[static_cast<std::size_t>(shown)];
  screen::Canvas& c = *m_canvas;

  // Frame and axes.
  c.fill(0, 0, g.graphWidth, g.graphHeight, kBlack);
  c.line(0, 0, g.graphWidth - 1, 0, kWhite, 1, false);
  c.line(g.graphWidth - 1, 0, g.graphWidth - 1, g.graphHeight - 1, kWhite, 1, false);
  c.line(g.graphWidth - 1, g.graphHeight - 1, 0, g.graphHeight - 1, kWhite, 1, false);
  c.line(0, g.graphHeight - 1, 0, 0, kWhite, 1, false);
  c.line(g.plotLeft - 15, g.plotBase, g.plotRight + 10, g.plotBase, kWhite, 1, false);
  c.line(g.plotLeft, g.plotTop, g.plotLeft, g.plotBase + 15, kWhite, 1, false);

  // Scale: the range kept fills the drawable height at most, its middle at mid-height.
  // Oldest first: after the newest once the ring is full, else from the second sample.
  const int startIndex = h.Wrapped ? h.WriteIndex % g.plotWidth : 1;
  m_drawnRange = h.TrendMax - h.TrendMin;
  const int avail = std::max(1, g.plotBase - 30);
  if (m_drawnRange < avail) {
    m_divide = false;
    m_scale = 10;
    while (m_scale > 1 && m_drawnRange * m_scale > avail) --m_scale;
  } else {
    m_divide = true;
    m_scale = std::max(1, m_drawnRange / (avail + 1));
    while (m_drawnRange / m_scale > avail) ++m_scale;
  }
  const int centre = h.TrendMin + m_drawnRange / 2;
  const int half = g.plotBase / 2;
  m_offset = m_divide ? centre - half * m_scale : centre - half / m_scale;

  // Grid.
  int step = 0;
  if (!m_divide) {
    step = m_scale > 4 ? 10 : 50;
  } else {
    step = m_scale <= 5 ? 100 : m_scale <= 20 ? 500 : m_scale <= 40 ? 1000 : 2000;
  }
  int grid = floorMultiple(m_offset, step);
  for (int lines = 0; lines < kMaxGridLines; ++lines) {
    grid += step;
    const int y = map(grid);
    if (y <= 0) break;
    c.line(g.plotLeft, y, g.plotRight + 5, y, kSilver, 1, false);
    c.text(g.plotLeft - 32, y - 4, std::to_string(grid / 10) + ".0", kWhite);
  }

  // The samples kept, oldest first, up to the newest; sample k of the slot's run is column k.
  m_lastY = map(h.History[static_cast<std::size_t>(startIndex)]);
  m_lastX = g.plotLeft + 1;
  const int count = h.Wrapped ? g.plotWidth : std::max(0, h.WriteIndex - 1);
  int tick = h.Ticks - count;
  int entry = startIndex;
  for (int j = 1; j <= count; ++j) {
    const int value = h.History[static_cast<std::size_t>(entry)];
    const int y = map(value);
    const int x = g.plotLeft + j;
    c.line(m_lastX, m_lastY, x, y, kWhite, 1, false);
    m_lastX = x;
    m_lastY = y;
    if (tick % 60 == 0) {
      c.line(x, g.plotTop + 5, x, g.plotBase, kWhite, 1, true);
      if (j > 40) label(g.plotLeft + j - 33, y + 3, value, false);
    }
    entry = (entry + 1) % g.plotWidth;
    ++tick;
  }
}

void Trend::extendTrend() {
  const int shown = selected();
  if (!m_canvas || shown == kNoTrendSlot) return;
  const TrendGeometry& g = m_geometry;
  const TrendHistory& h = m_histories[static_cast<std::size_t>(shown)];
  const int tick = h.Ticks - 1;
  const int newest = h.WriteIndex > 0 ? h.WriteIndex - 1 : g.plotWidth - 1;
  const int value = h.History[static_cast<std::size_t>(newest)];
  const int y = map(value);
  if (y > g.plotBase - 15 || y <= 5) {
    // The value left the drawn band: a new scale at once.
    drawTrend();
    return;
  }
  int x = g.plotLeft + tick;
  if (h.Wrapped) {
    m_canvas->shiftLeft(g.plotLeft + 2, g.plotTop, g.plotRight + 4, g.plotBase);
    m_lastX = g.plotRight - 1;
    x = g.plotRight;
  }
  m_canvas->line(m_lastX, m_lastY, x, y, kWhite, 1, false);
  m_lastX = x;
  m_lastY = y;
  if (tick % 60 == 0) {
    m_canvas->line(x, g.plotTop, x, g.plotBase, kWhite, 1, true);
    label(x - 33, y + 3, value, true);
  }
}

}  // namespace velkor::monitor
