// The ramp/soak window's rules: its layout by model code, the table, the edit box and the curve.
// The transfers, the files and the engine's news are in rampsoak_transfers.cpp.
#include "rampsoak/rampsoak_screen.h"

#include <algorithm>
#include <map>
#include <utility>

#include "comm/messages.h"

namespace velkor::rampsoak {

namespace {

// Layout: a model code 6 window fills the screen only when the screen's width is known (above 0)
// and below this, which is also the fixed width such a window takes otherwise.
constexpr int kNarrowScreen = 1076;
constexpr int kModel6CurveWidth = 1000;
constexpr int kCurveWidth = 560;
constexpr int kModel6WindowWidth = 1076;
constexpr int kModel6WindowHeight = 760;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 720;
// The start step list has 16 items whatever the shape; showStartPoint and startStepChosen bound
// the start step by this count, not by the shape's steps.
constexpr int kStartSteps = 16;

constexpr std::string_view kPatternItem = "Pattern ";
constexpr std::string_view kStepItem = "Step ";
constexpr std::string_view kEndStopItem = "End&Stop";

// Items "prefix0" to "prefix(count-1)"; a count of 0 or less gives an empty list. For example,
// ("Step ", 3) gives "Step 0", "Step 1", "Step 2".
std::vector<std::string> numbered(std::string_view prefix, int count) {
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) items.push_back(std::string(prefix) + std::to_string(i));
  return items;
}

// Each item's index equals the stored link code: patterns 0..n-1, "End" at n (endCode), and with a
// stop link the extra item at n+1 (stopCode). For model code 6 that is End at 16 and End&Stop at
// 17. prepare and apply rely on list index and stored value being the same number.
std::vector<std::string> linkItems(const ProgramShape& shape) {
  std::vector<std::string> items = numbered(kPatternItem, shape.patterns);
  items.emplace_back(comm::msg::End);
  if (shape.stopLink) items.emplace_back(kEndStopItem);
  return items;
}

// The entry of an SV or time cell.
std::size_t entryOf(const ProgramShape& shape, int column, int row) {
  // Column 0 holds the row headers, so column 1 is pattern 0.
  return static_cast<std::size_t>(shape.entry(column - 1, stepOfRow(row)));
}

// A stored value outside the list shows no selection (-1) instead of a wrong one. For example, a
// last step of 12 in an 8-step list gives -1.
int listIndex(int value, int count) {
  return value >= 0 && value < count ? value : -1;
}

// Every m_states.at() lookup in these rules uses one of these names; designedWindow gives each of
// them a state.
const std::vector<std::string> kControlNames = {
    "ProgTable", "ProgStart", "ProgStartStep", "StartStepLb", "ReadSBt",   "WrBt",       "ReadFBt",
    "SaveFBt",   "EditPBt",   "UpLoadLabelP",  "UpLoadBarP",  "ProgCurve", "EditBox",    "SPEdit",
    "MaxStep",   "StepLink",  "TimeHour",      "TimeMin",     "TimeMinLb", "StepLinkLb", "POKBt",
};

// Before the first read or file: nothing to show, edit, write or save.
screen::ControlStates designedWindow() {
  // Indexing the map creates a default state for each name.
  std::map<std::string, screen::ControlState, std::less<>> designed;
  for (const std::string& name : kControlNames) designed[name];
  for (const char* name : {"WrBt", "SaveFBt", "EditPBt", "ProgStart", "ProgStartStep"}) {
    designed[name].enabled = false;
  }
  for (const char* name : {"UpLoadLabelP", "UpLoadBarP", "ProgCurve", "EditBox", "SPEdit",
                           "MaxStep", "StepLink", "TimeHour", "TimeMin", "TimeMinLb"}) {
    designed[name].visible = false;
  }
  // The bar counts in per mille: transferProgress puts the job's permille value here.
  designed["UpLoadBarP"].maximum = 1000;
  designed["UpLoadBarP"].value = 0;
  designed["TimeMin"].maximum = 59;
  // Hour items "0" to kMaxHour, so an item's index is its number of hours.
  designed["TimeHour"].items = numbered("", kMaxHour + 1);
  return screen::ControlStates(std::move(designed));
}

}  // namespace

std::vector<std::string> rampSoakControlNames() {
  return kControlNames;
}

// m_alive points at this object and dies with it; reportFor hands only weak copies to jobs, so a
// job that ends later finds nobody.
RampSoakScreen::RampSoakScreen(const monitor::MonitorState& monitor, comm::Dialogs& dialogs)
    : m_monitor(monitor),
      m_dialogs(dialogs),
      m_alive(std::make_shared<RampSoakScreen*>(this)),
      m_states(designedWindow()) {
  // With no connected controller, shapeFor(-1) gives the layout its shape.
  layOut(shapeFor(selectedModel().value_or(-1)));
  showButtons();
}

RampSoakScreen::~RampSoakScreen() = default;

std::string RampSoakScreen::takeFocus() {
  // The focus wish is handed out once and cleared.
  return std::exchange(m_focus, {});
}

// ---- layout

std::optional<int> RampSoakScreen::selectedModel() const {
  const int slot = m_monitor.SelectedSlot;
  // A slot that is not connected gives no model, whatever it held before.
  if (!m_monitor.isConnected(slot)) return std::nullopt;
  return m_monitor.Slots[static_cast<std::size_t>(slot)].modelCode();
}

bool RampSoakScreen::programForSelected() const {
  const std::optional<int> model = selectedModel();
  // False before the first read or load, since FilledFor is empty then, and false while no
  // controller is selected.
  return model && m_program.FilledFor == model;
}

void RampSoakScreen::shown(int screenWidth) {
  m_screenWidth = screenWidth;
  const std::optional<int> model = selectedModel();
  // With nothing selected, the current shape stays, so the table keeps its layout.
  layOut(model ? shapeFor(*model) : m_layout.shape);
  showButtons();
}

void RampSoakScreen::setCurveWidth(int width) {
  // Only a screen-filling window takes its curve width from the window; an unchanged width redraws
  // nothing.
  if (!m_layout.fillScreen || width == m_layout.curveWidth) return;
  m_layout.curveWidth = width;
  redrawCurve();
}

void RampSoakScreen::layOut(const ProgramShape& shape) {
  WindowLayout l;
  l.shape = shape;
  l.columns = tableColumns(shape);
  l.rows = tableRows(shape);
  // Any shape with model code 6's pattern count gets the wide layout.
  if (shape.patterns == shapeFor(6).patterns) {
    // m_screenWidth is 0 until shown() gives it, so the window does not fill the screen before
    // that; a filling window's curve has width 0 until setCurveWidth.
    l.fillScreen = m_screenWidth > 0 && m_screenWidth < kNarrowScreen;
    l.curveWidth = l.fillScreen ? 0 : kModel6CurveWidth;
    l.windowWidth = kModel6WindowWidth;
    l.windowHeight = kModel6WindowHeight;
  } else {
    l.curveWidth = kCurveWidth;
    l.windowWidth = kWindowWidth;
    l.windowHeight = kWindowHeight;
  }
  // The curve keeps the width the window gave it while it still fills the screen.
  if (l.fillScreen && m_layout.fillScreen) l.curveWidth = m_layout.curveWidth;
  m_layout = l;
  // The revision tells the window to take the new layout.
  ++m_layoutRevision;

  m_states.at("ProgStart").items = numbered(kPatternItem, shape.patterns);
  m_states.at("ProgStartStep").items = numbered(kStepItem, kStartSteps);
  m_states.at("ProgStartStep").visible = shape.startStep;
  m_states.at("StartStepLb").visible = shape.startStep;
  m_states.at("MaxStep").items = numbered("", shape.steps);
  m_states.at("StepLink").items = linkItems(shape);

  // A new layout closes the edit box and points it at cell (1,1); m_prepared None makes the next
  // prepare fill the controls again.
  m_editShown = false;
  m_states.at("EditBox").visible = false;
  m_column = 1;
  m_row = 1;
  m_prepared = RowKind::None;
  showTable();
}

void RampSoakScreen::showTable() {
  const ProgramShape& shape = m_layout.shape;
  // Cells are stored row by row: cell (column, row) is at row * columns + column.
  m_cells.assign(static_cast<std::size_t>(m_layout.rows * m_layout.columns), std::string());
  for (int p = 0; p < shape.patterns; ++p) {
    setCell(p + 1, 0, std::string(comm::msg::Pattern) + std::to_string(p));
  }
  setCell(0, 1, std::string(comm::msg::StepMax));
  for (int s = 0; s < shape.steps; ++s) {
    // Row 1 is the last step, then two rows per step: step 3's SV is row 8 and its time row 9.
    setCell(0, 2 + 2 * s, std::string(comm::msg::SetValue) + std::to_string(s));
    setCell(0, 3 + 2 * s, std::string(comm::msg::Time) + std::to_string(s));
  }
  setCell(0, loopCountRow(shape), std::string(comm::msg::LoopCount));
  setCell(0, linkRow(shape), std::string(comm::msg::LinkPattern));

  // Values are shown only when the storage belongs to the selected model and matches the layout's
  // shape; otherwise only the headers. followSelection compares against m_tableShowsProgram.
  const bool mine = programForSelected() && m_program.shape() == shape;
  m_tableShowsProgram = mine;
  if (mine) {
    for (int column = 1; column < m_layout.columns; ++column) {
      for (int row = 1; row < m_layout.rows; ++row) setCell(column, row, cellText(column, row));
    }
  }
  paintCells();
  showStartPoint();
  redrawCurve();
}

std::string RampSoakScreen::cellText(int column, int row) const {
  const ProgramShape& shape = m_layout.shape;
  const auto p = static_cast<std::size_t>(column - 1);
  switch (rowKind(row, shape)) {
    case RowKind::LastStep:
      return std::to_string(m_program.LastSteps[p]);
    case RowKind::Sv:
      return valueText(m_program.SvValues[entryOf(shape, column, row)]);
    case RowKind::Time:
      return timeText(m_program.TimeValues[entryOf(shape, column, row)]);
    case RowKind::LoopCount:
      return std::to_string(m_program.LoopCounts[p]);
    case RowKind::Link:
      return linkText(m_program.LinkPatterns[p], shape);
    case RowKind::None:
      break;
  }
  return {};
}

void RampSoakScreen::setCell(int column, int row, std::string text) {
  // Out-of-table cells are ignored.
  if (column < 0 || column >= m_layout.columns || row < 0 || row >= m_layout.rows) return;
  m_cells[static_cast<std::size_t>(row * m_layout.columns + column)] = std::move(text);
}

void RampSoakScreen::paintCells() {
  m_states.at("ProgTable").items = m_cells;
}

void RampSoakScreen::showStartPoint() {
  const bool mine = programForSelected();
  m_states.at("ProgStart").itemIndex =
      mine ? listIndex(m_program.StartPattern, m_layout.shape.patterns) : -1;
  m_states.at("ProgStartStep").itemIndex = mine ? listIndex(m_program.StartStep, kStartSteps) : -1;
}

void RampSoakScreen::showButtons() {
  // Read and load need only a selected controller; writing, saving, editing and the start point
  // also need the storage to be for its model.
  const bool idle = !m_transfer;
  const bool selected = selectedModel().has_value();
  const bool mine = programForSelected();
  m_states.at("ReadSBt").enabled = idle && selected;
  m_states.at("ReadFBt").enabled = idle && selected;
  for (const char* name : {"WrBt", "SaveFBt", "EditPBt", "ProgStart", "ProgStartStep"}) {
    m_states.at(name).enabled = idle && mine;
  }
  // Nothing is edited while a transfer runs: a read would overwrite it, a write has taken the
  // program as it was.
  m_states.at("EditBox").enabled = idle;
  m_states.at("POKBt").enabled = idle;
  // The edit box closes when the storage stops belonging to the selected controller.
  if (!mine && m_editShown) {
    m_editShown = false;
    m_states.at("EditBox").visible = false;
  }
}

void RampSoakScreen::redrawCurve() {
  // The empty drawing keeps the layout's curve width; the revision is raised either way.
  if (!programForSelected() || m_program.shape() != m_layout.shape) {
    m_curve = CurveDrawing{};
    m_curve.width = m_layout.curveWidth;
    m_states.at("ProgCurve").visible = false;
  } else {
    m_curve = drawCurve(m_program, m_layout.shape, m_layout.curveWidth);
    // A transfer keeps it hidden until it ends.
    if (m_curve.totalTime > 0 && !m_transfer) m_states.at("ProgCurve").visible = true;
  }
  ++m_curveRevision;
}

// ---- edit box

void RampSoakScreen::cellClicked(int column, int row) {
  // Clicks on the header row or column do nothing.
  if (column < 1 || column >= m_layout.columns || row < 1 || row >= m_layout.rows) return;
  prepare(column, row, false);
}

void RampSoakScreen::editPressed() {
  if (m_transfer || !programForSelected()) return;
  m_editShown = true;
  m_states.at("EditBox").visible = true;
  // With m_prepared reset and always set, prepare refills the controls from the last cell even if
  // its kind was already prepared.
  m_prepared = RowKind::None;
  prepare(m_column, m_row, true);
  redrawCurve();
}

void RampSoakScreen::showEditControls(RowKind kind) {
  // SPEdit serves both set values and loop counts.
  m_states.at("SPEdit").visible = kind == RowKind::Sv || kind == RowKind::LoopCount;
  m_states.at("MaxStep").visible = kind == RowKind::LastStep;
  m_states.at("StepLink").visible = kind == RowKind::Link;
  m_states.at("TimeHour").visible = kind == RowKind::Time;
  m_states.at("TimeMin").visible = kind == RowKind::Time;
  m_states.at("TimeMinLb").visible = kind == RowKind::Time;
}

void RampSoakScreen::prepare(int column, int row, bool always) {
  const ProgramShape& shape = m_layout.shape;
  const RowKind kind = rowKind(row, shape);
  // Moving between cells of one kind keeps what the edit box holds, so one value can go into
  // several cells.
  if (always || kind != m_prepared) {
    const auto p = static_cast<std::size_t>(column - 1);
    showEditControls(kind);
    std::string focus;
    switch (kind) {
      case RowKind::LastStep:
        m_states.at("StepLinkLb").text = std::string(comm::msg::StepCount);
        m_maxStep = listIndex(m_program.LastSteps[p], shape.steps);
        m_states.at("MaxStep").itemIndex = m_maxStep;
        focus = "MaxStep";
        break;
      case RowKind::Sv:
      case RowKind::LoopCount:
        m_states.at("StepLinkLb").text =
            std::string(kind == RowKind::Sv ? comm::msg::SetValue : comm::msg::LoopCount);
        // The text comes from the shown cell, not the storage.
        m_spText = m_cells[static_cast<std::size_t>(row * m_layout.columns + column)];
        m_states.at("SPEdit").text = m_spText;
        focus = "SPEdit";
        break;
      case RowKind::Time: {
        m_states.at("StepLinkLb").text = std::string(comm::msg::Hour);
        const int time = m_program.TimeValues[entryOf(shape, column, row)];
        // 135 minutes gives hour index 2 and 15 minutes; more hours than kMaxHour give no
        // selection.
        m_hour = listIndex(time / 60, kMaxHour + 1);
        m_minutes = time % 60;
        m_states.at("TimeHour").itemIndex = m_hour;
        applyHourRule(m_hour);
        m_states.at("TimeMin").value = m_minutes;
        focus = "POKBt";
        break;
      }
      case RowKind::Link:
        m_states.at("StepLinkLb").text = std::string(comm::msg::LinkPattern);
        m_link = listIndex(m_program.LinkPatterns[p], static_cast<int>(linkItems(shape).size()));
        m_states.at("StepLink").itemIndex = m_link;
        focus = "StepLink";
        break;
      // A row of no kind returns before m_column and m_row change, so the edit box keeps its cell.
      case RowKind::None:
        return;
    }
    m_prepared = kind;
    // Focus is asked for only while the edit box is visible.
    if (m_editShown) m_focus = focus;
  }
  m_column = column;
  m_row = row;
}

void RampSoakScreen::applyHourRule(int hour) {
  const bool longest = hour == kMaxHour;
  // At kMaxHour the time is exactly that many hours: the minutes go to 0 and cannot be changed.
  if (longest) m_minutes = 0;
  m_states.at("TimeMin").enabled = !longest;
  if (longest) m_states.at("TimeMin").value = 0;
}

void RampSoakScreen::spEditTyped(std::string_view text) {
  // Typing only keeps the text; Enter applies it.
  m_spText = std::string(text);
}

void RampSoakScreen::maxStepChosen(int index) {
  // Kept until Enter: unlike the hour and the minutes, a choice here is not applied at once.
  m_maxStep = index;
  m_states.at("MaxStep").itemIndex = index;
}

void RampSoakScreen::linkChosen(int index) {
  m_link = index;
  m_states.at("StepLink").itemIndex = index;
}

void RampSoakScreen::hourChosen(int index) {
  m_hour = index;
  m_states.at("TimeHour").itemIndex = index;
  applyHourRule(index);
  // Time cells take a new hour at once.
  if (m_prepared == RowKind::Time) apply();
}

void RampSoakScreen::minutesChanged(int minutes) {
  // The value the rules put there themselves is no change of the user's.
  if (minutes == m_minutes) return;
  m_minutes = minutes;
  if (m_prepared == RowKind::Time) apply();
}

void RampSoakScreen::enterPressed() {
  apply();
}

void RampSoakScreen::apply() {
  const ProgramShape& shape = m_layout.shape;
  const RowKind kind = rowKind(m_row, shape);
  // Nothing is applied unless the current cell's row is of the kind the controls were prepared
  // for.
  if (m_transfer || !m_editShown || !programForSelected() || kind != m_prepared) return;
  const auto p = static_cast<std::size_t>(m_column - 1);
  switch (kind) {
    case RowKind::LastStep:
      // Only indexes inside the step list are stored; -1 (no selection) changes nothing.
      if (m_maxStep >= 0 && m_maxStep < shape.steps) {
        m_program.LastSteps[p] = m_maxStep;
        setCell(m_column, m_row, std::to_string(m_maxStep));
      }
      break;
    case RowKind::Link: {
      const std::vector<std::string> items = linkItems(shape);
      if (m_link >= 0 && m_link < static_cast<int>(items.size())) {
        // The index is stored as the link code: on model code 6, index 16 stores End and 17 the
        // stop link.
        m_program.LinkPatterns[p] = m_link;
        setCell(m_column, m_row, items[static_cast<std::size_t>(m_link)]);
      }
      break;
    }
    case RowKind::LoopCount:
      // typedLoopCount gets the stored count along with the text; the cell then shows what was
      // stored.
      m_program.LoopCounts[p] = typedLoopCount(m_spText, m_program.LoopCounts[p]);
      setCell(m_column, m_row, std::to_string(m_program.LoopCounts[p]));
      break;
    case RowKind::Time:
      if (m_hour >= 0 && m_hour <= kMaxHour) {
        const std::size_t j = entryOf(shape, m_column, m_row);
        // Minutes outside 0..59 are clamped: hour 2 with 75 minutes stores 179, shown as "02:59".
        const int minutes = m_hour == kMaxHour ? 0 : std::clamp(m_minutes, 0, 59);
        m_program.TimeValues[j] = m_hour * 60 + minutes;
        setCell(m_column, m_row, timeText(m_program.TimeValues[j]));
      }
      break;
    case RowKind::Sv: {
      const std::size_t j = entryOf(shape, m_column, m_row);
      // Text typedSetValue does not take gives nothing and leaves the stored value.
      if (const std::optional<int> tenths = typedSetValue(m_spText)) {
        m_program.SvValues[j] = *tenths;
        setCell(m_column, m_row, valueText(*tenths));
      } else {
        // Not taken: the box shows what is stored again.
        m_spText = valueText(m_program.SvValues[j]);
        m_states.at("SPEdit").text = m_spText;
      }
      break;
    }
    case RowKind::None:
      return;
  }
  // The whole cell list goes to the table, then the curve follows the change.
  paintCells();
  redrawCurve();
}

void RampSoakScreen::startPatternChosen(int index) {
  if (m_transfer || !programForSelected()) return;
  // The start pattern is bounded by the shape's patterns; the start step by the 16-item list, and
  // only on shapes that have a start step.
  if (index < 0 || index >= m_layout.shape.patterns) return;
  m_program.StartPattern = index;
  m_states.at("ProgStart").itemIndex = index;
  redrawCurve();
}

void RampSoakScreen::startStepChosen(int index) {
  if (m_transfer || !programForSelected() || !m_layout.shape.startStep) return;
  if (index < 0 || index >= kStartSteps) return;
  m_program.StartStep = index;
  m_states.at("ProgStartStep").itemIndex = index;
  redrawCurve();
}

}  // namespace velkor::rampsoak
