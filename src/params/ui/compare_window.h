#pragma once

#include <QDialog>

#include <memory>

#include "params/file_comparison.h"

namespace Ui {
class CompareWindow;
}

namespace velkor::ui {

// The monitor's "Compare with file..." result: the parameters where a backup file and the
// selected controller differ. It shows the table the comparison rules made and nothing else.
class CompareWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CompareWindow(QWidget* parent = nullptr);
  ~CompareWindow() override;

  void showTable(const params::ComparisonTable& table);

 private:
  std::unique_ptr<Ui::CompareWindow> m_ui;
};

}  // namespace velkor::ui
