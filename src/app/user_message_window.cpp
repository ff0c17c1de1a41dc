/*
 * Builds the frameless, modal, always-on-top message dialog and fills its two labels and OK button
 * from a mode's look. On each show it scales the label fonts to its own width and centres itself
 * over its parent.
 */
#include "app/user_message_window.h"

#include "app/shell.h"
#include "ui_user_message.h"

namespace velkor::app {

namespace {
constexpr int kDesignWidth = 384;
}

UserMessageWindow::UserMessageWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::DISPUPDATE>()) {
  m_ui->setupUi(this);
  setModal(true);
  QPalette cream = palette();
  cream.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xF0));
  setPalette(cream);
  setAutoFillBackground(true);
  connect(m_ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
}

UserMessageWindow::~UserMessageWindow() = default;

int UserMessageWindow::prepare(int mode) {
  const UserMessageLook look = userMessageLook(mode);
  m_ui->PWRLB1->setText(QString::fromUtf8(look.first.data(), look.first.size()));
  m_ui->PWRLB2->setText(QString::fromUtf8(look.second.data(), look.second.size()));
  m_ui->Button1->setVisible(look.buttonShown);
  return look.timerMs;
}

void UserMessageWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // At the design width of 384 the scale is 1; a 768-pixel-wide window gives 2, so 26-pixel text.
  const double scale = static_cast<double>(width()) / kDesignWidth;
  for (QWidget* w : {static_cast<QWidget*>(m_ui->PWRLB1), static_cast<QWidget*>(m_ui->PWRLB2)}) {
    QFont font = w->font();
    // Never below 9 pixels: a 240-pixel window gives 13 × 0.625 = 8.1, rounded to 8 and raised to
    // 9.
    font.setPixelSize(std::max(9, qRound(13 * scale)));
    w->setFont(font);
  }
  if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
}

}  // namespace velkor::app
