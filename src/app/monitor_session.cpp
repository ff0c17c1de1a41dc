#include "app/monitor_session.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <functional>
#include <utility>

#include "menuprops/ui/menu_property_window.h"
#include "monitor/slot_display.h"
#include "monitor/ui/monitor_window.h"
#include "params/file_comparison.h"
#include "params/panel_layout.h"
#include "params/ui/compare_window.h"
#include "params/ui/parameter_panel.h"
#include "params/ui/pid_group_window.h"
#include "rampsoak/ui/rampsoak_window.h"

namespace velkor::app {

MonitorSession::MonitorSession(comm::SerialPort& port, const comm::Clock& clock,
                               comm::PortOwner* owner, comm::Dialogs& dialogs, QWidget* parent)
    : m_line(port, clock, owner),
      m_screen(m_state),
      m_editor(m_state),
      m_pidGroups(m_state),
      m_feed(m_screen),
      m_engine(m_state, m_line, m_feed),
      m_backup(m_state, m_engine, m_screen, dialogs),
      m_menuProperties(m_state, dialogs),
      m_rampSoak(m_state, dialogs) {
  ResetMonitor(m_state);
  m_line.setEngine(&m_engine);
  m_editor.setEngine(&m_engine);
  m_pidGroups.setEngine(&m_engine);
  m_menuProperties.setEngine(&m_engine);
  m_rampSoak.setEngine(&m_engine);
  m_window = std::make_unique<ui::MonitorWindow>(m_engine, m_screen, dialogs, parent);
  m_window->setOpenErrorSource([this] { return m_line.lastError(); });

  ui::MonitorWindow* window = m_window.get();
  m_panel = new ui::ParameterPanel(m_editor, m_engine, dialogs, window);
  m_panel->placeInto(window->parameterArea());
  m_feed.attach(m_panel);
  QObject::connect(m_panel, &ui::ParameterPanel::errorMessage, window,
                   [this](const QString& text) { m_screen.errorMessage(text.toStdString()); });
  auto enable = [window](const char* name) {
    return [window, name](bool on) {
      if (auto* action = window->findChild<QAction*>(name)) action->setEnabled(on);
    };
  };
  QObject::connect(m_panel, &ui::ParameterPanel::uploadMenuEnabled, window, enable("UPLOAD1"));
  QObject::connect(m_panel, &ui::ParameterPanel::rampSoakMenuEnabled, window, enable("RAMPSOAK1"));
  // The PID group window lives as long as the monitor: the menu entry and a double click on the
  // panel's PID set label only show it.
  m_pidGroupWindow = new ui::PidGroupWindow(m_pidGroups, m_engine, window);
  m_pidGroupFollower = std::make_unique<ui::FollowerOf<ui::PidGroupWindow>>(*m_pidGroupWindow);
  m_feed.addFollower(m_pidGroupFollower.get());
  QObject::connect(m_pidGroupWindow, &ui::PidGroupWindow::errorMessage, window,
                   [this](const QString& text) { m_screen.errorMessage(text.toStdString()); });
  QObject::connect(m_panel, &ui::ParameterPanel::pidGroupsRequested, m_pidGroupWindow,
                   &ui::PidGroupWindow::open);
  if (auto* action = window->findChild<QAction*>("PIDGROUPS1")) {
    QObject::connect(action, &QAction::triggered, m_pidGroupWindow, &ui::PidGroupWindow::open);
  }
  QObject::connect(window, &ui::MonitorWindow::closed, m_pidGroupWindow, &QWidget::close);
  // The menu property window, likewise: it hears its own jobs through its rules.
  m_menuPropertyWindow = new ui::MenuPropertyWindow(m_menuProperties, m_engine, window);
  if (auto* action = window->findChild<QAction*>("MENUPROPERTY1")) {
    QObject::connect(action, &QAction::triggered, m_menuPropertyWindow,
                     &ui::MenuPropertyWindow::open);
  }
  QObject::connect(window, &ui::MonitorWindow::closed, m_menuPropertyWindow, &QWidget::close);
  // The ramp/soak window follows the selected controller as the PID group window does.
  m_rampSoakWindow = new ui::RampSoakWindow(m_rampSoak, m_engine, window);
  m_rampSoakFollower = std::make_unique<ui::FollowerOf<ui::RampSoakWindow>>(*m_rampSoakWindow);
  m_feed.addFollower(m_rampSoakFollower.get());
  if (auto* action = window->findChild<QAction*>("RAMPSOAK1")) {
    QObject::connect(action, &QAction::triggered, m_rampSoakWindow, &ui::RampSoakWindow::open);
  }
  QObject::connect(window, &ui::MonitorWindow::closed, m_rampSoakWindow, &QWidget::close);
  QObject::connect(window, &ui::MonitorWindow::shownAnew, m_panel, [this] {
    m_panel->reset();
    m_pidGroupWindow->selectionChanged();
    m_rampSoakWindow->selectionChanged();
    m_backup.monitorReset();
  });
  // The FILE and PARAMETERS commands on the parameter buffer. A transfer's closing message waits
  // until the engine has finished with the reply that ended it.
  m_backup.setDeferral([window](std::function<void()> action) {
    QMetaObject::invokeMethod(window, std::move(action), Qt::QueuedConnection);
  });
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"OPEN1", [this] { m_backup.open(); }},
      {"SAVE1", [this] { m_backup.save(); }},
      {"SAVEAS1", [this] { m_backup.saveAs(); }},
      {"UPLOAD1", [this] { m_backup.upload(); }},
      {"DOWNLOAD1", [this] { m_backup.download(false); }},
      {"WRITEALL", [this] { m_backup.download(true); }},
  };
  for (const auto& [name, command] : commands) {
    if (auto* action = window->findChild<QAction*>(name)) {
      QObject::connect(action, &QAction::triggered, window, [this, command] {
        command();
        // A loop at rest would not reach the next scheduling point by itself.
        m_engine.restart();
        m_window->applyPendingStates();
      });
    }
  }
  // "Compare with file...", our own FILE entry after the three of the buffer: a backup file
  // against the selected controller as last read, in a window of its own.
  m_compareWindow = new ui::CompareWindow(window);
  if (auto* menu = window->findChild<QMenu*>("FILE1")) {
    auto* compare = new QAction(QStringLiteral("Compare with file\u2026"), window);
    compare->setObjectName(QStringLiteral("COMPAREFILE1"));
    menu->addAction(compare);
    QObject::connect(compare, &QAction::triggered, window, [this, chooser = &dialogs] {
      if (const auto table = params::compareWithFile(m_state, *chooser)) {
        m_compareWindow->showTable(*table);
      }
    });
  }
  QObject::connect(window, &ui::MonitorWindow::closed, m_compareWindow, &QWidget::close);
  // The panel follows the password box too: the factory word keeps some of its boxes hidden,
  // any other word hides the factory controls.
  if (auto* box = window->findChild<QLineEdit*>("PassEdit")) {
    QObject::connect(box, &QLineEdit::returnPressed, m_panel, [this, box] {
      const monitor::HiddenWord word = monitor::hiddenWordOf(box->text().toStdString());
      m_editor.passwordWord(word);
      m_panel->refresh();
    });
  }
}

MonitorSession::~MonitorSession() {
  m_feed.attach(nullptr);
  m_feed.clearFollowers();
  m_engine.stop();
  m_window.reset();
}

}  // namespace velkor::app
