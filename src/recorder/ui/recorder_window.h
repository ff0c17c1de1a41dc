#pragma once

#include <QDialog>

#include <memory>

#include "recorder/recorder_screen.h"
#include "screen/qt/control_binder.h"

namespace Ui {
class PRecord;
}

namespace velkor::ui {

class CanvasView;

// The recorder window ("Recorder Program"): made at each opening and shown modally. It shows the
// control states of the recorder's rules, which outlive it, and hands the user's entries to them.
class RecorderWindow : public QDialog {
  Q_OBJECT

 public:
  explicit RecorderWindow(recorder::RecorderScreen& screen, QWidget* parent = nullptr);
  ~RecorderWindow() override;

  CanvasView* chartView() const;
  // Applies what the rules changed; the window also does so by itself soon after any change.
  void refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectEntries();
  void fitChart();
  void scheduleRefresh();

  std::unique_ptr<Ui::PRecord> m_ui;
  recorder::RecorderScreen& m_screen;
  ControlBinder m_binder;
  bool m_opened = false;
  bool m_closed = false;
  bool m_refreshScheduled = false;
};

}  // namespace velkor::ui
