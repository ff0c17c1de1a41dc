#include "sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velkor::sim {

namespace {

// Wake-up period while nothing is due, so the processes keep running.
constexpr std::int64_t kIdlePollUs = 100'000;
constexpr int kTicksPerMs = 1000;  // the line counts in microseconds

std::string errorText(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

std::int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

speed_t speedOfBaud(int baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B9600;
  }
}

}  // namespace

int baudOfSpeed(unsigned speed) {
  switch (speed) {
    case B300:
      return 300;
    case B600:
      return 600;
    case B1200:
      return 1200;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    case B230400:
      return 230400;
    default:
      return 0;
  }
}

PtyServer::PtyServer(SimLine& line, const comm::LineSettings& declared)
    : m_line(line), m_declared(declared), m_startNs(steadyNs()) {
  // Whole milliseconds would put every paced character, and the end of every request, on the
  // next millisecond: up to two lost per transaction, a tenth of a short one at 19200 baud.
  m_line.setTicksPerMs(kTicksPerMs);
}

PtyServer::~PtyServer() {
  close();
}

std::int64_t PtyServer::nowMs() const {
  return (steadyNs() - m_startNs) / 1000000;
}

std::int64_t PtyServer::nowUs() const {
  return (steadyNs() - m_startNs) / 1000;
}

std::optional<std::string> PtyServer::open(const std::string& linkPath) {
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m_master < 0) return errorText("cannot open a pseudo-terminal");
  if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
    return errorText("cannot unlock the pseudo-terminal");
  }
  char name[256] = {};
  if (::ptsname_r(m_master, name, sizeof name) != 0) return errorText("no pseudo-terminal name");
  m_slaveName = name;
  m_slave = ::open(name, O_RDWR | O_NOCTTY);
  if (m_slave < 0) return errorText("cannot open " + m_slaveName);
  ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

  // Raw, so that nothing echoes our replies back to us before a client has set it up.
  termios tio{};
  if (::tcgetattr(m_slave, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, speedOfBaud(m_declared.baudRate));
    ::cfsetospeed(&tio, speedOfBaud(m_declared.baudRate));
    ::tcsetattr(m_slave, TCSANOW, &tio);
  }

  // Replace a stale link of an earlier run, never any other file.
  struct stat st {};
  if (::lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return linkPath + " exists and is not a symbolic link";
    if (::unlink(linkPath.c_str()) != 0) return errorText("cannot replace " + linkPath);
  }
  if (::symlink(m_slaveName.c_str(), linkPath.c_str()) != 0) {
    return errorText("cannot create " + linkPath);
  }
  m_linkPath = linkPath;
  return std::nullopt;
}

comm::LineSettings PtyServer::portSettings() const {
  // Only the baud rate the client applied is real on a pseudo-terminal.
  comm::LineSettings line = m_declared;
  termios tio{};
  if (::tcgetattr(m_slave, &tio) == 0) line.baudRate = baudOfSpeed(::cfgetospeed(&tio));
  return line;
}

void PtyServer::sendDue(std::int64_t now) {
  while (!m_outgoing.empty() && m_outgoing.front().atMs <= now) {
    const auto& bytes = m_outgoing.front().bytes;
    // A client that does not read lets the terminal fill up: what does not fit is lost, as on
    // a line nobody listens to.
    if (!bytes.empty()) {
      [[maybe_unused]] const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
    }
    m_outgoing.pop_front();
  }
}

std::optional<std::string> PtyServer::run(const std::atomic<bool>& stop) {
  std::vector<std::uint8_t> buffer(4096);
  while (!stop.load()) {
    const std::int64_t now = nowUs();
    sendDue(now);
    std::int64_t wake = now + kIdlePollUs;
    if (!m_outgoing.empty()) wake = std::min(wake, m_outgoing.front().atMs);
    const std::int64_t deadline = m_line.nextDeadline();
    if (deadline >= 0) wake = std::min(wake, deadline);
    const std::int64_t waitUs = std::clamp<std::int64_t>(wake - now, 0, kIdlePollUs);
    const timespec timeout{0, static_cast<long>(waitUs * 1000)};

    pollfd pfd{m_master, POLLIN, 0};
    const int ready = ::ppoll(&pfd, 1, &timeout, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return errorText("poll");
    }
    std::vector<comm::TimedBytes> replies;
    if (ready > 0 && (pfd.revents & POLLIN)) {
      const ssize_t n = ::read(m_master, buffer.data(), buffer.size());
      if (n > 0) {
        const auto heard =
            std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n));
        replies = m_line.bytesFromMaster(heard, portSettings(), nowUs());
      } else if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
        return errorText("read");
      }
    } else {
      replies = m_line.idle(portSettings(), nowUs());
    }
    if (replies.empty()) continue;  // most wake-ups: nothing to reorder
    for (auto& r : replies) m_outgoing.push_back(std::move(r));
    // A stable sort takes a buffer from the heap; replies mostly come in order already.
    auto earlier = [](const auto& a, const auto& b) { return a.atMs < b.atMs; };
    if (!std::is_sorted(m_outgoing.begin(), m_outgoing.end(), earlier)) {
      std::stable_sort(m_outgoing.begin(), m_outgoing.end(), earlier);
    }
  }
  return std::nullopt;
}

void PtyServer::close() {
  if (!m_linkPath.empty()) {
    // Remove the link only while it still points at our terminal.
    char target[512] = {};
    const ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
    if (n > 0 && m_slaveName == std::string(target, static_cast<std::size_t>(n))) {
      ::unlink(m_linkPath.c_str());
    }
    m_linkPath.clear();
  }
  if (m_slave >= 0) ::close(m_slave);
  if (m_master >= 0) ::close(m_master);
  m_slave = m_master = -1;
}

}  // namespace velkor::sim
