#pragma once

#include <QSet>
#include <QWidget>

#include <memory>
#include <span>
#include <string_view>

#include "comm/dialogs.h"
#include "monitor/monitor_engine.h"
#include "params/edit_rules.h"
#include "params/param_editor.h"
#include "screen/qt/control_binder.h"

class QComboBox;

namespace Ui {
class ParaPL;
}

namespace velkor::ui {

class PasswordDialog;

// The parameter panel ParaPL: the selected controller's parameters in group boxes. It shows the
// control states of the ParamEditor and hands the user's edits to it; every rule of what is
// shown, enabled or written lives in the editor.
//
// The window feeds it the engine's replies (pollReply and the other forwarders below, or a
// ParameterFeed) and places it with placeInto(). Editor calls made elsewhere are shown by
// refresh().
class ParameterPanel : public QWidget {
  Q_OBJECT

 public:
  ParameterPanel(params::ParamEditor& editor, monitor::MonitorEngine& engine,
                 comm::Dialogs& dialogs, QWidget* parent = nullptr);
  ~ParameterPanel() override;

  // Fills an area of the window with the panel. When the area is the window's own ParaPL (the
  // monitor window's parameter area), that area is shown and hidden as the panel from then on.
  void placeInto(QWidget* area);

  // Shows what the editor changed since the last call and hands on its menu decisions.
  void refresh();

  // The engine's news about the parameters, each followed by refresh().
  void pollReply(int slot, monitor::Kind kind, std::span<const int> words);
  void slotIdentified(int slot);
  void selectionChanged();
  void panelFromStatus();
  void showFactoryControls(bool shown);
  void reset();

  params::ParamEditor& editor() { return m_editor; }
  PasswordDialog& passwordDialog() { return *m_password; }
  ControlBinder& binder() { return m_binder; }

 signals:
  // A text for the diagnostics label ErrMessage.
  void errorMessage(const QString& text);
  // The "UPLOAD" and "RAMP SOAK PROGRAM" entries of the "PARAMETERS" menu.
  void uploadMenuEnabled(bool enabled);
  void rampSoakMenuEnabled(bool enabled);
  // A double click on the PID set label of a controller that has PID groups.
  void pidGroupsRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectControls();
  void connectSecurityControls();
  void keyListPopup(QComboBox* list, bool shown);
  void finish(const params::WriteResult& result);

  std::unique_ptr<Ui::ParaPL> m_ui;
  params::ParamEditor& m_editor;
  monitor::MonitorEngine& m_engine;
  comm::Dialogs& m_dialogs;
  ControlBinder m_binder;
  PasswordDialog* m_password = nullptr;  // a window of its own, owned by the panel
  // Key lists whose drop-down is open; their close-up is handled once the choice is made.
  QSet<QObject*> m_openKeyLists;
};

}  // namespace velkor::ui
