#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "recorder/chart_canvas.h"

namespace velkor::ui {

// The recorder's chart image: the chart draws on it as on any canvas, and the widget shows it.
class ChartView : public QWidget, public recorder::ChartCanvas {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);

  // The image takes this size (cleared to white); the widget keeps it as its fixed size.
  void setImageSize(int width, int height);
  // The image with everything drawn so far.
  const QImage& image() {
    endPainting();
    return m_image;
  }

  void fill(int x0, int y0, int x1, int y1, recorder::Rgb colour) override;
  void line(int x0, int y0, int x1, int y1, recorder::Rgb colour, int width, bool dotted) override;
  void text(int x, int y, std::string_view text, recorder::Rgb colour) override;
  void shiftLeft(int x0, int y0, int x1, int y1) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPainter& painter();
  void endPainting();

  QImage m_image;
  QPainter m_painter;
};

}  // namespace velkor::ui
