/*
 * Fans the engine's reports out: each call goes first to the next observer, then to the attached
 * panel if there is one, then to every follower in the order they were added. A connection change
 * reaches only the followers, as slotChanged. The status-panel and factory-control calls reach
 * only the panel, the latter as showFactoryControls(false).
 */
#include "params/ui/parameter_feed.h"

#include "params/ui/parameter_panel.h"

namespace velkor::ui {

void ParameterFeed::slotIdentified(int slot) {
  m_next.slotIdentified(slot);
  if (m_panel) m_panel->slotIdentified(slot);
  for (ControllerFollower* f : m_followers) f->slotIdentified(slot);
}

void ParameterFeed::pollReply(int slot, monitor::Kind kind, std::span<const int> words) {
  m_next.pollReply(slot, kind, words);
  if (m_panel) m_panel->pollReply(slot, kind, words);
  for (ControllerFollower* f : m_followers) f->pollReply(slot, kind, words);
}

void ParameterFeed::slotConnectionChanged(int slot) {
  m_next.slotConnectionChanged(slot);
  for (ControllerFollower* f : m_followers) f->slotChanged();
}

void ParameterFeed::selectionChanged(int previous) {
  m_next.selectionChanged(previous);
  if (m_panel) m_panel->selectionChanged();
  for (ControllerFollower* f : m_followers) f->selectionChanged();
}

void ParameterFeed::panelFromStatus() {
  m_next.panelFromStatus();
  if (m_panel) m_panel->panelFromStatus();
}

void ParameterFeed::hideFactoryControls() {
  m_next.hideFactoryControls();
  if (m_panel) m_panel->showFactoryControls(false);
}

}  // namespace velkor::ui
