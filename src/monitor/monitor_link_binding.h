#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "comm/clock.h"
#include "comm/line_settings.h"
#include "comm/monitor_link.h"
#include "comm/port_owner.h"
#include "comm/serial_port.h"
#include "monitor/monitor_engine.h"
#include "monitor/monitor_line.h"

namespace velkor::monitor {

// The monitor's line: the engine's requests go out through the monitor link on a port, and the
// link's outcomes come back to the engine.
class MonitorLinkBinding : public MonitorLine, public comm::MonitorLinkListener {
 public:
  struct Line {
    comm::LineSettings settings;
    comm::Framing framing = comm::Framing::Ascii;
  };

  MonitorLinkBinding(comm::SerialPort& port, const comm::Clock& clock,
                     comm::PortOwner* owner = nullptr);

  void setEngine(MonitorEngine* engine) { m_engine = engine; }
  // Where the line settings come from at each open (the decoded settings word, or the command
  // line).
  void setLineSource(std::function<Line()> source) { m_source = std::move(source); }
  void setLine(const Line& line) {
    m_source = [line] { return line; };
  }
  // Why the last open failed, or what the port said when it went away.
  const std::string& lastError() const { return m_lastError; }
  const std::vector<std::string>& openWarnings() const { return m_warnings; }
  // Told once each time the port goes away, with what the port said.
  void setPortLostListener(std::function<void(std::string_view)> listener) {
    m_portLost = std::move(listener);
  }
  comm::MonitorLink& link() { return m_link; }

  // MonitorLine
  comm::Framing framing() const override { return m_framing; }
  bool open() override;
  void close() override { m_link.close(); }
  bool isOpen() const override { return m_link.isOpen(); }
  bool send(const comm::Request& request, const SendOptions& options) override;

  // MonitorLinkListener
  void onReplyComplete() override;
  void onTimeout() override;
  void onBroadcastWaitEnded() override;
  void onBytesReceived() override;
  void onPortLost(std::string_view message) override;

 private:
  comm::MonitorLink m_link;
  MonitorEngine* m_engine = nullptr;
  std::function<Line()> m_source;
  comm::Framing m_framing = comm::Framing::Ascii;
  std::string m_lastError;
  std::vector<std::string> m_warnings;
  std::vector<std::uint8_t> m_reply;
  std::function<void(std::string_view)> m_portLost;
};

}  // namespace velkor::monitor
