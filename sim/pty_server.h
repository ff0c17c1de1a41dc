#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "comm/line_peer.h"
#include "sim/sim_line.h"

namespace velkor::sim {

// Serves a SimLine on a pseudo-terminal pair: the master side is ours, the slave side is what a
// serial client opens (through a symbolic link). POSIX only.
class PtyServer {
 public:
  PtyServer(SimLine& line, const comm::LineSettings& declared);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Opens the pair and creates the link; the error text on failure.
  std::optional<std::string> open(const std::string& linkPath);

  // Serves until stop becomes true (from a signal handler or another thread: the flag is
  // lock-free). Returns an error text when the terminal fails.
  std::optional<std::string> run(const std::atomic<bool>& stop);

  // Closes the pair and removes the link if it is still ours.
  void close();

  // Milliseconds since the server was created (the line's clock).
  std::int64_t nowMs() const;

 private:
  comm::LineSettings portSettings() const;
  // Microseconds since the server was created: the line's ticks.
  std::int64_t nowUs() const;
  void sendDue(std::int64_t nowUs);

  SimLine& m_line;
  comm::LineSettings m_declared;
  int m_master = -1;
  int m_slave = -1;  // kept open so the terminal survives clients coming and going
  std::string m_linkPath;
  std::string m_slaveName;
  std::int64_t m_startNs = 0;
  std::deque<comm::TimedBytes> m_outgoing;  // times in microseconds
};

// The baud rate of a termios speed constant; 0 when unknown.
int baudOfSpeed(unsigned speed);

}  // namespace velkor::sim
