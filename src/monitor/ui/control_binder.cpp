/*
 * Carries named ControlState records onto the Qt objects of a form. applyChanged asks the states
 * for the names that changed and passes each name with its state to apply. apply finds the object
 * by object name through a cache, then sets only the fields the state holds. Menus and actions
 * take text, enabled, checked, visible and hint; widgets also take font size, alignment, colours,
 * value, a horizontal offset and stacking order. Colour enums map to fixed RGB values.
 */
#include "monitor/ui/control_binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

namespace velkor::ui {

using monitor::Align;
using monitor::Colour;

QColor qColour(Colour colour) {
  switch (colour) {
    case Colour::Black:
      return QColor(0x00, 0x00, 0x00);
    case Colour::White:
      return QColor(0xFF, 0xFF, 0xFF);
    case Colour::Gray:
      return QColor(0x80, 0x80, 0x80);
    case Colour::Silver:
      return QColor(0xC0, 0xC0, 0xC0);
    case Colour::Red:
      return QColor(0xFF, 0x00, 0x00);
    case Colour::Lime:
      return QColor(0x00, 0xFF, 0x00);
    case Colour::Yellow:
      return QColor(0xFF, 0xFF, 0x00);
    case Colour::Blue:
      return QColor(0x00, 0x00, 0xFF);
    case Colour::Navy:
      return QColor(0x00, 0x00, 0x80);
    case Colour::Teal:
      return QColor(0x00, 0x80, 0x80);
    case Colour::Green:
      return QColor(0x00, 0x80, 0x00);
    case Colour::SkyBlue:
      return QColor(0xA6, 0xCA, 0xF0);
    case Colour::Fuchsia:
      return QColor(0xFF, 0x00, 0xFF);
    case Colour::MoneyGreen:
      return QColor(0xC0, 0xDC, 0xC0);
    case Colour::Cream:
      return QColor(0xFF, 0xFB, 0xF0);
    case Colour::Purple:
      return QColor(0x80, 0x00, 0x80);
  }
  // A value outside the enum gives an invalid QColor.
  return {};
}

// Lookups are cached by name. A cached entry that holds null is searched for again, so a control
// created later is still found. The root matches its own name before its children are searched.
QObject* ControlBinder::find(const QString& name) {
  auto it = m_cache.find(name);
  if (it != m_cache.end() && it.value()) return it.value();
  QObject* found = m_root->objectName() == name ? m_root : m_root->findChild<QObject*>(name);
  m_cache.insert(name, found);
  return found;
}

void ControlBinder::applyChanged(monitor::ControlStates& states) {
  for (const std::string& name : states.take()) {
    apply(QString::fromStdString(name), states.get(name));
  }
}

namespace {

// Window, Button and Base are all set so labels, buttons and edit fields each show the colour.
// Without auto-fill a plain widget would not paint its background.
void setBackground(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::Button, colour);
  palette.setColor(QPalette::Base, colour);
  w->setPalette(palette);
  w->setAutoFillBackground(true);
}

void setForeground(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, colour);
  palette.setColor(QPalette::ButtonText, colour);
  palette.setColor(QPalette::Text, colour);
  w->setPalette(palette);
}

Qt::Alignment alignmentOf(Align align) {
  switch (align) {
    case Align::Left:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Centre:
      return Qt::AlignCenter;
    case Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
  }
  // Reached only for a value outside the enum.
  return Qt::AlignLeft;
}

void applyToAction(QAction* action, const monitor::ControlState& s) {
  if (s.text) action->setText(QString::fromStdString(*s.text));
  if (s.enabled) action->setEnabled(*s.enabled);
  if (s.checked) {
    // A checked value also makes the action checkable, or setChecked would have no effect.
    action->setCheckable(true);
    action->setChecked(*s.checked);
  }
  if (s.visible) action->setVisible(*s.visible);
  if (s.hint) action->setToolTip(QString::fromStdString(*s.hint));
}

}  // namespace

void ControlBinder::apply(const QString& name, const monitor::ControlState& s) {
  QObject* object = find(name);
  if (!object) return;
  // A menu's state goes to its menuAction, so the entry that opens it changes.
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    applyToAction(menu->menuAction(), s);
    return;
  }
  if (auto* action = qobject_cast<QAction*>(object)) {
    applyToAction(action, s);
    return;
  }
  auto* w = qobject_cast<QWidget*>(object);
  // Objects that are neither menu, action nor widget are left as they are.
  if (!w) return;

  if (s.text) {
    const QString text = QString::fromStdString(*s.text);
    // Text reaches only these four widget types; any other widget ignores it.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setText(text);
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      box->setTitle(text);
    }
  }
  if (s.fontSize) {
    QFont font = w->font();
    // The pixel size is kept at least 1.
    font.setPixelSize(std::max(1, *s.fontSize));
    w->setFont(font);
  }
  if (s.align) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(alignmentOf(*s.align));
  }
  if (s.colour) {
    const QColor colour = qColour(*s.colour);
    // A widget that declares a colour property gets the colour there instead of a background.
    if (w->metaObject()->indexOfProperty("colour") >= 0) {
      w->setProperty("colour", colour);
    } else {
      setBackground(w, colour);
    }
  }
  if (s.textColour) setForeground(w, qColour(*s.textColour));
  if (s.value) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      combo->setCurrentIndex(*s.value);
    } else if (w->metaObject()->indexOfProperty("value") >= 0) {
      w->setProperty("value", *s.value);
    }
  }
  if (s.checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setChecked(*s.checked);
  }
  // The offset is taken from the designed x, not added to the current one: applying -6 twice
  // leaves the widget in the same place. Example: designed x 100, offset -6, m_scale 1.5 gives x =
  // 141. The y position is kept.
  if (s.offsetX) {
    // Moves from the designed place, which is remembered at the first move.
    QVariant designed = w->property("velkorDesignX");
    if (!designed.isValid()) {
      const QVariant rect = w->property("velkorDesignRect");
      designed = rect.isValid() ? rect.toRect().x() : w->x();
      w->setProperty("velkorDesignX", designed);
    }
    w->move(qRound((designed.toInt() + *s.offsetX) * m_scale), w->y());
  }
  if (s.hint) w->setToolTip(QString::fromStdString(*s.hint));
  if (s.enabled) w->setEnabled(*s.enabled);
  if (s.visible) w->setVisible(*s.visible);
  // Raise puts the widget above its siblings; lower puts it below them.
  if (s.front) {
    if (*s.front) {
      w->raise();
    } else {
      w->lower();
    }
  }
}

}  // namespace velkor::ui
