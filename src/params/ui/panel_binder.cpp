/*
 * Pushes the parameter rules' control states onto Qt widgets looked up by object name. find caches
 * each hit as a guarded pointer. apply sets a widget's text according to its kind, then its
 * colour, hint, enabled state and visibility. A widget that is a page of a stacked widget is shown
 * through the stack's current page instead. applyTouched handles only the names the model hands
 * back as touched, while applyAll handles every control.
 */
#include "params/ui/panel_binder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

namespace velkor::ui {

using params::Colour;
using params::ControlState;

namespace {

QString qText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void applyColour(QWidget* w, Colour colour) {
  switch (colour) {
    case Colour::Default:
      return;
    case Colour::ButtonFace:
      w->setStyleSheet(QString());
      return;
    case Colour::Purple:
      w->setStyleSheet(QStringLiteral("background-color: #800080; color: #FFFFFF;"));
      return;
  }
}

void applyList(QComboBox* combo, const ControlState& s) {
  // The binder's own changes must not look like the user's choice.
  const QSignalBlocker block(combo);
  QStringList items;
  items.reserve(static_cast<qsizetype>(s.items.size()));
  for (const std::string& item : s.items) items.append(qText(item));
  QStringList current;
  for (int i = 0; i < combo->count(); ++i) current.append(combo->itemText(i));
  // The items are rebuilt only when their texts differ, so a repaint with the same list does not
  // clear it; the index is set again either way.
  if (current != items) {
    combo->clear();
    combo->addItems(items);
  }
  // An itemIndex outside 0..count-1 (for example -1, or 5 on a four-item list) leaves no item
  // selected and shows the state's text as placeholder.
  const bool inRange = s.itemIndex >= 0 && s.itemIndex < combo->count();
  combo->setCurrentIndex(inRange ? s.itemIndex : -1);
  // A list without a selection may show a text in its place ("N/A").
  combo->setPlaceholderText(inRange ? QString() : qText(s.text));
}

// Alternatives sharing a place are the pages of a stack: the one in front is the current page,
// and a page is never shown beside the current one.
void applyPlace(QStackedWidget* place, QWidget* w, const ControlState& s) {
  // Example: pages A and B with A in front, and a state for A with front false, moves the stack to
  // B. A page that is not current keeps its visibility untouched.
  if (s.front) {
    place->setCurrentWidget(w);
  } else if (place->currentWidget() == w) {
    for (int i = 0; i < place->count(); ++i) {
      if (place->widget(i) != w) {
        place->setCurrentIndex(i);
        break;
      }
    }
  }
  if (place->currentWidget() == w) w->setVisible(s.visible);
}

}  // namespace

QWidget* PanelBinder::find(std::string_view name) {
  const QString key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  // A cached pointer whose widget was destroyed reads as null and falls through to a fresh search.
  if (auto it = m_cache.constFind(key); it != m_cache.constEnd() && it.value()) return it.value();
  if (!m_panel) return nullptr;
  QWidget* found = nullptr;
  if (m_panel->objectName() == key) {
    found = m_panel;
  } else {
    found = m_panel->findChild<QWidget*>(key);
    QWidget* window = m_panel->window();
    // The window is searched only when nothing was found under the panel and the panel is not
    // itself the window; misses are not cached, so a widget made later is still found.
    if (!found && window != m_panel) found = window->findChild<QWidget*>(key);
  }
  if (found) m_cache.insert(key, found);
  return found;
}

void PanelBinder::applyTouched(params::PanelModel& model) {
  for (const std::string& name : model.takeTouched()) apply(name, model.at(name));
}

void PanelBinder::applyAll(const params::PanelModel& model) {
  for (const auto& [name, state] : model.controls()) apply(name, state);
}

void PanelBinder::apply(std::string_view name, const ControlState& s) {
  QWidget* w = find(name);
  if (!w) return;

  // A widget of none of these kinds gets no text, but still gets colour, hint, enabled state and
  // visibility below.
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    applyList(combo, s);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (s.maxLength > 0) edit->setMaxLength(s.maxLength);
    edit->setText(qText(s.text));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(qText(s.text));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(qText(s.text));
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(qText(s.text));
  }
  applyColour(w, s.colour);
  // The rules only ever give hints; one the window adds (PIDitemLb) is left alone.
  if (!s.hint.empty()) w->setToolTip(qText(s.hint));
  w->setEnabled(s.enabled);

  // A page of a stack goes through applyPlace rather than a plain setVisible.
  if (auto* place = qobject_cast<QStackedWidget*>(w->parentWidget())) {
    applyPlace(place, w, s);
  } else {
    w->setVisible(s.visible);
  }
}

}  // namespace velkor::ui
