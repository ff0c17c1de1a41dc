/*
 * Ends a job once, telling its report; progress goes only to a report that has a callback set.
 */
#include "monitor/job.h"

namespace velkor::monitor {

void Job::finish(JobEnd how, std::string_view text) {
  if (m_ended) return;
  m_ended = true;
  if (m_report.ended) m_report.ended(how, text);
}

void Job::setProgress(int permille) {
  if (m_report.progress) m_report.progress(permille);
}

}  // namespace velkor::monitor
