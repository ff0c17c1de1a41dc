/*
 * Builds the monitor window from its designed forms, turns user actions into engine calls and
 * screen-rule notifications, and shows the control states those rules compute. A change the screen
 * reports only queues one repaint for the next event-loop turn, while commands that need the
 * result at once call applyPendingStates directly. Each repaint also starts or stops the trend's
 * one-second timer, depending on whether the screen wants sampling and the window is visible. A
 * close goes through the engine's request unless the screen itself asked for it, and a show that
 * is not a restore from the task bar resets the engine and the screen.
 */
#include "monitor/ui/monitor_window.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>

#include "monitor/ui/widgets.h"
#include "ui_debug_strip.h"
#include "ui_front_panel.h"
#include "ui_monitor_window.h"
#include "ui_slot_panel.h"

namespace velkor::ui {

namespace {

// The slot form names its controls without the slot number; each copy gets its own, and the
// style sheets that name a control follow the new name.
void numberControls(QWidget* panel, int slot) {
  const QString number = QString::number(slot);
  QList<QObject*> objects = panel->findChildren<QObject*>();
  // The panel's own name is numbered as well, not only its children's.
  objects.append(panel);
  for (QObject* object : objects) {
    const QString name = object->objectName();
    if (name.isEmpty()) continue;
    // AdrLb takes the number inside its name, so slot 2 gives Adr2Lb, the name connectCommands
    // looks up; every other name gets the number appended, so RunBt becomes RunBt2.
    const QString numbered = name == QLatin1String("AdrLb") ? "Adr" + number + "Lb" : name + number;
    object->setObjectName(numbered);
    if (auto* widget = qobject_cast<QWidget*>(object)) {
      QString style = widget->styleSheet();
      // Only a selector written exactly as #name{ with no space is renamed; other style sheets are
      // left as they are.
      if (style.contains('#' + name + '{')) {
        style.replace('#' + name + '{', '#' + numbered + '{');
        widget->setStyleSheet(style);
      }
    }
  }
}

}  // namespace

MonitorWindow::MonitorWindow(monitor::MonitorEngine& engine, monitor::MonitorScreen& screen,
                             comm::Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      m_ui(std::make_unique<Ui::PMonitor>()),
      m_engine(engine),
      m_screen(screen),
      m_dialogs(dialogs),
      m_binder(this) {
  m_ui->setupUi(this);
  // The front panel's geometry and fonts are recorded here, before any scaling, so every later
  // scale starts from the design.
  buildFrontPanel();
  // Slot panels are numbered here, before connectCommands looks their controls up by numbered
  // name.
  buildSlots();
  {
    auto* strip = new QFrame(m_ui->DebugArea);
    Ui::DebugPL form;
    form.setupUi(strip);
    m_ui->debugAreaLayout->addWidget(strip);
  }
  m_ui->PassLb->hide();
  m_ui->PassEdit->hide();
  // Lookups the binder cached earlier are dropped, so later ones search the tree built above.
  m_binder.forget();
  connectCommands();

  // The window is opened maximised: its height is that of the screen's free area.
  const QScreen* where = this->screen();
  // Without a screen the design height is used, which gives a scale of exactly 1.
  const int height = where ? where->availableGeometry().height() : monitor::kDesignHeight;
  m_screen.setDisplayHeight(height);
  // The scale comes from the height the screen kept, not the one passed in; a free area twice the
  // design height gives 2.0, so the 12-pixel base font becomes 24.
  m_scale = static_cast<double>(m_screen.displayHeight()) / monitor::kDesignHeight;
  applyScale();
  const monitor::TrendGeometry& trend = m_screen.trend().geometry();
  m_ui->DrawIme->setImageSize(trend.graphWidth, trend.graphHeight);
  m_screen.trend().setCanvas(m_ui->DrawIme);
  // The window's own timer is installed first; a test can swap it later through setTrendTimer.
  setTrendTimer(&m_ownTrendTimer);

  // A screen change only queues a repaint, so several changes in one turn cost one pass.
  m_screen.setChangedCallback([this] { scheduleApply(); });
  m_screen.setCloseCallback([this] {
    // The flag makes closeEvent skip the engine's close request and stop the engine instead; it is
    // cleared again so a later user close asks the engine.
    m_closeAllowed = true;
    close();
    m_closeAllowed = false;
  });
  // Everything starts in its designed look.
  applyPendingStates();
}

MonitorWindow::~MonitorWindow() {
  // The timer may be one handed in through setTrendTimer and the screen is held by reference, so
  // both are told to drop the handlers that capture this window.
  m_trendTimer->stop();
  m_trendTimer->setHandler({});
  m_screen.trend().setCanvas(nullptr);
  m_screen.setChangedCallback({});
  m_screen.setCloseCallback({});
}

void MonitorWindow::buildFrontPanel() {
  m_front = new QWidget(m_ui->FrontArea);
  Ui::FrontPL form;
  form.setupUi(m_front);
  // Index 0 puts the front panel ahead of whatever the form already placed in that layout.
  m_ui->frontLayout->insertWidget(0, m_front);
  rememberDesign(m_front);
}

void MonitorWindow::buildSlots() {
  for (int slot = 0; slot < monitor::kSlotCount; ++slot) {
    auto* panel = new RoundPanel(m_ui->SlotArea);
    Ui::SelPanel form;
    form.setupUi(panel);
    numberControls(panel, slot);
    m_ui->slotsLayout->addWidget(panel);
  }
}

void MonitorWindow::applyScale() {
  // Fonts follow the display height; the front panel keeps its drawing's proportions.
  QFont base = font();
  // Example: scale 0.5 gives 6 pixels, raised to the floor of 9; scale 1.5 gives 18.
  base.setPixelSize(std::max(9, qRound(12 * m_scale)));
  setFont(base);
  m_binder.setScale(m_scale);
  ::velkor::ui::applyScale(m_front, m_scale);
  // At scale 1 the front panel is 260 by 316 pixels.
  m_front->setFixedSize(qRound(260 * m_scale), qRound(316 * m_scale));
  // Lamps moved off their designed place go back there.
  for (const char* lamp : {"ATLED", "O1LED", "ALM2LED"}) {
    // Only lamps the controls know are applied, and the binder already holds the new scale set
    // above.
    if (m_screen.controls().has(lamp)) m_binder.apply(lamp, m_screen.controls().get(lamp));
  }
}

void MonitorWindow::connectCommands() {
  for (int slot = 0; slot < monitor::kSlotCount; ++slot) {
    const QString n = QString::number(slot);
    connect(findChild<QPushButton*>("RunBt" + n), &QPushButton::clicked, this,
            [this, slot] { toggleSlot(slot); });
    connect(findChild<QAction*>("Device" + n + "1"), &QAction::triggered, this,
            [this, slot] { toggleSlot(slot); });
    // An address change sends every slot's box value, read back through addresses().
    connect(findChild<QSpinBox*>("ComAddr" + n), &QSpinBox::valueChanged, this, [this, slot] {
      m_engine.changeAddress(slot, addresses());
      scheduleApply();
    });
    connect(findChild<ClickLabel*>("Adr" + n + "Lb"), &ClickLabel::clicked, this, [this, slot] {
      m_engine.selectSlot(slot);
      scheduleApply();
    });
    connect(findChild<Lamp*>("ClrBt" + n), &Lamp::pressed, this,
            [this, slot] { m_engine.clearCounters(slot); });
  }
  connect(m_ui->FWVersion, &ClickLabel::doubleClicked, this, [this] {
    m_screen.firmwareVersionDoubleClicked();
    // States are applied at once rather than queued, so the password box the screen may have just
    // revealed is visible before it takes the focus.
    applyPendingStates();
    m_ui->PassEdit->setFocus();
  });
  connect(m_ui->PassLb, &ClickLabel::clicked, this, [this] { m_screen.passwordLabelClicked(); });
  connect(m_ui->PassEdit, &QLineEdit::returnPressed, this, [this] {
    const auto factoryMode = m_screen.passwordEntered(m_ui->PassEdit->text().toStdString());
    // An empty result leaves the engine's factory mode as it was; only a returned value switches
    // it.
    if (factoryMode) m_engine.setFactoryMode(*factoryMode);
  });
  connect(m_ui->OK1, &QAction::triggered, this, &QWidget::close);
  connect(m_ui->SETTING1, &QAction::triggered, this, [this] {
    // The engine learns which view is shown before the screen rules react to the choice.
    m_engine.setTrendViewShown(false);
    m_screen.settingViewChosen();
  });
  connect(m_ui->PVRECORD1, &QAction::triggered, this, [this] {
    m_engine.setTrendViewShown(true);
    m_screen.recordViewChosen();
  });
  // The line traffic window's entry, beside the designed ones; whoever owns that window opens it.
  auto* traffic = new QAction(QStringLiteral("LINE TRAFFIC"), this);
  // The object name lets whoever owns the traffic window find this action by name.
  traffic->setObjectName(QStringLiteral("LINETRAFFIC1"));
  m_ui->VIEW1->addAction(traffic);
}

void MonitorWindow::toggleSlot(int slot) {
  const bool wasConnected = m_engine.state().Slots[slot].Connected;
  m_engine.toggleSlot(slot, addresses());
  applyPendingStates();
  // Only a connect that failed is reported: the slot was disconnected before the toggle and still
  // is; a disconnect never shows the dialog.
  if (!wasConnected && !m_engine.state().Slots[slot].Connected) {
    std::string why = m_openError ? m_openError() : std::string();
    // No error source, or an empty reason from it, falls back to the fixed message.
    if (why.empty()) why = "The serial port cannot be opened.";
    m_dialogs.inform(why);
  }
}

QWidget* MonitorWindow::parameterArea() const {
  return m_ui->ParaPL;
}

std::array<int, monitor::kSlotCount> MonitorWindow::addresses() const {
  std::array<int, monitor::kSlotCount> result{};
  for (int slot = 0; slot < monitor::kSlotCount; ++slot) {
    const auto* box = findChild<QSpinBox*>("ComAddr" + QString::number(slot));
    // A missing box reads as address 1.
    result[slot] = box ? box->value() : 1;
  }
  return result;
}

void MonitorWindow::scheduleApply() {
  // At most one repaint is queued at a time; the flag is cleared inside the lambda before
  // applying, so a change reported during that pass queues another.
  if (m_applyQueued) return;
  m_applyQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_applyQueued = false;
        applyPendingStates();
      },
      Qt::QueuedConnection);
}

void MonitorWindow::applyPendingStates() {
  m_binder.applyChanged(m_screen.controls());
  // The trend samples once a second from the first connection to the last disconnection.
  const bool sampling = m_screen.trendSampling() && isVisible();
  if (sampling && !m_trendTimer->active()) m_trendTimer->start(1000);
  if (!sampling && m_trendTimer->active()) m_trendTimer->stop();
}

void MonitorWindow::setTrendTimer(comm::RepeatingTimer* timer) {
  // The previous timer is stopped and its handler cleared before switching, so only one timer
  // drives the trend; null returns to the window's own timer.
  if (m_trendTimer) {
    m_trendTimer->stop();
    m_trendTimer->setHandler({});
  }
  m_trendTimer = timer ? timer : &m_ownTrendTimer;
  m_trendTimer->setHandler([this] {
    // The screen's tick returns false when sampling should end, and the timer then stops itself.
    if (!m_screen.trendTick()) m_trendTimer->stop();
  });
}

void MonitorWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window coming back from the task bar is not shown anew.
  if (event->spontaneous()) return;
  // The engine is reset before the screen hears of the show, and states are applied after both, so
  // shownAnew is emitted over reset displays.
  m_engine.reset();
  m_screen.windowShown();
  applyPendingStates();
  emit shownAnew();
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
  if (!m_closeAllowed && !m_engine.requestClose()) {
    // A transaction is on the line: the window closes when it has ended.
    event->ignore();
    return;
  }
  // Only a close the screen asked for stops the engine; a user close has already passed
  // requestClose.
  if (m_closeAllowed) m_engine.stop();
  m_screen.windowClosed();
  applyPendingStates();
  // isVisible is still true inside closeEvent, so the apply above can leave the timer running; it
  // is stopped here.
  m_trendTimer->stop();
  event->accept();
  emit closed();
}

}  // namespace velkor::ui
