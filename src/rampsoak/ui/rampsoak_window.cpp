#include "rampsoak/ui/rampsoak_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>

#include <string>

#include "rampsoak/ui/curve_view.h"
#include "ui_rampsoak_window.h"

namespace velkor::ui {

RampSoakWindow::RampSoakWindow(rampsoak::RampSoakScreen& rules, monitor::MonitorEngine& engine,
                               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::RampSoak>()),
      m_rules(rules),
      m_engine(engine),
      m_binder(this) {
  m_ui->setupUi(this);
  applyLayout();
  m_binding = true;
  m_binder.applyAll(m_rules.states());
  m_binding = false;
  m_rules.states().take();
  m_ui->ProgCurve->setDrawing(m_rules.curve());
  m_curveRevision = m_rules.curveRevision();
  markHeaderCells();
  // A transfer's progress and end come from the engine, not from this window.
  m_rules.setChangedHook([this] { refresh(); });

  auto on = [this](QPushButton* button, void (rampsoak::RampSoakScreen::*action)()) {
    connect(button, &QPushButton::clicked, this,
            [this, action] { act([&] { (m_rules.*action)(); }); });
  };
  on(m_ui->ReadSBt, &rampsoak::RampSoakScreen::readPressed);
  on(m_ui->WrBt, &rampsoak::RampSoakScreen::writePressed);
  on(m_ui->ReadFBt, &rampsoak::RampSoakScreen::loadPressed);
  on(m_ui->SaveFBt, &rampsoak::RampSoakScreen::saveAsPressed);
  on(m_ui->EditPBt, &rampsoak::RampSoakScreen::editPressed);
  on(m_ui->POKBt, &rampsoak::RampSoakScreen::enterPressed);
  connect(m_ui->RetBt, &QPushButton::clicked, this, &QWidget::hide);

  connect(m_ui->ProgTable, &QTableWidget::cellClicked, this,
          [this](int row, int column) { act([&] { m_rules.cellClicked(column, row); }); });
  connect(m_ui->SPEdit, &QLineEdit::textEdited, this,
          [this](const QString& text) { m_rules.spEditTyped(text.toStdString()); });
  connect(m_ui->SPEdit, &QLineEdit::returnPressed, this,
          [this] { act([&] { m_rules.enterPressed(); }); });
  auto chosen = [this](QComboBox* list, void (rampsoak::RampSoakScreen::*action)(int)) {
    connect(list, &QComboBox::activated, this,
            [this, action](int index) { act([&] { (m_rules.*action)(index); }); });
  };
  chosen(m_ui->MaxStep, &rampsoak::RampSoakScreen::maxStepChosen);
  chosen(m_ui->StepLink, &rampsoak::RampSoakScreen::linkChosen);
  chosen(m_ui->TimeHour, &rampsoak::RampSoakScreen::hourChosen);
  chosen(m_ui->ProgStart, &rampsoak::RampSoakScreen::startPatternChosen);
  chosen(m_ui->ProgStartStep, &rampsoak::RampSoakScreen::startStepChosen);
  // Filling the screen, the curve is drawn as wide as the window's layout makes it.
  connect(m_ui->ProgCurve, &CurveView::widthChanged, this, [this](int width) {
    m_rules.setCurveWidth(width);
    refresh();
  });
  connect(m_ui->TimeMin, &QSpinBox::valueChanged, this, [this](int minutes) {
    if (m_binding) return;
    act([&] { m_rules.minutesChanged(minutes); });
  });
}

RampSoakWindow::~RampSoakWindow() {
  m_rules.setChangedHook({});
}

CurveView* RampSoakWindow::curveView() const {
  return m_ui->ProgCurve;
}

void RampSoakWindow::open() {
  show();
  raise();
  activateWindow();
}

template <typename Action>
void RampSoakWindow::act(Action action) {
  action();
  m_engine.restart();
  refresh();
}

void RampSoakWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  const QScreen* shownOn = screen();
  m_rules.shown(shownOn ? shownOn->availableGeometry().width() : 0);
  refresh();
}

void RampSoakWindow::applyLayout() {
  const rampsoak::WindowLayout& layout = m_rules.layout();
  m_layoutRevision = m_rules.layoutRevision();
  m_ui->ProgTable->setColumnCount(layout.columns);
  m_ui->ProgTable->setRowCount(layout.rows);
  CurveView* curve = m_ui->ProgCurve;
  curve->setFixedHeight(rampsoak::kCurveHeight);
  if (layout.fillScreen) {
    curve->setMinimumWidth(0);
    curve->setMaximumWidth(QWIDGETSIZE_MAX);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* shownOn = screen()) setGeometry(shownOn->availableGeometry());
    m_rules.setCurveWidth(curve->width());
  } else {
    curve->setFixedWidth(layout.curveWidth);
    setFixedSize(layout.windowWidth, layout.windowHeight);
  }
}

void RampSoakWindow::markHeaderCells() {
  // Row 0 and column 0 are headers: they look like a fixed row and column.
  QTableWidget* table = m_ui->ProgTable;
  const QBrush face = palette().brush(QPalette::Button);
  for (int row = 0; row < table->rowCount(); ++row) {
    for (int column = 0; column < table->columnCount(); ++column) {
      QTableWidgetItem* cell = table->item(row, column);
      if (cell && (row == 0 || column == 0)) cell->setBackground(face);
      if (cell && row > 0 && column > 0) cell->setBackground(QBrush());
    }
  }
}

void RampSoakWindow::refresh() {
  const bool relaid = m_layoutRevision != m_rules.layoutRevision();
  if (relaid) applyLayout();
  m_binding = true;
  m_binder.applyChanged(m_rules.states());
  m_binding = false;
  if (relaid) markHeaderCells();
  if (m_curveRevision != m_rules.curveRevision()) {
    m_curveRevision = m_rules.curveRevision();
    m_ui->ProgCurve->setDrawing(m_rules.curve());
  }
  const std::string focus = m_rules.takeFocus();
  if (QWidget* target = focus.empty() ? nullptr : m_binder.findWidget(focus)) target->setFocus();
}

void RampSoakWindow::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  m_rules.pollReply(slot, kind, words);
  refresh();
}

void RampSoakWindow::selectionChanged() {
  m_rules.selectionChanged();
  refresh();
}

void RampSoakWindow::slotIdentified(int slot) {
  m_rules.slotIdentified(slot);
  refresh();
}

void RampSoakWindow::slotChanged() {
  m_rules.slotChanged();
  refresh();
}

}  // namespace velkor::ui
