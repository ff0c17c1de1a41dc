#pragma once

#include <QWidget>

#include <memory>
#include <span>

#include "monitor/monitor_engine.h"
#include "params/edit_rules.h"
#include "params/pid_groups.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class PidGroup;
}

namespace velkor::ui {

// The PID group window: the six PID sets of the selected model code 6 controller, above the other
// windows and not modal. It shows the control states of the PidGroups rules and hands the user's
// entries to them; the window is made once and only shown by open().
class PidGroupWindow : public QWidget {
  Q_OBJECT

 public:
  PidGroupWindow(params::PidGroups& groups, monitor::MonitorEngine& engine,
                 QWidget* parent = nullptr);
  ~PidGroupWindow() override;

  // "PID Groups Edit" or a double click on the panel's PID set label; nothing happens unless the
  // selected controller has PID groups.
  void open();

  // The engine's news, each followed by a repaint; fed whether the window is shown or not.
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words);
  void selectionChanged();
  void slotIdentified(int slot);
  void slotChanged();

  params::PidGroups& groups() { return m_groups; }

 signals:
  // A text for the monitor's diagnostics label ErrMessage.
  void errorMessage(const QString& text);

 private:
  void finish(const params::WriteResult& result);
  void refresh();

  std::unique_ptr<Ui::PidGroup> m_ui;
  params::PidGroups& m_groups;
  monitor::MonitorEngine& m_engine;
  ControlBinder m_binder;
};

}  // namespace velkor::ui
