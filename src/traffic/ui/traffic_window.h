#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "screen/qt/control_binder.h"
#include "traffic/traffic_view.h"

namespace Ui {
class TrafficWindow;
}

namespace velkor::ui {

// The "Line traffic" window: not modal, made once and only shown by open(). While it is shown,
// a timer hands the ring's news to its rules a few times a second; the clients never wait for it.
class TrafficWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 250;

  explicit TrafficWindow(traffic::TrafficView& view, QWidget* parent = nullptr);
  ~TrafficWindow() override;

  // The entry in the monitor's VIEW menu.
  void open();
  traffic::TrafficView& view() { return m_view; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void place();
  void act(const std::function<void()>& action);
  void apply();

  std::unique_ptr<Ui::TrafficWindow> m_ui;
  traffic::TrafficView& m_view;
  ControlBinder m_binder;
  QTimer m_refresh;
  bool m_placed = false;  // given its first size and place
};

}  // namespace velkor::ui
