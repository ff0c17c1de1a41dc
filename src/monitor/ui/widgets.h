#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace velkor::ui {

// A round lamp: a filled circle with a rim. Its colour is the "colour" property.
class Lamp : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor colour READ colour WRITE setColour)
  Q_PROPERTY(QColor rim READ rim WRITE setRim)

 public:
  explicit Lamp(QWidget* parent = nullptr);
  QColor colour() const { return m_colour; }
  void setColour(const QColor& colour);
  QColor rim() const { return m_rim; }
  void setRim(const QColor& rim);
  QSize sizeHint() const override { return {14, 14}; }

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor m_colour{0x80, 0x80, 0x80};
  QColor m_rim{0x40, 0x40, 0x40};
};

// A panel with rounded corners filled with its "colour".
class RoundPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor colour READ colour WRITE setColour)

 public:
  explicit RoundPanel(QWidget* parent = nullptr);
  QColor colour() const { return m_colour; }
  void setColour(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_colour{0xC0, 0xC0, 0xC0};
};

// A horizontal gauge 0..maximum, the bar in its "colour".
class GaugeBar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int value READ value WRITE setValue)
  Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(QColor colour READ colour WRITE setColour)

 public:
  explicit GaugeBar(QWidget* parent = nullptr);
  int value() const { return m_value; }
  void setValue(int value);
  int maximum() const { return m_maximum; }
  void setMaximum(int maximum);
  QColor colour() const { return m_colour; }
  void setColour(const QColor& colour);
  QSize sizeHint() const override { return {120, 12}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_value = 0;
  int m_maximum = 1000;
  QColor m_colour{0xFF, 0x00, 0xFF};
};

// A picture drawn from an SVG resource, scaled to the widget.
class SvgPicture : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString source READ source WRITE setSource)

 public:
  explicit SvgPicture(QWidget* parent = nullptr);
  QString source() const { return m_source; }
  void setSource(const QString& source);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_source;
  QPixmap m_cache;  // the drawing at the current size; a repaint over it costs a copy
};

// A label that reports clicks and double clicks.
class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(QWidget* parent = nullptr);

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// Fills the available part of the window's screen and marks the window maximised: a desktop
// without a window manager (a bare X server) does not maximise a window itself.
void fillScreen(QWidget* window);

// Keeps each child's designed geometry and font, and lays them out again at a scale.
void rememberDesign(QWidget* root);
void applyScale(QWidget* root, double scale);

}  // namespace velkor::ui
