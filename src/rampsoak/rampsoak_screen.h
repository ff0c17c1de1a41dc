#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comm/dialogs.h"
#include "monitor/job.h"
#include "monitor/monitor_commands.h"
#include "monitor/monitor_state.h"
#include "rampsoak/edit_rules.h"
#include "rampsoak/program.h"
#include "rampsoak/program_curve.h"
#include "screen/control_state.h"

namespace velkor::rampsoak {

// What the progress label says when a transfer ends before its last step.
inline constexpr std::string_view kReadingStopped = "Reading stopped";
inline constexpr std::string_view kWritingStopped = "Writing stopped";

// Every control the rules name; the window has each of them.
std::vector<std::string> rampSoakControlNames();

// How the window lays itself out for the program's shape.
struct WindowLayout {
  ProgramShape shape;
  int columns = 9;  // of the table, headers included
  int rows = 20;
  // Model code 6 on a screen narrower than 1076 pixels: the window takes the whole screen and
  // the curve the width it is given there (curveWidth 0 until the window says it).
  bool fillScreen = false;
  int curveWidth = 560;
  int windowWidth = 0;  // the fixed size, when not filling the screen
  int windowHeight = 0;
};

// The ramp/soak window without its widgets: the program storage, the table and its edit box,
// the program curve, the read and write transfers it raises on the monitor engine and the table
// files. The window binds its control states, hands it the user's events and the engine's news,
// and asks after each call for the layout, the curve and the control to focus.
//
// The storage remembers the model code it was filled for. It is shown, edited, written and
// saved only while the selected controller has that model code; the window lays itself out for
// the selected controller and keeps the storage for when such a controller is selected again.
// A transfer belongs to the controller and model code it started on: the engine ends it when
// that controller is deselected, readdressed or dropped, or the monitor is reset.
class RampSoakScreen {
 public:
  RampSoakScreen(const monitor::MonitorState& monitor, comm::Dialogs& dialogs);
  ~RampSoakScreen();
  RampSoakScreen(const RampSoakScreen&) = delete;
  RampSoakScreen& operator=(const RampSoakScreen&) = delete;

  void setEngine(monitor::MonitorCommands* engine) { m_engine = engine; }
  // Called after a transfer's progress or end changed the states, which come from the engine
  // and not from one of the window's calls.
  void setChangedHook(std::function<void()> hook) { m_changed = std::move(hook); }

  screen::ControlStates& states() { return m_states; }
  const screen::ControlStates& states() const { return m_states; }
  const RampSoakProgram& program() const { return m_program; }
  const WindowLayout& layout() const { return m_layout; }
  int layoutRevision() const { return m_layoutRevision; }
  const CurveDrawing& curve() const { return m_curve; }
  int curveRevision() const { return m_curveRevision; }
  // The control to give the focus to, once; empty when none.
  std::string takeFocus();
  bool transferRunning() const { return m_transfer.has_value(); }

  // The window is shown, on a screen this wide.
  void shown(int screenWidth);
  // The curve's own width, where the window fills the screen.
  void setCurveWidth(int width);

  // Table and edit box.
  void cellClicked(int column, int row);
  void editPressed();
  void spEditTyped(std::string_view text);
  void maxStepChosen(int index);
  void linkChosen(int index);
  void hourChosen(int index);
  void minutesChanged(int minutes);
  void enterPressed();
  void startPatternChosen(int index);
  void startStepChosen(int index);

  // Transfers and files.
  void readPressed();
  void writePressed();
  void loadPressed();
  void saveAsPressed();

  // The engine's news.
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words);
  // The selected slot changed, or the monitor was reset.
  void selectionChanged();
  // A slot was identified: it may be another controller now.
  void slotIdentified(int slot);
  // A slot was connected or disconnected.
  void slotChanged();

 private:
  enum class Transfer { Read, Write };
  struct Running {
    Transfer what;
    int slot;
    int model;
    int id;
  };
  struct StartPoint {
    int pattern;
    int step;
  };

  // Layout and what the storage shows.
  std::optional<int> selectedModel() const;
  bool programForSelected() const;
  void followSelection();
  void layOut(const ProgramShape& shape);
  void showTable();
  void showStartPoint();
  void showButtons();
  void redrawCurve();
  std::string cellText(int column, int row) const;
  void setCell(int column, int row, std::string text);
  void paintCells();

  // Edit box.
  void prepare(int column, int row, bool always);
  void showEditControls(RowKind kind);
  void apply();
  void applyHourRule(int hour);

  // Transfers.
  monitor::JobReport reportFor(int id);
  void startTransfer(Transfer what);
  void transferProgress(int id, int permille);
  void transferEnded(int id, monitor::JobEnd end, std::string_view text);
  void readComplete(const Running& read);
  void notify();

  const monitor::MonitorState& m_monitor;
  comm::Dialogs& m_dialogs;
  monitor::MonitorCommands* m_engine = nullptr;
  std::function<void()> m_changed;
  // Reports of jobs still with the engine check it before they call back.
  std::shared_ptr<RampSoakScreen*> m_alive;

  screen::ControlStates m_states;
  RampSoakProgram m_program;
  WindowLayout m_layout;
  int m_layoutRevision = 0;
  int m_screenWidth = 0;
  std::vector<std::string> m_cells;  // the table, row by row
  bool m_tableShowsProgram = false;
  CurveDrawing m_curve;
  int m_curveRevision = 0;
  std::string m_focus;

  // Edit box: the cell last clicked, the kind of row last prepared for, and what it shows.
  int m_column = 1;
  int m_row = 1;
  RowKind m_prepared = RowKind::None;
  bool m_editShown = false;
  std::string m_spText;
  int m_maxStep = -1;
  int m_link = -1;
  int m_hour = -1;
  int m_minutes = 0;

  std::optional<Running> m_transfer;
  int m_nextTransferId = 1;
  // Start pattern and step of model code 6 controllers, as their parameter block last brought
  // them since they were identified.
  std::array<std::optional<StartPoint>, monitor::kSlotCount> m_startOf{};
};

}  // namespace velkor::rampsoak
