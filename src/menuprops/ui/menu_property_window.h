#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "menuprops/menu_properties.h"
#include "monitor/monitor_engine.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class LevelAndHide;
}

namespace velkor::ui {

// The menu property window ("MENU PROPERTY SETTING"): not modal, made once and only shown by
// open(). It shows the control states of the MenuProperties rules and hands the user's actions to
// them; the rules raise the menu jobs on the engine and tell the window when a job changed what
// it shows, so it needs no other news of the engine.
class MenuPropertyWindow : public QWidget {
  Q_OBJECT

 public:
  MenuPropertyWindow(menuprops::MenuProperties& rules, monitor::MonitorEngine& engine,
                     QWidget* parent = nullptr);
  ~MenuPropertyWindow() override;

  // "MENU PROPERTY SETTING" in the monitor's PARAMETERS menu.
  void open();

  menuprops::MenuProperties& rules() { return m_rules; }

 private:
  void act(const std::function<void()>& action);
  void refresh();

  std::unique_ptr<Ui::LevelAndHide> m_ui;
  menuprops::MenuProperties& m_rules;
  monitor::MonitorEngine& m_engine;
  ControlBinder m_binder;
};

}  // namespace velkor::ui
