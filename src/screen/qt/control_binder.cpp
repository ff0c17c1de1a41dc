/*
 * Looks up named objects under a root widget and applies each field a ControlState sets, choosing
 * the work by the object's Qt type. Menus and actions take text, enabled, checked, visible and
 * hint; combo boxes take items and selection; tables take cells and a selected row; other widgets
 * take text, radio choice, font, alignment, colours, range, value, position, hint and enablement.
 * Lookups are cached by name as guarded pointers, so a destroyed object leads to a fresh search. A
 * widget that is a page of a QStackedWidget has its visibility and front handled through the
 * stack; any other widget is shown, raised or lowered directly.
 */
#include "screen/qt/control_binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>

namespace velkor::ui {

using screen::Align;
using screen::Colour;
using screen::ControlState;

// The return after the switch covers a value outside the listed enumerators and gives the same
// invalid colour as Default.
QColor qColour(Colour colour) {
  switch (colour) {
    case Colour::Default:
    case Colour::ButtonFace:
      return {};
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
  return {};
}

namespace {

QString qText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A string_view need not end in a null, so the size is passed instead of relying on a terminator.
QString qName(std::string_view name) {
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void setBackground(QWidget* w, Colour colour) {
  if (colour == Colour::Default) return;
  if (colour == Colour::ButtonFace) {
    // Back to the designed face.
    w->setPalette(QPalette());
    // Auto-fill is turned off as well: left on, the widget would keep filling its background from
    // the reset palette instead of leaving the face to the style.
    w->setAutoFillBackground(false);
    return;
  }
  const QColor c = qColour(colour);
  // Painted widgets (lamps, bars) take the colour themselves.
  if (w->metaObject()->indexOfProperty("colour") >= 0) {
    w->setProperty("colour", c);
    return;
  }
  // Window, Button and Base all take the colour, so a panel, a button and an input field each show
  // it, whichever role their style paints.
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, c);
  palette.setColor(QPalette::Button, c);
  palette.setColor(QPalette::Base, c);
  w->setPalette(palette);
  // Without auto-fill, a plain widget or label would not paint its Window role and the colour
  // would not show.
  w->setAutoFillBackground(true);
}

void setForeground(QWidget* w, Colour colour) {
  // Both Default and ButtonFace leave the text colour as it is; there is no reset path for the
  // foreground.
  if (colour == Colour::Default || colour == Colour::ButtonFace) return;
  const QColor c = qColour(colour);
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, c);
  palette.setColor(QPalette::ButtonText, c);
  palette.setColor(QPalette::Text, c);
  w->setPalette(palette);
}

// Left and right are also centred vertically; a value outside the enumerators falls back to left
// with no vertical flag.
Qt::Alignment alignmentOf(Align align) {
  switch (align) {
    case Align::Left:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Centre:
      return Qt::AlignCenter;
    case Align::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
  }
  return Qt::AlignLeft;
}

void applyToAction(QAction* action, const ControlState& s) {
  if (s.text.isSet()) action->setText(qText(*s.text));
  if (s.enabled.isSet()) action->setEnabled(*s.enabled);
  if (s.checked.isSet()) {
    // Qt ignores setChecked on an action that is not checkable, so setting a checked state makes
    // the action checkable first.
    action->setCheckable(true);
    action->setChecked(*s.checked);
  }
  if (s.visible.isSet()) action->setVisible(*s.visible);
  if (s.hint.isSet()) action->setToolTip(qText(*s.hint));
}

void applyList(QComboBox* combo, const ControlState& s) {
  // The binder's own changes must not look like the user's choice.
  const QSignalBlocker block(combo);
  // Items are replaced before the index is applied, so the index is checked against the new count.
  if (s.items.isSet()) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(s.items->size()));
    for (const std::string& item : *s.items) items.append(qText(item));
    QStringList current;
    for (int i = 0; i < combo->count(); ++i) current.append(combo->itemText(i));
    // Refilling only when the text differs keeps the current index and the open list undisturbed
    // when the same items arrive again.
    if (current != items) {
      combo->clear();
      combo->addItems(items);
    }
  }
  if (s.itemIndex.isSet()) {
    // With 3 items, an index of 5 or -1 is out of range: the selection is cleared to -1 and the
    // state's text, or an empty one, shows instead.
    const bool inRange = *s.itemIndex >= 0 && *s.itemIndex < combo->count();
    combo->setCurrentIndex(inRange ? *s.itemIndex : -1);
    // A list without a selection may show a text in its place ("N/A").
    combo->setPlaceholderText(inRange ? QString() : qText(s.text.valueOr({})));
  }
}

// A table's cells, row by row, and its selected row. Cells are the program's to fill.
void applyTable(QTableWidget* table, const ControlState& s) {
  // Items are cells in row-major order: with 3 columns, row 2 column 1 is item 7. The table's size
  // is not changed; cells past the end of the items become empty, and extra items are ignored.
  if (s.items.isSet()) {
    const int columns = table->columnCount();
    for (int row = 0; row < table->rowCount(); ++row) {
      for (int column = 0; column < columns; ++column) {
        const auto at = static_cast<std::size_t>(row * columns + column);
        const QString text = at < s.items->size() ? qText((*s.items)[at]) : QString();
        QTableWidgetItem* cell = table->item(row, column);
        if (!cell) {
          cell = new QTableWidgetItem;
          // Cells made here are enabled and selectable but not editable.
          cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
          table->setItem(row, column, cell);
        }
        // Setting text only when it differs avoids change signals and repaints when the same cells
        // are applied again.
        if (cell->text() != text) cell->setText(text);
      }
    }
  }
  if (s.itemIndex.isSet()) {
    // A negative index clears the selection; any other index selects that whole row.
    if (*s.itemIndex < 0) {
      table->clearSelection();
    } else {
      table->selectRow(*s.itemIndex);
    }
  }
}

// A group box of radio buttons named after it with the item's number (SLevel0, SLevel1, ...):
// the item's button is checked, without it looking like the user's click.
void applyRadioGroup(QGroupBox* box, int index) {
  // Box "SLevel" with index 2 looks for "SLevel2". Only direct children count, so a button in a
  // nested box with the same name never matches.
  auto* button = box->findChild<QRadioButton*>(box->objectName() + QString::number(index),
                                               Qt::FindDirectChildrenOnly);
  // No button with that number leaves the group as it is.
  if (!button) return;
  const QSignalBlocker block(button);
  button->setChecked(true);
}

void applyText(QWidget* w, const ControlState& s) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // A maximum length of 0 or less leaves the edit's own limit in place.
    if (s.maxLength.isSet() && *s.maxLength > 0) edit->setMaxLength(*s.maxLength);
    // The same text again would move the cursor of someone typing.
    if (s.text.isSet() && edit->text() != qText(*s.text)) edit->setText(qText(*s.text));
    return;
  }
  // Other widget types take text only as a label, a button's caption or a group box's title; the
  // rest ignore it.
  if (!s.text.isSet()) return;
  const QString text = qText(*s.text);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(text);
  }
}

// Alternatives sharing a place are the pages of a stack: the one in front is the current page,
// and a page is never shown beside the current one.
void applyPlace(QStackedWidget* place, QWidget* w, const ControlState& s) {
  if (s.front == true) {
    place->setCurrentWidget(w);
  } else if (s.front == false && place->currentWidget() == w) {
    for (int i = 0; i < place->count(); ++i) {
      if (place->widget(i) != w) {
        place->setCurrentIndex(i);
        break;
      }
    }
  }
  // Only the current page takes the visible flag; the stack already hides the others.
  if (place->currentWidget() == w && s.visible.isSet()) w->setVisible(*s.visible);
}

}  // namespace

QObject* ControlBinder::find(std::string_view name) {
  const QString key = qName(name);
  // A cached pointer that has gone null because its object was destroyed falls through to a new
  // search.
  if (auto it = m_cache.constFind(key); it != m_cache.constEnd() && it.value()) return it.value();
  if (!m_root) return nullptr;
  // Only under the root: a window's rules name only its own controls.
  QObject* found = m_root->objectName() == key ? m_root.data() : m_root->findChild<QObject*>(key);
  if (found) m_cache.insert(key, found);
  return found;
}

QWidget* ControlBinder::findWidget(std::string_view name) {
  return qobject_cast<QWidget*>(find(name));
}

void ControlBinder::applyChanged(screen::ControlStates& states) {
  // Each changed name is applied with its state as the collection holds it now.
  for (const std::string& name : states.take()) apply(name, states.get(name));
}

void ControlBinder::applyAll(const screen::ControlStates& states) {
  for (const auto& [name, state] : states.all()) apply(name, state);
}

void ControlBinder::apply(std::string_view name, const ControlState& s) {
  QObject* object = find(name);
  if (!object) return;
  // A QMenu is also a QWidget, so it is tested first; its state goes to its menu action, the entry
  // in the parent menu, not to the popup widget.
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    applyToAction(menu->menuAction(), s);
    return;
  }
  if (auto* action = qobject_cast<QAction*>(object)) {
    applyToAction(action, s);
    return;
  }
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return;

  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    applyList(combo, s);
  } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
    applyTable(table, s);
  } else {
    applyText(w, s);
    // A group box takes its title from the text and, with an item index, also a radio choice.
    if (auto* box = qobject_cast<QGroupBox*>(w); box && s.itemIndex.isSet()) {
      applyRadioGroup(box, *s.itemIndex);
    }
  }
  if (s.fontSize.isSet()) {
    QFont font = w->font();
    // A pixel size below 1 is raised to 1, so a size of 0 gives 1.
    font.setPixelSize(std::max(1, *s.fontSize));
    w->setFont(font);
  }
  if (s.align.isSet()) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(alignmentOf(*s.align));
  }
  if (s.colour.isSet()) setBackground(w, *s.colour);
  if (s.textColour.isSet()) setForeground(w, *s.textColour);
  // The end first: a value beyond the old end would be cut to it.
  if (s.maximum.isSet() && w->metaObject()->indexOfProperty("maximum") >= 0) {
    w->setProperty("maximum", *s.maximum);
  }
  if (s.value.isSet() && w->metaObject()->indexOfProperty("value") >= 0) {
    w->setProperty("value", *s.value);
  }
  if (s.checked.isSet()) {
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setChecked(*s.checked);
  }
  if (s.offsetX.isSet()) {
    // Moves from the designed place, which is remembered at the first move.
    QVariant designed = w->property("velkorDesignX");
    if (!designed.isValid()) {
      const QVariant rect = w->property("velkorDesignRect");
      // A designed x of 100 with an offset of 20 at scale 1.5 moves the widget to 180; y is kept.
      // The remembered x keeps repeated offsets from adding up.
      designed = rect.isValid() ? rect.toRect().x() : w->x();
      w->setProperty("velkorDesignX", designed);
    }
    w->move(qRound((designed.toInt() + *s.offsetX) * m_scale), w->y());
  }
  if (s.hint.isSet()) w->setToolTip(qText(*s.hint));
  if (s.enabled.isSet()) w->setEnabled(*s.enabled);

  // A page of a stack returns here, so raise and lower are never applied to it.
  if (auto* place = qobject_cast<QStackedWidget*>(w->parentWidget())) {
    applyPlace(place, w, s);
    return;
  }
  if (s.visible.isSet()) w->setVisible(*s.visible);
  // An unset front neither raises nor lowers the widget.
  if (s.front == true) w->raise();
  if (s.front == false) w->lower();
}

}  // namespace velkor::ui
