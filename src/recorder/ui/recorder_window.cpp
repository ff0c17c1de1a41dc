/*
 * Shows the recorder screen's control states in a Qt dialog and hands the user's entries back to
 * that screen. The constructor binds the chart canvas, registers a change listener, applies every
 * state once and empties the change list. Each entry calls the screen and then refresh, which
 * applies only changed states. Changes made elsewhere arrive through scheduleRefresh as one queued
 * refresh. The screen hears of closing once, from done or else the destructor.
 */
#include "recorder/ui/recorder_window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <type_traits>

#include "monitor/ui/widgets.h"
#include "screen/qt/canvas_view.h"
#include "ui_recorder_window.h"

namespace velkor::ui {

namespace {

// BGColor's sixteen colours in their order.
const char* const kColourNames[] = {"Black", "Maroon",  "Green",  "Olive", "Navy", "Purple",
                                    "Teal",  "Gray",    "Silver", "Red",   "Lime", "Yellow",
                                    "Blue",  "Fuchsia", "Aqua",   "White"};

// drawRect(0, 0, 15, 11) outlines the border pixels of the 16 by 12 pixmap.
QIcon swatch(recorder::Rgb rgb) {
  QPixmap pixmap(16, 12);
  pixmap.fill(QColor::fromRgb(static_cast<QRgb>(rgb)));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 15, 11);
  return QIcon(pixmap);
}

}  // namespace

RecorderWindow::RecorderWindow(recorder::RecorderScreen& screen, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::PRecord>()), m_screen(screen), m_binder(this) {
  m_ui->setupUi(this);
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  // Combo index i is choice i, shown as backgroundChoice(i) and named kColourNames[i], so
  // backgroundChosen gets the same number.
  for (int i = 0; i < 16; ++i)
    m_ui->BGColor->addItem(swatch(recorder::backgroundChoice(i)), kColourNames[i]);
  // The slot labels in their pens' colours.
  for (int slot = 0; slot < recorder::kSlotCount; ++slot) {
    // Labels are found by object name, DevicePL0 to DevicePL9, so each name's digit is its slot
    // number.
    auto* label = findChild<QLabel*>("DevicePL" + QString::number(slot));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     QColor::fromRgb(static_cast<QRgb>(recorder::slotColour(slot))));
    label->setPalette(palette);
  }
  m_ui->LoopCnt->installEventFilter(this);
  m_screen.chart().setCanvas(m_ui->RecdIme);
  m_screen.setChangeListener([this] { scheduleRefresh(); });
  // take() empties the change list just filled by setup, so the first refresh does not apply every
  // state again.
  m_binder.applyAll(m_screen.states());
  m_screen.states().take();
  connectEntries();
}

RecorderWindow::~RecorderWindow() {
  // Reached without done, the screen is told here; clearing the listener and canvas stops the
  // screen, which outlives the window, from calling into it.
  if (!m_closed) m_screen.closed();
  m_screen.setChangeListener({});
  m_screen.chart().setCanvas(nullptr);
}

CanvasView* RecorderWindow::chartView() const {
  return m_ui->RecdIme;
}

void RecorderWindow::connectEntries() {
  auto& s = m_screen;
  // With this check, StartBt's clicked(bool) runs the no-argument startPressed lambda as call(),
  // while SaveBt's lambda receives the down flag.
  auto after = [this](auto call) {
    // Qt may hand over more arguments than the call takes (a button's checked flag).
    return [this, call](auto&&... args) {
      if constexpr (std::is_invocable_v<decltype(call), decltype(args)...>)
        call(std::forward<decltype(args)>(args)...);
      else
        call();
      refresh();
    };
  };
  for (int slot = 0; slot < recorder::kSlotCount; ++slot) {
    const QString n = QString::number(slot);
    // Not wrapped in after: no refresh follows at once, so what the screen changes shows only
    // through the change listener.
    connect(findChild<QSpinBox*>("ComAddr" + n), &QSpinBox::valueChanged, this,
            [&s, slot](int value) { s.addressChanged(slot, value); });
    connect(findChild<ClickLabel*>("DevicePL" + n), &ClickLabel::clicked, this,
            after([&s, slot] { s.slotLabelClicked(slot); }));
  }
  connect(m_ui->SampleTime, &QSpinBox::valueChanged, this,
          after([&s](int value) { s.samplePeriodChanged(value); }));
  connect(m_ui->StartBt, &QPushButton::clicked, this, after([&s] { s.startPressed(); }));
  connect(m_ui->SaveBt, &QToolButton::clicked, this,
          after([&s](bool down) { s.savePressed(down); }));
  connect(m_ui->RePlayBt, &QToolButton::clicked, this,
          after([&s](bool down) { s.replayPressed(down); }));
  connect(m_ui->PlayBt, &QToolButton::clicked, this, after([&s] { s.playPressed(); }));
  connect(m_ui->PauseBt, &QToolButton::clicked, this, after([&s] { s.pausePressed(); }));
  connect(m_ui->StopBt, &QToolButton::clicked, this, after([&s] { s.stopPressed(); }));
  // Only the user's moves seek; the replay moves the bar too.
  connect(m_ui->TrackBar, &QSlider::actionTriggered, this,
          after([this, &s](int) { s.trackBarMoved(m_ui->TrackBar->sliderPosition()); }));
  connect(m_ui->DisplayMd, &QComboBox::activated, this,
          after([&s](int index) { s.displayModeChosen(index); }));
  // Both texts go to the screen together, whichever box was edited.
  auto limits = [this, &s] {
    s.scaleTextsChanged(m_ui->MaxScale->text().toStdString(), m_ui->MinScale->text().toStdString());
  };
  // Typed only: the texts the chart writes in Auto mode are its own already.
  connect(m_ui->MaxScale, &QLineEdit::textEdited, this, limits);
  connect(m_ui->MinScale, &QLineEdit::textEdited, this, limits);
  connect(m_ui->BGColor, &QComboBox::activated, this,
          after([&s](int index) { s.backgroundChosen(index); }));
  connect(m_ui->ExitBt3, &QToolButton::clicked, this, &QDialog::accept);
}

bool RecorderWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_ui->LoopCnt && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter or Return confirms the typed position; other key releases send the text with enter
    // false, and every event still reaches QDialog.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    m_screen.positionKeyReleased(m_ui->LoopCnt->text().toStdString(), enter);
    refresh();
  }
  return QDialog::eventFilter(watched, event);
}

void RecorderWindow::fitChart() {
  const auto geometry = recorder::ChartGeometry::forFormHeight(height());
  m_ui->RecdIme->setImageSize(geometry.imageWidth, geometry.imageHeight);
  QFont font = m_ui->RecdIme->font();
  // The font follows the image height: 365 pixels gives 11, 730 gives 22, and below 299 the floor
  // of 9 holds.
  font.setPixelSize(std::max(9, geometry.imageHeight * 11 / 365));
  m_ui->RecdIme->setFont(font);
}

void RecorderWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show fits the chart and tells the screen its height; a later show after hiding
  // changes nothing here.
  if (m_opened) return;
  m_opened = true;
  fitChart();
  m_screen.opened(height());
  refresh();
}

void RecorderWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Resizes before the first show are ignored, since the screen has not been opened yet.
  if (!m_opened) return;
  fitChart();
  m_screen.resized(height());
  refresh();
}

void RecorderWindow::done(int result) {
  // m_closed makes closed() happen once across done and the destructor.
  if (!m_closed) {
    m_closed = true;
    m_screen.closed();
  }
  QDialog::done(result);
}

void RecorderWindow::scheduleRefresh() {
  // Changes arriving before the event loop runs give one refresh: the flag stays set until refresh
  // clears it.
  if (m_refreshScheduled) return;
  m_refreshScheduled = true;
  QTimer::singleShot(0, this, [this] { refresh(); });
}

void RecorderWindow::refresh() {
  // Cleared before applying, so a change made while states are applied schedules another refresh.
  m_refreshScheduled = false;
  m_binder.applyChanged(m_screen.states());
}

}  // namespace velkor::ui
