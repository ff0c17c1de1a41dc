/*
 * Shows a comparison table built elsewhere in a dialog. showTable copies the table's title, notes,
 * three headers, rows and summary into the designed widgets, then raises and activates the window.
 * The button box's reject closes it, and the window keeps no state beyond its generated form.
 */
#include "params/ui/compare_window.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStringList>

#include "ui_compare_window.h"

namespace velkor::ui {

namespace {

QString text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

CompareWindow::CompareWindow(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CompareWindow>()) {
  m_ui->setupUi(this);
  connect(m_ui->CloseBt, &QDialogButtonBox::rejected, this, &QDialog::close);
  m_ui->CompareTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

CompareWindow::~CompareWindow() = default;

void CompareWindow::showTable(const params::ComparisonTable& table) {
  setWindowTitle(text(table.title));
  QStringList notes;
  for (const std::string& note : table.notes) notes << text(note);
  m_ui->NotesLb->setText(notes.join('\n'));
  // With no notes the label is hidden, so an empty label takes no room.
  m_ui->NotesLb->setVisible(!notes.isEmpty());
  QTableWidget* grid = m_ui->CompareTable;
  grid->setHorizontalHeaderLabels(
      {text(table.headers[0]), text(table.headers[1]), text(table.headers[2])});
  grid->setRowCount(static_cast<int>(table.rows.size()));
  for (int r = 0; r < grid->rowCount(); ++r) {
    for (int c = 0; c < 3; ++c) {
      grid->setItem(r, c, new QTableWidgetItem(text(table.rows[static_cast<std::size_t>(r)][c])));
    }
  }
  m_ui->SummaryLb->setText(text(table.summary));
  show();
  raise();
  activateWindow();
}

}  // namespace velkor::ui
