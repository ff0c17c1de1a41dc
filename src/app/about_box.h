#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ABOUT;
}

namespace velkor::app {

// The About box: the logo and four lines, scaled by its width against 282.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit AboutBox(QWidget* parent = nullptr);
  ~AboutBox() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::ABOUT> m_ui;
};

}  // namespace velkor::app
