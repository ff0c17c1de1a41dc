#include "monitor/job.h"

namespace velkor::monitor {

void Job::finish(JobEnd how, std::string_view text) {
  if (m_ended) return;
  m_ended = true;
  m_end = how;
  m_endText = std::string(text);
  if (m_report.ended) m_report.ended(how, m_endText);
}

void Job::setProgress(int permille) {
  m_progress = permille;
  if (m_report.progress) m_report.progress(permille);
}

}  // namespace velkor::monitor
