#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <string_view>

#include "params/control_state.h"

class QWidget;

namespace velkor::ui {

// Applies the parameter panel's control states to the widgets found by objectName: first under
// the panel, then under the window it sits in (the firmware label lives in the monitor window's
// status row). Names without a widget are skipped.
class PanelBinder {
 public:
  explicit PanelBinder(QWidget* panel) : m_panel(panel) {}

  // Applies the states the rules wrote since the last call.
  void applyTouched(params::PanelModel& model);
  // Applies every state in full (the designed panel at start).
  void applyAll(const params::PanelModel& model);
  void apply(std::string_view name, const params::ControlState& state);

  QWidget* find(std::string_view name);
  // Forgets the widgets found so far (after the panel was moved or renamed).
  void forget() { m_cache.clear(); }

 private:
  QPointer<QWidget> m_panel;
  QHash<QString, QPointer<QWidget>> m_cache;
};

}  // namespace velkor::ui
