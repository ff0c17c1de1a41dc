#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>

#include <string_view>

#include "screen/control_state.h"

class QObject;
class QWidget;

namespace velkor::ui {

// The screen colour of a named colour; invalid for Default and ButtonFace, which mean the
// control's own look.
QColor qColour(screen::Colour colour);

// Applies control states to the widgets, actions and menus under a root (a window, or the
// parameter panel inside one), found by objectName. Names with no object there are skipped (the
// window tests fail on them). Only what a state sets is applied.
class ControlBinder {
 public:
  explicit ControlBinder(QWidget* root) : m_root(root) {}

  // Applies the states changed since the last call.
  void applyChanged(screen::ControlStates& states);
  // Applies every state as it stands (a window's designed look at start).
  void applyAll(const screen::ControlStates& states);
  void apply(std::string_view name, const screen::ControlState& state);

  QObject* find(std::string_view name);
  QWidget* findWidget(std::string_view name);
  // Forgets the objects found so far (after widgets were added, moved or renamed).
  void forget() { m_cache.clear(); }
  // The window's scale against its design size: design-pixel offsets are multiplied by it.
  void setScale(double scale) { m_scale = scale; }

 private:
  QPointer<QWidget> m_root;
  QHash<QString, QPointer<QObject>> m_cache;
  double m_scale = 1.0;
};

}  // namespace velkor::ui
