#pragma once

#include <functional>

#include "monitor/monitor_line.h"
#include "monitor/monitor_link_binding.h"

namespace velkor::cli {

// The monitor binding with a tap around every request, for the commands that follow the engine's
// traffic. before runs first and may hold the request back (false: it is dropped, and counts as
// sent, so the engine waits for a reply that will not come); after runs once it went out.
class TappedLine : public monitor::MonitorLine {
 public:
  struct Tap {
    std::function<bool()> before;
    std::function<void()> after;
  };
  TappedLine(monitor::MonitorLinkBinding& binding, Tap tap)
      : m_binding(binding), m_tap(std::move(tap)) {}

  comm::Framing framing() const override { return m_binding.framing(); }
  bool open() override { return m_binding.open(); }
  void close() override { m_binding.close(); }
  bool isOpen() const override { return m_binding.isOpen(); }
  bool send(const comm::Request& request, const monitor::SendOptions& options) override {
    if (m_tap.before && !m_tap.before()) return true;
    if (!m_binding.send(request, options)) return false;
    if (m_tap.after) m_tap.after();
    return true;
  }

 private:
  monitor::MonitorLinkBinding& m_binding;
  Tap m_tap;
};

}  // namespace velkor::cli
