/*
 * Acts as a Qt shell over the RampSoakScreen rules: each user action is forwarded to the rules,
 * then refresh() copies back what changed. The rules expose revision counters for layout and
 * curve. refresh compares these with the last values seen, re-applying the layout or resetting the
 * curve only when they moved, while the binder applies changed control states. Engine news arrives
 * through pollReply and the slot and selection calls, and the rules' changed hook also triggers
 * refresh. m_binding is raised around every binder pass so that signals the binder causes are not
 * taken as user edits.
 */
#include "rampsoak/ui/rampsoak_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>
#include <string>

#include "rampsoak/ui/curve_view.h"
#include "ui_rampsoak_window.h"

namespace velkor::ui {

RampSoakWindow::RampSoakWindow(rampsoak::RampSoakScreen& rules, monitor::MonitorEngine& engine,
                               QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_ui(std::make_unique<Ui::RampSoak>()),
      m_rules(rules),
      m_engine(engine),
      m_binder(this) {
  m_ui->setupUi(this);
  applyLayout();
  m_binding = true;
  // The first pass applies every state; the later passes in refresh apply only the changed ones.
  m_binder.applyAll(m_rules.states());
  m_binding = false;
  m_rules.states().take();
  m_ui->ProgCurve->setDrawing(m_rules.curve());
  // Recording the revision now keeps the first refresh from setting the same curve again.
  m_curveRevision = m_rules.curveRevision();
  markHeaderCells();
  // A transfer's progress and end come from the engine, not from this window.
  m_rules.setChangedHook([this] { refresh(); });

  // Each of the user's actions goes to the rules, then the window shows what they made of it.
  auto onClick = [this](QPushButton* button, std::function<void()> action) {
    // Every button takes the same path: the rules act first, then acted() restarts the engine and
    // refreshes.
    connect(button, &QPushButton::clicked, this, [this, action] {
      action();
      acted();
    });
  };
  onClick(m_ui->ReadSBt, [this] { m_rules.readPressed(); });
  onClick(m_ui->WrBt, [this] { m_rules.writePressed(); });
  onClick(m_ui->ReadFBt, [this] { m_rules.loadPressed(); });
  onClick(m_ui->SaveFBt, [this] { m_rules.saveAsPressed(); });
  onClick(m_ui->EditPBt, [this] { m_rules.editPressed(); });
  onClick(m_ui->POKBt, [this] { m_rules.enterPressed(); });
  // Back only hides the window; the object and the rules' state remain for the next open().
  connect(m_ui->RetBt, &QPushButton::clicked, this, &QWidget::hide);

  auto onChoice = [this](QComboBox* list, std::function<void(int)> action) {
    // activated is emitted only for a user's choice, not for index changes made in code, so these
    // connections need no m_binding check.
    connect(list, &QComboBox::activated, this, [this, action](int index) {
      action(index);
      acted();
    });
  };
  onChoice(m_ui->MaxStep, [this](int index) { m_rules.maxStepChosen(index); });
  onChoice(m_ui->StepLink, [this](int index) { m_rules.linkChosen(index); });
  onChoice(m_ui->TimeHour, [this](int index) { m_rules.hourChosen(index); });
  onChoice(m_ui->ProgStart, [this](int index) { m_rules.startPatternChosen(index); });
  onChoice(m_ui->ProgStartStep, [this](int index) { m_rules.startStepChosen(index); });

  connect(m_ui->ProgTable, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // The rules take the column first, then the row.
    m_rules.cellClicked(column, row);
    acted();
  });
  // Typing only passes the text along: unlike the other actions, it calls neither acted() nor
  // refresh.
  connect(m_ui->SPEdit, &QLineEdit::textEdited, this,
          [this](const QString& text) { m_rules.spEditTyped(text.toStdString()); });
  connect(m_ui->SPEdit, &QLineEdit::returnPressed, this, [this] {
    m_rules.enterPressed();
    acted();
  });
  connect(m_ui->TimeMin, &QSpinBox::valueChanged, this, [this](int minutes) {
    // valueChanged is also emitted when the binder sets the value, so changes made during a binder
    // pass are dropped here.
    if (m_binding) return;
    m_rules.minutesChanged(minutes);
    acted();
  });
  // Filling the screen, the curve is drawn as wide as the window's layout makes it.
  connect(m_ui->ProgCurve, &CurveView::widthChanged, this, [this](int width) {
    // The rules get the new curve width; refresh then resets the curve if its revision moved. The
    // engine is not restarted here.
    m_rules.setCurveWidth(width);
    refresh();
  });
}

RampSoakWindow::~RampSoakWindow() {
  // Clearing the hook means the rules no longer call refresh on this window once it is destroyed.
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

void RampSoakWindow::acted() {
  // A loop at rest would not reach the next scheduling point by itself to send a transfer's
  // first request.
  m_engine.restart();
  refresh();
}

void RampSoakWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only shows made by the program, such as open(), reach the rules; a show that comes from the
  // window system is ignored.
  if (event->spontaneous()) return;
  const QScreen* shownOn = screen();
  // The screen's usable width, or 0 when the window has no screen, goes to the rules before
  // refresh applies what they decide.
  m_rules.shown(shownOn ? shownOn->availableGeometry().width() : 0);
  refresh();
}

void RampSoakWindow::applyLayout() {
  const rampsoak::WindowLayout& layout = m_rules.layout();
  // Recording the revision here keeps refresh from applying the same layout twice.
  m_layoutRevision = m_rules.layoutRevision();
  m_ui->ProgTable->setColumnCount(layout.columns);
  m_ui->ProgTable->setRowCount(layout.rows);
  // Room for the row headers ("Loop Count").
  m_ui->ProgTable->setColumnWidth(0, 80);
  CurveView* curve = m_ui->ProgCurve;
  curve->setFixedHeight(rampsoak::kCurveHeight);
  if (layout.fillScreen) {
    // Fill-screen mode lifts the fixed sizes an earlier fixed layout may have set, takes the
    // screen's available area, and tells the rules the curve's current width.
    curve->setMinimumWidth(0);
    curve->setMaximumWidth(QWIDGETSIZE_MAX);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* shownOn = screen()) setGeometry(shownOn->availableGeometry());
    m_rules.setCurveWidth(curve->width());
  } else {
    // Fixed mode pins both the curve and the window to the sizes from the rules.
    curve->setFixedWidth(layout.curveWidth);
    setFixedSize(layout.windowWidth, layout.windowHeight);
  }
}

void RampSoakWindow::markHeaderCells() {
  // Row 0 and column 0 are headers: they look like a fixed row and column.
  QTableWidget* table = m_ui->ProgTable;
  // Header cells take the palette's button brush and body cells an empty brush, the default
  // background; cells with no item are skipped.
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
  // After a relayout, header colours are set only after the binder pass, since only the cells that
  // exist at that point are coloured.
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
  // takeFocus hands over a widget name; an empty name or one the binder cannot find moves no
  // focus.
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
