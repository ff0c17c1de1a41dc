// Measures the transactions per second velkor-sim serves on its pseudo-terminal: a master that
// sends one request, waits for the whole reply, and sends the next.
//   velkor-sim-throughput PATH [SECONDS] [ascii|rtu] [ADDRESS]
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "comm/frame.h"

int main(int argc, char** argv) {
  using namespace velkor::comm;
  if (argc < 2) {
    std::fprintf(stderr, "usage: velkor-sim-throughput PATH [SECONDS] [ascii|rtu] [ADDRESS]\n");
    return 2;
  }
  // atof and atoi give 0 for text that is not a number, so such an argument fails the check below.
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  const Framing framing =
      argc > 3 && std::string(argv[3]) == "ascii" ? Framing::Ascii : Framing::Rtu;
  const int address = argc > 4 ? std::atoi(argv[4]) : 1;
  if (seconds <= 0 || seconds > 600 || address < 1 || address > 247) {
    std::fprintf(stderr, "velkor-sim-throughput: bad arguments\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDWR | O_NOCTTY);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  // Raw mode stops the terminal from echoing or translating the binary bytes of RTU frames.
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B9600);
  ::cfsetospeed(&tio, B9600);
  ::tcsetattr(fd, TCSANOW, &tio);

  // One request for two holding registers from 0x4700 is built once and sent every round. Its
  // expected reply length bounds the read loop.
  const Request request =
      buildRequest(framing, static_cast<std::uint8_t>(address), kReadHolding, 0x4700, 2);
  const auto start = std::chrono::steady_clock::now();
  long done = 0;
  long failed = 0;
  std::vector<std::uint8_t> reply(256);
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    if (::write(fd, request.bytes().data(), request.bytes().size()) < 0) break;
    int got = 0;
    // A reply can arrive in several pieces, so reads go on until it reaches the expected length.
    while (got < request.expectedReplyLength) {
      pollfd pfd{fd, POLLIN, 0};
      // A second without data ends the wait for this reply.
      if (::poll(&pfd, 1, 1000) <= 0) break;  // a lost reply ends this transaction
      const ssize_t n =
          ::read(fd, reply.data() + got, reply.size() - static_cast<std::size_t>(got));
      if (n <= 0) break;
      got += static_cast<int>(n);
    }
    // A short or empty reply still goes through checkReply and is counted as failed.
    if (checkReply(request, std::span(reply.data(), static_cast<std::size_t>(got))).ok()) {
      ++done;
    } else {
      ++failed;
    }
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld transactions in %.2f s: %.0f per second (%ld failed)\n", done, elapsed,
              done / elapsed, failed);
  ::close(fd);
  // The exit code is 1 if any transaction failed and 2 for bad arguments.
  return failed == 0 ? 0 : 1;
}
