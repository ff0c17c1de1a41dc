// The line's yardstick: a tight libmodbus loop of function 3 reads, one after the other, as fast
// as the line answers. line_speed.py runs it beside velkor-cli monitor on the same line.
//   libmodbus_loop DEVICE BAUD PARITY(N|E|O) DATA STOP ADDRESS SECONDS [CYCLE]
// CYCLE is the reads to make in turn, "REGISTER:COUNT,..." (default 0x4700:4, the block the
// monitor's status poll of a model code 6 controller reads); given the monitor's own cycle, the
// controller does the same work for both masters.
// Prints "transactions N, errors E, seconds S".
#include <modbus.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// "0x4700:4,0x4717:4" as (register, count) pairs; empty when any part is not one.
std::vector<std::pair<int, int>> readsOf(const std::string& text) {
  std::vector<std::pair<int, int>> reads;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t end = std::min(text.find(',', from), text.size());
    const std::string part = text.substr(from, end - from);
    char* rest = nullptr;
    const long reg = std::strtol(part.c_str(), &rest, 0);
    if (rest == part.c_str() || *rest != ':') return {};
    char* last = nullptr;
    const long count = std::strtol(rest + 1, &last, 0);
    if (last == rest + 1 || *last != '\0' || reg < 0 || reg > 0xFFFF || count < 1 || count > 125)
      return {};
    reads.emplace_back(static_cast<int>(reg), static_cast<int>(count));
    from = end + 1;
  }
  return reads;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr,
                 "usage: libmodbus_loop DEVICE BAUD PARITY(N|E|O) DATA STOP ADDRESS SECONDS "
                 "[REGISTER:COUNT,...]\n");
    return 2;
  }
  const auto reads = readsOf(argc == 9 ? argv[8] : "0x4700:4");
  const int baud = std::atoi(argv[2]);
  const char parity = argv[3][0];
  const int data = std::atoi(argv[4]);
  const int stop = std::atoi(argv[5]);
  const int address = std::atoi(argv[6]);
  const double seconds = std::atof(argv[7]);
  if (baud <= 0 || (parity != 'N' && parity != 'E' && parity != 'O') || address < 1 ||
      address > 247 || seconds <= 0 || reads.empty()) {
    std::fprintf(stderr, "libmodbus_loop: bad arguments\n");
    return 2;
  }
  modbus_t* bus = modbus_new_rtu(argv[1], baud, parity, data, stop);
  if (!bus) {
    std::fprintf(stderr, "libmodbus_loop: %s\n", modbus_strerror(errno));
    return 1;
  }
  modbus_set_slave(bus, address);
  if (modbus_connect(bus) != 0) {
    std::fprintf(stderr, "libmodbus_loop: cannot open %s: %s\n", argv[1], modbus_strerror(errno));
    modbus_free(bus);
    return 1;
  }
  // What the peer before us left unread on the line, and what a failed read leaves, is flushed:
  // otherwise every later reply would be read out of step.
  modbus_flush(bus);
  modbus_set_error_recovery(bus, MODBUS_ERROR_RECOVERY_PROTOCOL);
  std::uint16_t words[125];
  std::size_t next = 0;
  long done = 0;
  long failed = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  while (elapsed < seconds) {
    const auto [reg, count] = reads[next];
    next = (next + 1) % reads.size();
    if (modbus_read_registers(bus, reg, count, words) == count) {
      ++done;
    } else {
      ++failed;
    }
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  modbus_close(bus);
  modbus_free(bus);
  std::printf("transactions %ld, errors %ld, seconds %.3f\n", done, failed, elapsed);
  return 0;
}
