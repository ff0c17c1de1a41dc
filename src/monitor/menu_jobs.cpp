/*
 * Carries out the menu jobs on the two menu registers. MenuItemReader steps one item through three
 * requests: select it, read its level, then read its hide attribute. The single read hands these
 * values to its result. The read-all job stores them in the monitor's menu tables and restarts the
 * reader for the next item. The write-all job builds its whole list of writes up front and sends
 * them in order; the single write sends one.
 */
#include "monitor/menu_jobs.h"

namespace velkor::monitor {

namespace {
constexpr int kSelectItem = 0x2000;
constexpr int kPropertyShift = 12;

// The menu bar's position after index items.
int menuBarPosition(int index) {
  // Integer division: 9 items give 10, and all 93 give 930 / 9 = 103.
  return index * 10 / 9;
}
}  // namespace

JobRequest MenuItemReader::next() const {
  // The item code with the select bit is written first; after its echo the level register is read,
  // then the item register, which yields the hide attribute.
  if (!m_selected) return JobRequest::write(kMenuItemRegister, m_code | kSelectItem);
  return JobRequest::read(m_levelRead ? kMenuItemRegister : kMenuLevelRegister);
}

bool MenuItemReader::taken(int word) {
  if (!m_selected) {
    m_selected = true;
    return false;
  }
  if (!m_levelRead) {
    m_levelRead = true;
    // Only the low byte is kept.
    m_level = word & 0xFF;
    return false;
  }
  m_hide = word & 0xFF;
  return true;
}

MenuReadOneJob::MenuReadOneJob(int slot, int code, Result result, JobReport report)
    : Job(slot, std::move(report)), m_result(std::move(result)) {
  // Started here, so next() has a request ready at once.
  m_reader.start(code);
}

JobRequest MenuReadOneJob::next(const MonitorState& /*state*/) {
  return m_reader.next();
}

void MenuReadOneJob::taken(MonitorState& /*state*/, int word) {
  if (!m_reader.taken(word)) return;
  if (m_result) m_result(m_reader.level(), m_reader.hide());
  setProgress(1000);
  finish(JobEnd::Finished);
}

MenuReadAllJob::MenuReadAllJob(int slot, Row row, JobReport report)
    : Job(slot, std::move(report)), m_row(std::move(row)) {
  m_reader.start(menuItemCode(0));
}

JobRequest MenuReadAllJob::next(const MonitorState& /*state*/) {
  return m_reader.next();
}

void MenuReadAllJob::taken(MonitorState& state, int word) {
  if (!m_reader.taken(word)) return;
  const auto at = static_cast<std::size_t>(m_index);
  state.MenuLevels[at] = static_cast<std::uint8_t>(m_reader.level());
  state.MenuHides[at] = static_cast<std::uint8_t>(m_reader.hide());
  // The row is reported only after the state tables hold its values.
  if (m_row) m_row(m_index);
  m_index += 1;
  setProgress(menuBarPosition(m_index));
  if (m_index >= kMenuItemCount) {
    finish(JobEnd::Finished);
    return;
  }
  m_reader.start(menuItemCode(m_index));
}

MenuWriteAllJob::MenuWriteAllJob(int slot, const MenuColumn& levels, const MenuColumn& hides,
                                 JobReport report)
    : Job(slot, std::move(report)) {
  for (int index = 0; index < kMenuItemCount; ++index) {
    const auto at = static_cast<std::size_t>(index);
    const int code = menuItemCode(index);
    // Hide is written before level. For example, hide 1 on code 101 gives (1 << 12) | 101 = 4197.
    if (isMenuHide(hides[at])) {
      m_steps.push_back({index, kMenuItemRegister, hides[at] << kPropertyShift | code});
    }
    if (isMenuLevel(levels[at])) {
      m_steps.push_back({index, kMenuLevelRegister, levels[at] << kPropertyShift | code});
    }
  }
  // When every value is out of range there are no steps, and the job ends before next() is ever
  // asked for one.
  if (m_steps.empty()) finish(JobEnd::Finished);
}

JobRequest MenuWriteAllJob::next(const MonitorState& /*state*/) {
  const Step& step = m_steps[m_done];
  return JobRequest::write(step.reg, step.value);
}

void MenuWriteAllJob::taken(MonitorState& /*state*/, int /*word*/) {
  const int index = m_steps[m_done].index;
  m_done += 1;
  if (m_done >= m_steps.size()) {
    setProgress(menuBarPosition(kMenuItemCount));
    finish(JobEnd::Finished);
    return;
  }
  // The bar moves once an item's last write is echoed.
  if (m_steps[m_done].index != index) setProgress(menuBarPosition(index + 1));
}

JobRequest MenuWriteOneJob::next(const MonitorState& /*state*/) {
  return JobRequest::write(m_reg, m_value);
}

void MenuWriteOneJob::taken(MonitorState& /*state*/, int /*word*/) {
  // A single write counts as all of its work, 1000 permille.
  setProgress(1000);
  finish(JobEnd::Finished);
}

}  // namespace velkor::monitor
