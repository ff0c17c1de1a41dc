#include "traffic/ui/traffic_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <iterator>

#include "ui_traffic_window.h"

namespace velkor::ui {

namespace {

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
  // Room for what each column holds, in characters: the outcome's texts are the monitor's, an
  // ASCII request is 17 bytes in hex; the reply takes the rest.
  const int digit = m_ui->TrafficTable->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  const int characters[] = {13, 10, 5, 8, 12, 9, 9, 10, 30, 13, 52};
  for (int column = 0; column < static_cast<int>(std::size(characters)); ++column)
    m_ui->TrafficTable->setColumnWidth(column, (characters[column] + 2) * digit);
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
  raise();
  activateWindow();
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
  // A few rows only: its columns follow their contents.
  m_ui->HealthTable->resizeColumnsToContents();
}

}  // namespace velkor::ui
