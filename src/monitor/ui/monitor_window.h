#pragma once

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "comm/dialogs.h"
#include "comm/qt/qt_repeating_timer.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_screen.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class PMonitor;
}

namespace velkor::ui {

// The monitor window: four device slots, the selected controller's front panel, the diagnostics
// strip and the area of the parameter panel. It forwards the user's commands to the engine and the
// screen rules, and shows the control states the rules compute.
class MonitorWindow : public QMainWindow {
  Q_OBJECT

 public:
  MonitorWindow(monitor::MonitorEngine& engine, monitor::MonitorScreen& screen,
                comm::Dialogs& dialogs, QWidget* parent = nullptr);
  ~MonitorWindow() override;

  // Why the port could not be opened, asked after a connect that failed.
  void setOpenErrorSource(std::function<std::string()> source) { m_openError = std::move(source); }
  // The trend's one-second clock; the window has a real one unless given another (tests).
  void setTrendTimer(comm::RepeatingTimer* timer);

  // The parameter panel's place in the lower half.
  QWidget* parameterArea() const;
  // The four address boxes.
  std::array<int, monitor::kSlotCount> addresses() const;
  // Shows the control states changed so far (they are otherwise shown at the next event-loop
  // turn).
  void applyPendingStates();

 signals:
  // Shown anew: the displays were reset.
  void shownAnew();
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildSlots();
  void buildFrontPanel();
  void connectCommands();
  void toggleSlot(int slot);
  void scheduleApply();
  void applyScale();

  std::unique_ptr<Ui::PMonitor> m_ui;
  monitor::MonitorEngine& m_engine;
  monitor::MonitorScreen& m_screen;
  comm::Dialogs& m_dialogs;
  ControlBinder m_binder;
  QWidget* m_front = nullptr;
  std::function<std::string()> m_openError;
  comm::QtRepeatingTimer m_ownTrendTimer;
  comm::RepeatingTimer* m_trendTimer = nullptr;
  double m_scale = 1.0;
  bool m_applyQueued = false;
  bool m_closeAllowed = false;
};

}  // namespace velkor::ui
