#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "screen/canvas.h"

namespace velkor::ui {

// An image that rules draw on as on any canvas (a chart, a trend), shown by the widget.
class CanvasView : public QWidget, public screen::Canvas {
  Q_OBJECT

 public:
  explicit CanvasView(QWidget* parent = nullptr);

  // The image takes this size (cleared to white); the widget keeps it as its fixed size.
  void setImageSize(int width, int height);
  // The image with everything drawn so far.
  const QImage& image() {
    endPainting();
    return m_image;
  }

  void fill(int x0, int y0, int x1, int y1, screen::Rgb colour) override;
  void line(int x0, int y0, int x1, int y1, screen::Rgb colour, int width, bool dotted) override;
  void text(int x, int y, std::string_view text, screen::Rgb colour) override;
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
