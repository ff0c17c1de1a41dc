#pragma once

#include <QColor>
#include <QWidget>

#include "rampsoak/program_curve.h"

namespace velkor::ui {

// The screen colour of a curve pen.
QColor curveColour(rampsoak::CurvePen pen);

// The program curve as the rules drew it: white, framed in black, the lines with a 2-pixel pen.
class CurveView : public QWidget {
  Q_OBJECT

 public:
  explicit CurveView(QWidget* parent = nullptr) : QWidget(parent) {}

  void setDrawing(const rampsoak::CurveDrawing& drawing);
  const rampsoak::CurveDrawing& drawing() const { return m_drawing; }
  // The picture at the drawing's size, as the widget paints it.
  QImage image() const;

 Q_SIGNALS:
  // The widget's width changed (where the window lets it take the width it gets).
  void widthChanged(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void paint(QPainter& painter) const;

  rampsoak::CurveDrawing m_drawing;
};

}  // namespace velkor::ui
