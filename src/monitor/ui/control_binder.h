#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>

#include "monitor/control_state.h"

class QObject;
class QWidget;

namespace velkor::ui {

QColor qColour(monitor::Colour colour);

// Applies control states to the widgets, actions and menus under a root, found by objectName.
// Names with no object are skipped: another screen may own them.
class ControlBinder {
 public:
  explicit ControlBinder(QWidget* root) : m_root(root) {}

  // Applies the states changed since the last call.
  void applyChanged(monitor::ControlStates& states);
  // Applies one state in full.
  void apply(const QString& name, const monitor::ControlState& state);
  // Forgets looked-up objects (after widgets were added under the root).
  void forget() { m_cache.clear(); }
  void setScale(double scale) { m_scale = scale; }

 private:
  QObject* find(const QString& name);

  QWidget* m_root;
  QHash<QString, QPointer<QObject>> m_cache;
  double m_scale = 1.0;
};

}  // namespace velkor::ui
