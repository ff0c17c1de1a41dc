/*
 * Custom painted widgets for the monitor forms, plus helpers that size a window to its screen and
 * rescale a designed widget tree. Lamp, RoundPanel and GaugeBar keep their look in a few fields,
 * repaint when a setter changes them and draw themselves with QPainter, while SvgPicture renders
 * its SVG once per pixel size into a cached pixmap. rememberDesign stores each child's geometry
 * and font as dynamic properties the first time it meets the child, and applyScale sets geometry
 * from those stored values, so scaling again never compounds.
 */
#include "monitor/ui/widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

namespace velkor::ui {

Lamp::Lamp(QWidget* parent) : QWidget(parent) {}

void Lamp::setColour(const QColor& colour) {
  // An unchanged colour returns without a repaint.
  if (colour == m_colour) return;
  m_colour = colour;
  update();
}

void Lamp::setRim(const QColor& rim) {
  m_rim = rim;
  update();
}

void Lamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The side is the smaller dimension less 2, leaving room for the rim; a 14 by 14 lamp draws a
  // centred 12-pixel circle.
  const int side = std::min(width(), height()) - 2;
  const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
  p.setPen(QPen(m_rim, 1.2));
  p.setBrush(m_colour);
  p.drawEllipse(r);
  // A small highlight so the lamp reads as a lens.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 70));
  // For side 12 the highlight is 4.2 by 3.6, set 2.64 right and 1.8 down from the circle's corner.
  p.drawEllipse(QRectF(r.x() + side * 0.22, r.y() + side * 0.15, side * 0.35, side * 0.3));
}

void Lamp::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit pressed();
  // The press is passed on so the base class's handling still runs.
  QWidget::mousePressEvent(event);
}

RoundPanel::RoundPanel(QWidget* parent) : QWidget(parent) {}

void RoundPanel::setColour(const QColor& colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  update();
}

void RoundPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(m_colour.darker(160), 1));
  p.setBrush(m_colour);
  // The half-pixel inset keeps the one-pixel outline inside the widget.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

GaugeBar::GaugeBar(QWidget* parent) : QWidget(parent) {}

void GaugeBar::setValue(int value) {
  // Values are clamped to 0..maximum before the comparison, so an out-of-range value equal after
  // clamping causes no repaint.
  value = std::clamp(value, 0, m_maximum);
  if (value == m_value) return;
  m_value = value;
  update();
}

void GaugeBar::setMaximum(int maximum) {
  // A maximum below 1 becomes 1, so paintEvent never divides by zero.
  m_maximum = std::max(1, maximum);
  update();
}

void GaugeBar::setColour(const QColor& colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  update();
}

void GaugeBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect frame = rect().adjusted(0, 0, -1, -1);
  p.fillRect(frame, Qt::white);
  // The product is formed in 64 bits before dividing; a widget 121 wide has a frame 120 wide, so
  // value 500 of 1000 fills 119*500/1000 = 59 pixels.
  const int filled = static_cast<int>(static_cast<qint64>(frame.width() - 1) * m_value / m_maximum);
  p.fillRect(QRect(frame.x() + 1, frame.y() + 1, filled, frame.height() - 1), m_colour);
  p.setPen(Qt::gray);
  p.drawRect(frame);
}

SvgPicture::SvgPicture(QWidget* parent) : QWidget(parent) {}

void SvgPicture::setSource(const QString& source) {
  m_source = source;
  // Emptying the cache makes the next paint render the new source.
  m_cache = QPixmap();
  update();
}

void SvgPicture::paintEvent(QPaintEvent*) {
  if (m_source.isEmpty()) return;
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  // Rendering happens only when the device-pixel size differs from the cache, as after a resize or
  // a move to a screen with another ratio.
  if (m_cache.size() != pixels) {
    QSvgRenderer renderer(m_source);
    // An invalid file or an empty size returns before the cache is replaced, so the next paint
    // tries again.
    if (!renderer.isValid() || pixels.isEmpty()) return;
    m_cache = QPixmap(pixels);
    m_cache.fill(Qt::transparent);
    QPainter painter(&m_cache);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keep the drawing's proportions, centred.
    QSizeF drawn = renderer.defaultSize();
    // A 100 by 50 drawing in a 200 by 200 area scales to 200 by 100 and is placed 50 pixels down.
    drawn.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    renderer.render(&painter,
                    QRectF((pixels.width() - drawn.width()) / 2,
                           (pixels.height() - drawn.height()) / 2, drawn.width(), drawn.height()));
    // With the ratio set, drawing at 0,0 covers the widget in logical pixels.
    m_cache.setDevicePixelRatio(ratio);
  }
  QPainter p(this);
  p.drawPixmap(0, 0, m_cache);
}

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  QLabel::mouseDoubleClickEvent(event);
}

void fillScreen(QWidget* window) {
  if (const QScreen* screen = window->screen()) {
    const QRect available = screen->availableGeometry();
    window->resize(available.size());
    window->move(available.topLeft());
  }
  // The maximised flag is added to the existing state, keeping other flags.
  window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

namespace {
constexpr const char* kDesignRect = "velkorDesignRect";
constexpr const char* kDesignFont = "velkorDesignFont";
}  // namespace

void rememberDesign(QWidget* root) {
  for (QWidget* child : root->findChildren<QWidget*>()) {
    // Only children without a stored value are recorded, so calling again after scaling keeps the
    // original design.
    if (!child->property(kDesignRect).isValid()) child->setProperty(kDesignRect, child->geometry());
    if (!child->property(kDesignFont).isValid()) {
      const QFont f = child->font();
      // Pixel sizes are stored positive and point sizes negated, so one int tells which unit the
      // design used.
      child->setProperty(kDesignFont, f.pixelSize() > 0 ? f.pixelSize() : -f.pointSize());
    }
  }
}

void applyScale(QWidget* root, double scale) {
  for (QWidget* child : root->findChildren<QWidget*>()) {
    const QVariant rect = child->property(kDesignRect);
    // Children added after rememberDesign have no stored rect and keep their current geometry.
    if (!rect.isValid()) continue;
    const QRect r = rect.toRect();
    // Each coordinate is rounded separately from the stored design values.
    child->setGeometry(qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale),
                       qRound(r.height() * scale));
  }
}

}  // namespace velkor::ui
