/*
 * Paints a CurveDrawing built elsewhere, either into the widget on each paint event or into an
 * offscreen image. Both go through one shared paint routine, so they look the same. setDrawing
 * stores the drawing and schedules a repaint. Width changes are reported through widthChanged so
 * that a drawing can be made for the new width.
 */
#include "rampsoak/ui/curve_view.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>

namespace velkor::ui {

QColor curveColour(rampsoak::CurvePen pen) {
  switch (pen) {
    case rampsoak::CurvePen::Black:
      return QColor(0x00, 0x00, 0x00);
    case rampsoak::CurvePen::Green:
      return QColor(0x00, 0x80, 0x00);
    case rampsoak::CurvePen::Navy:
      return QColor(0x00, 0x00, 0x80);
    case rampsoak::CurvePen::Gray:
      return QColor(0x80, 0x80, 0x80);
    case rampsoak::CurvePen::Olive:
      return QColor(0x80, 0x80, 0x00);
  }
  // Reached only for a value outside the named pens; gives an invalid default QColor.
  return {};
}

void CurveView::setDrawing(const rampsoak::CurveDrawing& drawing) {
  m_drawing = drawing;
  update();
}

QImage CurveView::image() const {
  // The width is held to at least 1 pixel; the height is used as given.
  QImage image(std::max(1, m_drawing.width), m_drawing.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  paint(painter);
  return image;
}

void CurveView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  paint(painter);
}

void CurveView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only a change of width is signalled; a resize that changes only the height emits nothing.
  if (event->size().width() != event->oldSize().width()) Q_EMIT widthChanged(width());
}

void CurveView::paint(QPainter& painter) const {
  painter.setPen(QPen(curveColour(rampsoak::CurvePen::Black), 1));
  // The frame lies on the outermost pixels: a 400-wide drawing is framed from x 0 to 399.
  painter.drawRect(0, 0, m_drawing.width - 1, m_drawing.height - 1);
  for (const rampsoak::CurveLine& line : m_drawing.lines) {
    painter.setPen(QPen(curveColour(line.pen), 2));
    painter.drawLine(line.x0, line.y0, line.x1, line.y1);
  }
}

}  // namespace velkor::ui
