#pragma once

#include <QWidget>

#include <memory>
#include <span>

#include "monitor/monitor_engine.h"
#include "rampsoak/rampsoak_screen.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class RampSoak;
}

namespace velkor::ui {

class CurveView;

// The ramp/soak window: the program table with its edit box, the start pattern and step, the
// program curve, the read and write buttons and the table files of the selected controller;
// a window of its own, not modal. It shows the control states, layout and curve of the
// RampSoakScreen rules and hands the user's events to them; made once, shown by open() and
// hidden by "Back".
class RampSoakWindow : public QWidget {
  Q_OBJECT

 public:
  RampSoakWindow(rampsoak::RampSoakScreen& rules, monitor::MonitorEngine& engine,
                 QWidget* parent = nullptr);
  ~RampSoakWindow() override;

  // "RAMP SOAK PROGRAM": shows the window laid out for the selected controller.
  void open();

  // The engine's news, each followed by a repaint; fed whether the window is shown or not.
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words);
  // Also when the monitor was reset.
  void selectionChanged();
  void slotIdentified(int slot);
  void slotChanged();

  rampsoak::RampSoakScreen& rules() { return m_rules; }
  CurveView* curveView() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // After a user's action on the rules.
  void acted();
  void refresh();
  void applyLayout();
  void markHeaderCells();

  std::unique_ptr<Ui::RampSoak> m_ui;
  rampsoak::RampSoakScreen& m_rules;
  monitor::MonitorEngine& m_engine;
  ControlBinder m_binder;
  int m_layoutRevision = -1;
  int m_curveRevision = -1;
  // The binder's own changes are no user's: a spin box says them like a user's.
  bool m_binding = false;
};

}  // namespace velkor::ui
