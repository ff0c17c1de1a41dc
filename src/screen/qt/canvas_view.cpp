#include "screen/qt/canvas_view.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velkor::ui {

namespace {
QColor qColourOf(screen::Rgb rgb) {
  return QColor::fromRgb(static_cast<QRgb>(rgb));
}
}  // namespace

CanvasView::CanvasView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setImageSize(795, 365);
}

void CanvasView::setImageSize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (m_image.width() != width || m_image.height() != height) {
    endPainting();
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(Qt::white);
  }
  setFixedSize(width, height);
  update();
}

QPainter& CanvasView::painter() {
  // One painter for a run of drawing calls: opening one per line would cost more than the line.
  if (!m_painter.isActive()) {
    m_painter.begin(&m_image);
    m_painter.setFont(font());
  }
  return m_painter;
}

void CanvasView::endPainting() {
  if (m_painter.isActive()) m_painter.end();
}

void CanvasView::fill(int x0, int y0, int x1, int y1, screen::Rgb colour) {
  QPainter& painter = this->painter();
  painter.fillRect(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)), qColourOf(colour));
  update();
}

void CanvasView::line(int x0, int y0, int x1, int y1, screen::Rgb colour, int width, bool dotted) {
  QPainter& painter = this->painter();
  if (!dotted && width == 2 && std::abs(x1 - x0) <= 1) {
    // A chart column: the band a 2-pixel pen would stroke, filled at once (a whole redraw is
    // thousands of these).
    const int top = std::min(y0, y1);
    painter.fillRect(std::min(x0, x1), top - 1, 2, std::abs(y1 - y0) + 2, qColourOf(colour));
    update();
    return;
  }
  QPen pen(qColourOf(colour));
  pen.setWidth(width);
  pen.setStyle(dotted ? Qt::DotLine : Qt::SolidLine);
  painter.setPen(pen);
  painter.drawLine(x0, y0, x1, y1);
  update();
}

void CanvasView::text(int x, int y, std::string_view text, screen::Rgb colour) {
  QPainter& painter = this->painter();
  painter.setPen(qColourOf(colour));
  const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  painter.drawText(QRect(x, y, 400, 100), Qt::AlignLeft | Qt::AlignTop, q);
  update();
}

void CanvasView::shiftLeft(int x0, int y0, int x1, int y1) {
  endPainting();
  // Row by row in place: one column per sample must stay cheap.
  x0 = std::clamp(x0, 1, m_image.width());
  x1 = std::clamp(x1, x0, m_image.width());
  y0 = std::clamp(y0, 0, m_image.height());
  y1 = std::clamp(y1, y0, m_image.height());
  const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(QRgb);
  for (int y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    std::memmove(row + x0 - 1, row + x0, bytes);
  }
  update();
}

void CanvasView::paintEvent(QPaintEvent*) {
  endPainting();
  QPainter painter(this);
  painter.drawImage(0, 0, m_image);
}

}  // namespace velkor::ui
