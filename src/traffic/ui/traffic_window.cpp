#include "traffic/ui/traffic_window.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

#include "ui_traffic_window.h"

namespace velkor::ui {

namespace {

constexpr int kSentColumn = 10;
constexpr int kReceivedColumn = 11;

// A table's rows follow the cells its state holds, row by row.
void fitRows(QTableWidget* table, const screen::ControlStates& states) {
  const screen::ControlState& s = states.get(table->objectName().toStdString());
  if (!s.items.isSet() || table->columnCount() == 0) return;
  const int rows = static_cast<int>(s.items->size()) / table->columnCount();
  if (table->rowCount() != rows) table->setRowCount(rows);
}

}  // namespace

TrafficWindow::TrafficWindow(traffic::TrafficView& view, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_ui(std::make_unique<Ui::TrafficWindow>()),
      m_view(view),
      m_binder(this) {
  m_ui->setupUi(this);
  for (QTableWidget* table : {m_ui->TrafficTable, m_ui->HealthTable}) {
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  }
  // A reply's bytes come in several lines: its row is as high as they are.
  m_ui->TrafficTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The columns before the bytes start as wide as their captions and grow with what they show.
  const QFontMetrics metrics = m_ui->TrafficTable->fontMetrics();
  const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
  for (int column = 0; column < kSentColumn; ++column)
    m_ui->TrafficTable->setColumnWidth(
        column, m_ui->TrafficTable->horizontalHeader()->sectionSizeHint(column));
  // The bytes' columns hold a whole ASCII request and a line of a reply, by the widest hex digit.
  const auto hexWidth = [&](std::size_t bytes, const QString& after) {
    QStringList pairs;
    for (std::size_t i = 0; i < bytes; ++i) pairs << QStringLiteral("DD");
    return metrics.horizontalAdvance(pairs.join(QLatin1Char(' ')) + after) + 2 * digit;
  };
  m_ui->TrafficTable->setColumnWidth(kSentColumn, hexWidth(traffic::Transaction::kMaxSent, {}));
  m_ui->TrafficTable->setColumnWidth(
      kReceivedColumn,
      hexWidth(traffic::TrafficView::kReplyBytesPerLine, QStringLiteral(" \u2026")));
  fitRows(m_ui->TrafficTable, m_view.states());
  fitRows(m_ui->HealthTable, m_view.states());
  m_binder.applyAll(m_view.states());
  m_view.states().take();

  connect(m_ui->SlotFilter, &QComboBox::activated, this,
          [this](int index) { act([&] { m_view.chooseSlot(index); }); });
  connect(m_ui->OutcomeFilter, &QComboBox::activated, this,
          [this](int index) { act([&] { m_view.chooseOutcome(index); }); });
  connect(m_ui->PauseBtn, &QPushButton::clicked, this,
          [this] { act([&] { m_view.togglePause(); }); });
  connect(m_ui->SaveBtn, &QPushButton::clicked, this, [this] { act([&] { m_view.save(); }); });
  connect(m_ui->CloseBtn, &QPushButton::clicked, this, &QWidget::close);
  connect(&m_refresh, &QTimer::timeout, this, [this] { act([&] { m_view.refresh(); }); });
}

TrafficWindow::~TrafficWindow() = default;

void TrafficWindow::open() {
  show();
  if (!m_placed) place();
  raise();
  activateWindow();
}

// First opened as wide as its table, within the screen's free area, frame included.
void TrafficWindow::place() {
  m_placed = true;
  const QRect free = screen()->availableGeometry();
  const QSize frame = frameGeometry().size() - size();
  const QTableWidget* table = m_ui->TrafficTable;
  const QMargins margins = layout()->contentsMargins();
  int wanted = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width() +
               margins.left() + margins.right();
  for (int column = 0; column < table->columnCount(); ++column)
    wanted += table->columnWidth(column);
  resize(std::min(std::max(width(), wanted), free.width() - frame.width()),
         std::min(height(), free.height() - frame.height()));
  move(free.topLeft());
}

void TrafficWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  act([&] { m_view.refresh(); });
  m_refresh.start(kRefreshMs);
}

void TrafficWindow::hideEvent(QHideEvent* event) {
  m_refresh.stop();
  QWidget::hideEvent(event);
}

void TrafficWindow::act(const std::function<void()>& action) {
  action();
  apply();
}

void TrafficWindow::apply() {
  if (!m_view.states().pending()) return;
  fitRows(m_ui->TrafficTable, m_view.states());
  fitRows(m_ui->HealthTable, m_view.states());
  m_binder.applyChanged(m_view.states());
  // A column never cuts off what it shows: one that a rarer text does not fit grows for it.
  QTableWidget* table = m_ui->TrafficTable;
  const QAbstractItemView* view = table;  // its size hints are public here
  for (int column = 0; column < table->columnCount(); ++column)
    table->setColumnWidth(column,
                          std::max(table->columnWidth(column), view->sizeHintForColumn(column)));
  // A few rows only: its columns follow their contents.
  m_ui->HealthTable->resizeColumnsToContents();
}

}  // namespace velkor::ui
