/*
 * Main window: menu items and tool buttons run the shell's commands, and each command is first
 * checked against the shell's refusal. It opens the protocol settings dialog in PC port or device
 * protocol mode. Activation is handled later from the event loop, so the shell can open the
 * settings dialog, and m_inCommand and any open modal widget block it from reentering. On show,
 * icons and menu fonts are scaled to the window height against a 658-pixel design, and closing the
 * window ends the program.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/about_box.h"
#include "app/user_message_window.h"
#include "monitor/ui/widgets.h"
#include "ui_main_window.h"

namespace velkor::app {

namespace {

constexpr int kDesignHeight = 658;
constexpr int kDesignIcon = 32;
constexpr int kDesignFont = 12;

// Rendered at five square sizes on a transparent background, so the icon is drawn from a pixmap
// near whatever toolbar size the scale sets.
QIcon svgIcon(const QString& source) {
  QSvgRenderer renderer(source);
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

MainWindow::MainWindow(Shell& shell, comm::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_ui(std::make_unique<Ui::MainForm>()),
      m_shell(shell),
      m_dialogs(dialogs) {
  m_ui->setupUi(this);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  // The tool buttons carry the names of the design.
  const struct {
    QAction* action;
    const char* name;
    const char* picture;
  } tools[] = {
      {m_ui->ToolButton1Action, "ToolButton1", ":/pictures/tool_pc_port.svg"},
      {m_ui->ToolButton11Action, "ToolButton11", ":/pictures/tool_device_protocol.svg"},
      {m_ui->ToolButton2Action, "ToolButton2", ":/pictures/tool_monitor.svg"},
      {m_ui->ToolButton3Action, "ToolButton3", ":/pictures/tool_recorder.svg"},
  };
  for (const auto& tool : tools) {
    tool.action->setIcon(svgIcon(tool.picture));
    // Only actions that have a toolbar button get a name.
    if (QWidget* button = m_ui->ToolBar1->widgetForAction(tool.action)) {
      button->setObjectName(tool.name);
    }
  }
  // The menu's tooltip is copied to its action, so hovering over the action shows it and puts it
  // in the status bar.
  m_ui->PROTOCOL1->menuAction()->setToolTip(m_ui->PROTOCOL1->toolTip());
  m_ui->PROTOCOL1->menuAction()->setStatusTip(m_ui->PROTOCOL1->toolTip());

  connect(m_ui->ToolButton1Action, &QAction::triggered, this, &MainWindow::pcPortSettings);
  connect(m_ui->SET1, &QAction::triggered, this, &MainWindow::pcPortSettings);
  connect(m_ui->ToolButton11Action, &QAction::triggered, this, &MainWindow::deviceProtocolSetting);
  connect(m_ui->KMPSET1, &QAction::triggered, this, &MainWindow::deviceProtocolSetting);
  connect(m_ui->ToolButton2Action, &QAction::triggered, this, &MainWindow::showMonitor);
  connect(m_ui->MONITOR1, &QAction::triggered, this, &MainWindow::showMonitor);
  connect(m_ui->ToolButton3Action, &QAction::triggered, this, &MainWindow::showRecorder);
  connect(m_ui->RECODER1, &QAction::triggered, this, &MainWindow::showRecorder);
  connect(m_ui->ABOUT1, &QAction::triggered, this, &MainWindow::showAbout);
  connect(m_ui->EXIT1, &QAction::triggered, this, &QWidget::close);

  // The timer is parented to the window, so Qt deletes it along with the window.
  m_timer1 = new QTimer(this);
  m_timer1->setObjectName("Timer1");
  connect(m_timer1, &QTimer::timeout, this, &MainWindow::timer1Fired);
  m_userMessage = std::make_unique<UserMessageWindow>(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::setRecorderCommand(std::function<void()> command) {
  m_recorder = std::move(command);
  // An empty command disables both the menu item and its tool button.
  m_ui->RECODER1->setEnabled(static_cast<bool>(m_recorder));
  m_ui->ToolButton3Action->setEnabled(static_cast<bool>(m_recorder));
}

void MainWindow::setPortSetupLine(comm::SerialPort* port, const comm::Clock* clock) {
  m_setupPort = port;
  m_setupClock = clock;
  // Both a port and a clock are needed; deviceProtocolSetting checks the same pair again before
  // opening.
  const bool usable = port && clock;
  m_ui->KMPSET1->setEnabled(usable);
  m_ui->ToolButton11Action->setEnabled(usable);
}

ui::PortSetupLine MainWindow::portSetupLine() {
  ui::PortSetupLine line;
  line.port = m_setupPort;
  line.clock = m_setupClock;
  line.owner = m_shell.ownerWord();
  line.traffic = m_setupTraffic;
  // The lambda captures this, so the line must not outlive the window. Changing shows the
  // protocol-changing message; any other value shows the sync-done message.
  line.message = [this](portsetup::ChangeMessage message) {
    showUserMessage(message == portsetup::ChangeMessage::Changing ? kProtocolChanging
                                                                  : kAutoSyncDone);
  };
  return line;
}

bool MainWindow::refused(comm::LineCommand command) {
  const std::string_view refusal = m_shell.refusal(command);
  // An empty refusal means the command may run. Otherwise the text is shown and the command stops.
  if (refusal.empty()) return false;
  m_dialogs.inform(refusal);
  return true;
}

void MainWindow::pcPortSettings() {
  if (refused(comm::LineCommand::PcPortSettings)) return;
  openSettingsDialog(ProtocolDialogMode::PcPort);
}

void MainWindow::openSettingsDialog(ProtocolDialogMode mode) {
  // m_inCommand blocks activated() from opening a second dialog while this one runs.
  m_inCommand = true;
  m_shell.setDialogMode(mode);
  {
    ui::ProtocolDialog dialog(m_shell.settings(), m_shell.ports(), m_shell.folder(), m_dialogs,
                              this, portSetupLine(), mode);
    dialog.setDeviceNames(m_deviceOfCom, m_inspectDevice);
    dialog.exec();
  }
  // The dialog has been destroyed by this point; the mode returns to PC port before the shell
  // hears that the dialog closed.
  m_shell.setDialogMode(ProtocolDialogMode::PcPort);
  m_shell.settingsDialogClosed();
  m_inCommand = false;
}

void MainWindow::deviceProtocolSetting() {
  if (refused(comm::LineCommand::DeviceProtocol)) return;
  if (!m_setupPort || !m_setupClock) return;
  openSettingsDialog(ProtocolDialogMode::DeviceProtocol);
}

void MainWindow::showMonitor() {
  if (refused(comm::LineCommand::Monitor)) return;
  if (!m_monitor) return;
  // A visible but minimized monitor is shown maximized, and a hidden one is first fitted to the
  // screen. Both are then raised.
  if (m_monitor->isVisible()) {
    if (m_monitor->isMinimized()) m_monitor->showMaximized();
  } else {
    ui::fillScreen(m_monitor);
    m_monitor->show();
  }
  m_monitor->raise();
  m_monitor->activateWindow();
}

void MainWindow::showRecorder() {
  if (refused(comm::LineCommand::Recorder)) return;
  if (m_recorder) m_recorder();
}

void MainWindow::showAbout() {
  AboutBox about(this);
  about.exec();
}

void MainWindow::showUserMessage(int mode) {
  // prepare returns an auto-close time in ms. A positive time starts timer1, and exec blocks until
  // the message closes.
  const int ms = m_userMessage->prepare(mode);
  if (ms > 0) {
    m_timer1->setInterval(ms);
    m_timer1->start();
  }
  m_userMessage->exec();
}

void MainWindow::timer1Fired() {
  // The message is closed automatically only while the device protocol dialog is open.
  if (m_shell.dialogMode() != ProtocolDialogMode::DeviceProtocol) return;
  m_timer1->stop();
  m_userMessage->accept();
}

bool MainWindow::event(QEvent* event) {
  // The flag merges repeated activations into one queued call.
  if (event->type() == QEvent::WindowActivate && !m_activationQueued) {
    // Handled after the event: the settings dialog may open from here.
    m_activationQueued = true;
    QTimer::singleShot(0, this, [this] {
      m_activationQueued = false;
      activated();
    });
  }
  return QMainWindow::event(event);
}

void MainWindow::activated() {
  // Nothing opens during a command or while any modal widget is open, such as the About box.
  if (m_inCommand || QApplication::activeModalWidget()) return;
  if (m_shell.activated()) openSettingsDialog(ProtocolDialogMode::PcPort);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  const QScreen* where = screen();
  // A maximized window uses the screen's available height. Example: 987 pixels give a scale of
  // 1.5, 48-pixel icons and an 18-pixel font.
  const int height = (isMaximized() || windowState() & Qt::WindowMaximized) && where
                         ? where->availableGeometry().height()
                         : this->height();
  applyScale(height);
}

void MainWindow::applyScale(int height) {
  m_shell.setDisplayHeight(height);
  m_scale = static_cast<double>(height) / kDesignHeight;
  const int icon = qRound(kDesignIcon * m_scale);
  m_ui->ToolBar1->setIconSize(QSize(icon, icon));
  QFont font = this->font();
  font.setPixelSize(std::max(8, qRound(kDesignFont * m_scale)));
  menuBar()->setFont(font);
  // Each menu is a child of the menu bar, and each gets the same font.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->setFont(font);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // Closing the main window ends the application, whatever else is open; exit, not quit, which
  // would wait for the monitor to finish its transaction and then forget to end.
  if (event->isAccepted()) {
    // The exit call is queued, so it runs after closeEvent has returned.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  }
}

}  // namespace velkor::app
