/*
 * Keeps a ring of the last N samples per slot, with their times and running extremes, and draws it
 * as a scrolling line chart on an optional canvas. Recording feeds it through storeValue and
 * storeTime, then drawNewSample, which prepares a fresh image for sample 0, redraws the whole ring
 * when the Auto range grew, or else draws one column. Replay fills the same ring from a
 * ReplayStore through replayStep and seek. prepare picks the value range from the Fix limits or
 * the grown extremes, picks a factor that rows are multiplied or divided by, centres the range and
 * draws the grid, and rawRow then maps values to rows with those settings. The drawing position
 * m_x is separate from the ring column: it runs from 0 after prepare up to the last column, where
 * the image starts to scroll.
 */
#include "recorder/recorder_chart.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace velkor::recorder {
namespace {

// Layout figures are given for a 600-pixel form and scaled in proportion by scaled().
constexpr int kDesignHeight = 600;
// Taller forms would give more columns than the ring holds.
constexpr int kTallestForm = 1500;
// Where the range starts before the growth test widens it to the data.
constexpr int kNoTop = -32767;
// A slot whose ring holds only error markers keeps these two values after recomputeExtremes.
constexpr int kNoBottom = 32767;
// Every 60th sample gets a dotted mark; the extremes are recomputed at the same pace.
constexpr long long kMarkEvery = 60;

// Pen colour of each slot, used for its line and its value labels.
constexpr std::array<Rgb, kSlotCount> kSlotColours = {
    0x808000,  // olive
    0x000080,  // navy
    0x800080,  // purple
    0x008080,  // teal
    0x808080,  // gray
    0x0000FF,  // blue
    0x800000,  // maroon
    0x008000,  // green
    0xA0A0A4,  // medium gray
    0xA6CAF0,  // sky blue
};

// Indexed by the BGColor choice 0..15; any other index is ignored by setBackground and gives white
// from backgroundChoice.
constexpr std::array<Rgb, 16> kBackgrounds = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// The first eight backgrounds are dark: the axis and labels go white on them.
constexpr int kDarkBackgrounds = 8;

// The value box each slot's current value text goes to, by slot index.
constexpr std::array<const char*, kSlotCount> kValueBoxes = {"PV0", "PV1", "PV2", "PV3", "PV4",
                                                             "PV5", "PV6", "PV7", "PV8", "PV9"};

int scaled(int design, int height) {
  // Multiplied before dividing: at height 1500, 755 * 1500 / 600 = 1887.
  return design * height / kDesignHeight;
}

// A recorder value is a 16-bit word: one of 0x8000 or more is its negative value.
int chartValue(int value) {
  // The error marker passes unchanged so later code still recognises it; other values keep their
  // low 16 bits, so 65535 becomes -1 and 40000 becomes -25536.
  if (value == kErrorMarker) return value;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// A whole number with an optional sign, nothing else, that an int holds.
bool wholeNumber(std::string_view text, long long& number) {
  // from_chars takes no leading '+', so one is dropped here unless '-' follows; "+-5" and a lone
  // "+" are then rejected by the parse.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  int value = 0;
  const char* end = text.data() + text.size();
  // Parsing into an int makes numbers outside its range fail; trailing text such as "10.5" leaves
  // ptr short of end and fails too.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) return false;
  number = value;
  return true;
}

// The value text rule for the grid, whose lines may lie beyond an int in Fix mode.
std::string tenthsText(long long value) {
  // Values are in tenths: 1234 gives "123.4", -15 gives "-1.5". The sign is taken from the whole
  // value because -5 / 10 is 0, so -5 gives "-0.5".
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(std::llabs(value / 10));
  text += '.';
  text += static_cast<char>('0' + std::llabs(value % 10));
  return text;
}

// Division rounded toward minus infinity: floorDiv(-7, 5) is -2 where plain division gives -1.
long long floorDiv(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

ChartGeometry ChartGeometry::forFormHeight(int formHeight) {
  // Heights are clamped to 0..1500 first. At 600 the plot spans 35..755, 720 columns; at 1500 it
  // spans 87..1887, 1800 columns, the ring's size.
  const int h = std::clamp(formHeight, 0, kTallestForm);
  ChartGeometry g;
  g.plotLeft = scaled(35, h);
  g.plotRight = scaled(755, h);
  g.plotTop = scaled(5, h);
  g.plotBottom = scaled(345, h);
  g.imageWidth = scaled(795, h);
  g.imageHeight = scaled(365, h);
  // Near height 0 left and right collapse together, so one column is kept and plotRight is moved
  // to make plotRight - plotLeft equal columns.
  g.columns = std::max(1, g.plotRight - g.plotLeft);
  g.plotRight = g.plotLeft + g.columns;
  return g;
}

Rgb slotColour(int slot) {
  // Out-of-range slots get black.
  if (slot < 0 || slot >= kSlotCount) return 0x000000;
  return kSlotColours[static_cast<std::size_t>(slot)];
}

Rgb backgroundChoice(int index) {
  if (index < 0 || index >= static_cast<int>(kBackgrounds.size())) return 0xFFFFFF;
  return kBackgrounds[static_cast<std::size_t>(index)];
}

RecorderChart::RecorderChart(RecorderSlots& slots, screen::ControlStates& states)
    : m_slots(slots), m_states(states) {}

void RecorderChart::setGeometry(const ChartGeometry& geometry) {
  m_geometry = geometry;
  // Columns are held within the ring size, and the drawing position is pulled back inside the new
  // width so drawColumn stays within the plot.
  m_geometry.columns = std::clamp(m_geometry.columns, 1, kMaxColumns);
  m_x = std::min(m_x, m_geometry.columns - 1);
}

void RecorderChart::setFixLimits(std::string top, std::string bottom) {
  m_fixTop = std::move(top);
  m_fixBottom = std::move(bottom);
}

void RecorderChart::setBackground(int index) {
  // An index outside 0..15 leaves background and axis colour as they were.
  if (index < 0 || index >= static_cast<int>(kBackgrounds.size())) return;
  m_background = kBackgrounds[static_cast<std::size_t>(index)];
  m_axis = index < kDarkBackgrounds ? 0xFFFFFF : 0x000000;
}

bool RecorderChart::drawn(int slot) const {
  // slot must be 0..kSlotCount-1; the callers here loop over that range. Address 0 counts as not
  // drawn, which is how drawColumn gives a slot up.
  const RecorderSlot& s = m_slots[static_cast<std::size_t>(slot)];
  return s.chartVisible && s.address != 0;
}

bool RecorderChart::someVisible() const {
  for (int s = 0; s < kSlotCount; ++s)
    if (drawn(s)) return true;
  return false;
}

int RecorderChart::column(long long sample) const {
  const long long n = m_geometry.columns;
  // Adding n before the second modulo keeps the column non-negative: with 720 columns, sample 725
  // gives 5 and sample -1 gives 719.
  return static_cast<int>((sample % n + n) % n);
}

int RecorderChart::columnValue(int slot, int column) const {
  // Out-of-range requests read as 0.
  if (slot < 0 || slot >= kSlotCount || column < 0 || column >= kMaxColumns) return 0;
  return m_values[static_cast<std::size_t>(slot)][static_cast<std::size_t>(column)];
}

const TimeBytes& RecorderChart::columnTime(int column) const {
  return m_times[static_cast<std::size_t>(std::clamp(column, 0, kMaxColumns - 1))];
}

// Only widens; narrowing is left to recomputeExtremes.
void RecorderChart::updateExtremes(int slot, int value) {
  auto& max = m_max[static_cast<std::size_t>(slot)];
  auto& min = m_min[static_cast<std::size_t>(slot)];
  max = std::max(max, value);
  min = std::min(min, value);
}

// Rebuilds each slot's extremes from the columns now in the ring, skipping error markers, so
// values that have scrolled out stop holding the range open.
void RecorderChart::recomputeExtremes() {
  for (int s = 0; s < kSlotCount; ++s) {
    m_max[static_cast<std::size_t>(s)] = kNoTop;
    m_min[static_cast<std::size_t>(s)] = kNoBottom;
    const auto& values = m_values[static_cast<std::size_t>(s)];
    for (int c = 0; c < m_geometry.columns; ++c) {
      const int v = values[static_cast<std::size_t>(c)];
      if (v != kErrorMarker) updateExtremes(s, v);
    }
  }
}

void RecorderChart::storeValue(int slot, int value, long long sampleCount) {
  if (slot < 0 || slot >= kSlotCount || sampleCount < 0) return;
  const int v = chartValue(value);
  m_values[static_cast<std::size_t>(slot)][static_cast<std::size_t>(column(sampleCount))] = v;
  // The first sample seeds max and min with its value, even an error marker, replacing whatever an
  // earlier recording left.
  if (sampleCount == 0) {
    m_max[static_cast<std::size_t>(slot)] = v;
    m_min[static_cast<std::size_t>(slot)] = v;
  } else if (sampleCount >= m_geometry.columns && sampleCount % kMarkEvery == 0) {
    // Once the ring has wrapped, every 60th sample rescans all slots; the new value is already
    // stored, so it counts. With 720 columns this happens at samples 720, 780, 840 and on.
    recomputeExtremes();
  } else if (v != kErrorMarker) {
    // Between rescans, error markers stay out of the extremes.
    updateExtremes(slot, v);
  }
}

void RecorderChart::storeTime(long long sampleCount, const TimeBytes& time) {
  if (sampleCount < 0) return;
  // The time goes into the same ring column as this sample's values.
  m_times[static_cast<std::size_t>(column(sampleCount))] = time;
  // The cycle is complete even when nothing is drawn.
  m_lastSample = sampleCount;
}

void RecorderChart::zeroAtDrawingColumn(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  // The coming sample is m_lastSample + 1; before any sample, with m_lastSample at -1, this is
  // column 0.
  m_values[static_cast<std::size_t>(slot)][static_cast<std::size_t>(column(m_lastSample + 1))] = 0;
}

void RecorderChart::drawNewSample(long long sampleCount) {
  if (sampleCount < 0) return;
  // Set before the visibility test, so zeroAtDrawingColumn aims at the next sample even while
  // nothing is drawn.
  m_lastSample = sampleCount;
  if (!someVisible()) return;
  // Sample 0 starts a fresh image. In Auto mode grew() itself widens m_top and m_bottom, and a
  // wider range means the whole ring is redrawn on the new scale instead of one column.
  if (sampleCount == 0)
    prepare(0);
  else if (m_mode == DisplayMode::Auto && grew())
    redraw(sampleCount);
  else
    drawColumn(sampleCount);
}

void RecorderChart::clear() {
  const ChartGeometry& g = m_geometry;
  fill(0, 0, g.imageWidth, g.imageHeight, m_background);
  // The x axis runs one pixel under the plot, from 20 left of it to 25 right; the y axis runs one
  // pixel left of the plot.
  line(g.plotLeft - 20, g.plotBottom + 1, g.plotRight + 25, g.plotBottom + 1, m_axis, 1, false);
  line(g.plotLeft - 1, g.plotTop + 2, g.plotLeft - 1, g.imageHeight - 5, m_axis, 1, false);
}

void RecorderChart::redraw(long long newest) {
  // Values below -1 act as -1, an empty ring.
  newest = std::max(newest, -1LL);
  prepare(newest);
  // At most the last N samples are drawn: with 720 columns and newest 1000 that is 281..1000; with
  // newest 100 it is 1..100, sample 0 being the starting row prepare gave each line.
  for (long long k = std::max(0LL, newest - m_geometry.columns) + 1; k <= newest; ++k)
    drawColumn(k);
}

void RecorderChart::replayStep(const ReplayStore& store, long long position) {
  // Only positions the store holds now are stepped.
  if (position < 0 || !store.holds(position)) return;
  const auto c = static_cast<std::size_t>(column(position));
  m_times[c] = store.time(position);
  m_states.at("ErrMess").text = timeLabel(m_times[c]);
  for (int s = 0; s < kSlotCount; ++s) {
    const int v = chartValue(store.value(position, s));
    m_values[static_cast<std::size_t>(s)][c] = v;
    RecorderSlot& slot = m_slots[static_cast<std::size_t>(s)];
    if (v == kErrorMarker) {
      // failedAt keeps the first position where the slot gave an error marker; grew leaves such
      // slots out of the range.
      if (slot.failedAt == -1) slot.failedAt = position;
    } else if (position == 0) {
      // Position 0 seeds the extremes as storeValue does for sample 0.
      m_max[static_cast<std::size_t>(s)] = v;
      m_min[static_cast<std::size_t>(s)] = v;
    } else {
      updateExtremes(s, v);
    }
  }
  // drawNewSample then prepares, redraws or draws one column, as it does while recording.
  drawNewSample(position);
}

void RecorderChart::seek(const ReplayStore& store, long long position) {
  // position may equal total; the ring is filled with first..position - 1, e.g. with 720 columns
  // and position 1000, samples 280..999.
  if (position < 0 || position > store.total) return;
  const long long first = std::max(0LL, position - m_geometry.columns);
  // Both ends of that span must be in the store; position 0 loads nothing.
  if (position > first && (!store.holds(first) || !store.holds(position - 1))) return;
  // Extremes are rebuilt from the loaded span alone.
  m_max.fill(kNoTop);
  m_min.fill(kNoBottom);
  for (long long k = first; k < position; ++k) {
    const auto c = static_cast<std::size_t>(column(k));
    m_times[c] = store.time(k);
    for (int s = 0; s < kSlotCount; ++s) {
      const int v = chartValue(store.value(k, s));
      m_values[static_cast<std::size_t>(s)][c] = v;
      RecorderSlot& slot = m_slots[static_cast<std::size_t>(s)];
      if (v != kErrorMarker)
        updateExtremes(s, v);
      else if (slot.failedAt == -1)
        slot.failedAt = k;
    }
  }
  // prepare(position - 1) starts each line at the column holding sample first, then
  // first..position - 1 are drawn.
  prepare(position - 1);
  for (long long k = first; k < position; ++k) drawColumn(k);
}

void RecorderChart::prepare(long long newest) {
  clear();
  // Inverted sentinels, so in Auto mode grew() sets the range from the extremes alone.
  m_top = kNoTop;
  m_bottom = kNoBottom;
  // Unreadable or inverted Fix limits switch the chart, and the DisplayMd box, back to Auto.
  if (m_mode == DisplayMode::Fix && !readFixLimits()) {
    m_mode = DisplayMode::Auto;
    screen::ControlState& mode = m_states.at("DisplayMd");
    mode.itemIndex = 0;
    mode.text = "Auto";
  }
  grew();
  // One unit of margin on each side keeps the extremes off the plot edges.
  scaleFor(m_top + 1, m_bottom - 1);

  // Centre the range on the plot.
  const long long half = m_geometry.plotBottom / 2;
  const long long mid = (m_top + m_bottom) / 2;
  // m_base is the value drawn at row plotBottom. At height 600 in Auto with extremes 0..100: span
  // 102, room 335, factor 3 by multiplying; half 172, mid 50, base 50 - 57 = -7, top 107, so the
  // boxes read "10.7" and "-0.7".
  m_base = m_divide ? mid - half * m_k : mid - half / m_k;
  m_top = 2 * mid - m_base;
  m_bottom = m_base;

  if (m_mode == DisplayMode::Auto) {
    // The boxes show the range, and Fix mode reads what the boxes show.
    m_fixTop = tenthsText(m_top);
    m_fixBottom = tenthsText(m_bottom);
    m_states.at("MaxScale").text = m_fixTop;
    m_states.at("MinScale").text = m_fixBottom;
  }
  drawGrid();

  // Each line starts where the oldest sample still in the ring lies.
  const auto c = static_cast<std::size_t>(newest < m_geometry.columns ? 0 : column(newest + 1));
  // Only drawn slots get a starting row; the others keep the one they had.
  for (int s = 0; s < kSlotCount; ++s)
    if (drawn(s))
      m_lastY[static_cast<std::size_t>(s)] = rowOf(m_values[static_cast<std::size_t>(s)][c]);
  // Drawing restarts at the left edge of the plot.
  m_x = 0;
}

bool RecorderChart::readFixLimits() {
  long long top = 0, bottom = 0;
  // Both texts must be whole numbers an int holds, top strictly above bottom: "100" and "0" pass,
  // "10.7" or equal limits fail.
  if (!wholeNumber(m_fixTop, top) || !wholeNumber(m_fixBottom, bottom) || top <= bottom)
    return false;
  // Fix limits are used as typed; grew() leaves them alone.
  m_top = top;
  m_bottom = bottom;
  return true;
}

bool RecorderChart::grew() {
  // Fix mode does not grow.
  if (m_mode != DisplayMode::Auto) return false;
  bool any = false;
  int max = 0, min = 0;
  for (int s = 0; s < kSlotCount; ++s) {
    // Only drawn slots that have not failed count.
    if (!drawn(s) || m_slots[static_cast<std::size_t>(s)].failedAt != -1) continue;
    const int smax = m_max[static_cast<std::size_t>(s)];
    const int smin = m_min[static_cast<std::size_t>(s)];
    max = any ? std::max(max, smax) : smax;
    min = any ? std::min(min, smin) : smin;
    any = true;
  }
  // With no such slot the range stays as it is.
  if (!any) return false;
  bool changed = false;
  // The range only widens here; it narrows only when prepare resets it.
  if (max > m_top) {
    m_top = max;
    changed = true;
  }
  if (min < m_bottom) {
    m_bottom = min;
    changed = true;
  }
  return changed;
}

void RecorderChart::scaleFor(long long hi, long long lo) {
  const long long span = hi - lo;
  // At least one row, so that even a tiny form has a scale.
  const long long room = std::max(1, m_geometry.plotBottom - 10);
  const bool autoMode = m_mode == DisplayMode::Auto;
  // Multiply mode, k rows per value unit. Auto takes the largest k from 10 down that fits, so span
  // 102 in room 335 gives 3; Fix takes room / span, also 3 here.
  if (span < room) {
    m_divide = false;
    if (autoMode) {
      m_k = 1;
      for (long long k = 10; k >= 1; --k) {
        if (span * k <= room) {
          m_k = k;
          break;
        }
      }
    } else {
      m_k = span > 0 ? room / span : 1;
    }
  } else {
    // Divide mode, k value units per row. Auto with span 1000 and room 335 gives 1000 / 336 + 1 =
    // 3, and 1000 / 3 = 333 fits; Fix takes span / room, here 2.
    m_divide = true;
    // Auto: the smallest k with span / k <= room, i.e. span / k < room + 1.
    m_k = autoMode ? span / (room + 1) + 1 : span / room;
  }
  // A factor of at least 1 keeps rawRow from dividing by zero.
  m_k = std::max(1LL, m_k);
}

long long RecorderChart::rawRow(long long value) const {
  const long long offset = value - m_base;
  // Higher values give smaller rows, nearer the top; the result may lie outside the plot, and
  // divide mode truncates toward zero.
  return m_geometry.plotBottom - (m_divide ? offset / m_k : offset * m_k);
}

int RecorderChart::rowOf(int value) const {
  // Values beyond the range are drawn at the plot edge.
  return static_cast<int>(
      std::clamp<long long>(rawRow(value), m_geometry.plotTop, m_geometry.plotBottom));
}

void RecorderChart::drawGrid() {
  // Grid spacing in value units from the scale: factor 1 gives 50, 2..3 gives 20, 4..7 gives 10, 8
  // or more gives 5, divide mode 50 times the factor; lines land 40 to 70 rows apart.
  long long step = 5;
  if (m_divide)
    step = m_k * 50;
  else if (m_k == 1)
    step = 50;
  else if (m_k <= 3)
    step = 20;
  else if (m_k <= 7)
    step = 10;
  const ChartGeometry& g = m_geometry;
  for (long long v = (floorDiv(m_base, step) + 1) * step;; v += step) {
    const long long row = rawRow(v);
    if (row <= 0) break;
    const int y = static_cast<int>(row);
    line(g.plotLeft, y, g.plotRight + 20, y, m_axis, 1, false);
    // Labels only where the row is more than 6 below plotTop and 10 above plotBottom.
    if (y > g.plotTop + 6 && y < g.plotBottom - 10)
      text(g.plotLeft - 30, y - 6, tenthsText(v), m_axis);
  }
}

void RecorderChart::drawColumn(long long sample) {
  const ChartGeometry& g = m_geometry;
  const auto c = static_cast<std::size_t>(column(sample));
  // The sample's time label also goes to ErrMess.
  const std::string label = timeLabel(m_times[c]);
  m_states.at("ErrMess").text = label;

  const int x = g.plotLeft + m_x;
  for (int s = 0; s < kSlotCount; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const int v = m_values[i][c];
    // Every slot's value box is written, drawn or not.
    m_states.at(kValueBoxes[i]).text = valueText(v);
    // A slot given up is not drawn from here on.
    if (v == kErrorMarker) m_slots[i].address = 0;
    if (!drawn(s)) continue;
    const int y = rowOf(v);
    // Each column joins the previous row to this one across one pixel, two pixels wide.
    line(x, m_lastY[i], x + 1, y, kSlotColours[i], 2, false);
    m_lastY[i] = y;
  }

  // Every 60th sample: a dotted vertical mark, the time under it once m_x passes 30, and each
  // drawn slot's value beside its line once m_x passes 20 and the line is clear of the plot edges.
  if (sample % kMarkEvery == 0) {
    line(x, g.plotTop, x, g.plotBottom, m_axis, 1, true);
    if (m_x > 30) text(x - 35, g.plotBottom + 4, label, m_axis);
    for (int s = 0; s < kSlotCount; ++s) {
      const auto i = static_cast<std::size_t>(s);
      if (!drawn(s) || m_x <= 20) continue;
      if (m_lastY[i] > g.plotTop + 2 && m_lastY[i] < g.plotBottom - 16)
        text(x - 20, m_lastY[i] + 2, valueText(m_values[i][c]), kSlotColours[i]);
    }
  }

  // After the last column, m_x stays at columns - 1, and each further column is followed by
  // shiftLeft on the region from just right of the y axis down to the image bottom.
  if (++m_x >= g.columns) {
    if (m_canvas) m_canvas->shiftLeft(g.plotLeft + 1, g.plotTop, g.plotRight + 15, g.imageHeight);
    m_x = g.columns - 1;
  }
}

void RecorderChart::fill(int x0, int y0, int x1, int y1, Rgb colour) {
  // Without a canvas nothing is drawn, while the ring, extremes and control states still update.
  if (m_canvas) m_canvas->fill(x0, y0, x1, y1, colour);
}

void RecorderChart::line(int x0, int y0, int x1, int y1, Rgb colour, int width, bool dotted) {
  if (m_canvas) m_canvas->line(x0, y0, x1, y1, colour, width, dotted);
}

void RecorderChart::text(int x, int y, std::string_view text, Rgb colour) {
  if (m_canvas) m_canvas->text(x, y, text, colour);
}

}  // namespace velkor::recorder
