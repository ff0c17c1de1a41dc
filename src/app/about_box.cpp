/*
 * Shows the About dialog, which is modal and stays on top. Each time the dialog is shown, its four
 * text labels are sized to its current width and it is centred over its parent.
 */
#include "app/about_box.h"

#include <QLabel>

#include "ui_about_box.h"

namespace velkor::app {

namespace {
constexpr int kDesignWidth = 282;
constexpr int kLabelPixels = 12;
}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::ABOUT>()) {
  m_ui->setupUi(this);
  setModal(true);
  connect(m_ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutBox::~AboutBox() = default;

void AboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Example: a width of 423 gives a scale of 1.5 and 18-pixel text. The floor of 8 keeps a narrow
  // box readable.
  const double scale = static_cast<double>(width()) / kDesignWidth;
  for (QLabel* label : {m_ui->ProductName, m_ui->ProductPurpose, m_ui->Version, m_ui->Comments}) {
    QFont font = label->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPixelSize(std::max(8, qRound(kLabelPixels * scale)));
    label->setFont(font);
  }
  // The dialog is centred on the parent's geometry.
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
}

}  // namespace velkor::app
