// The line's yardstick: a tight libmodbus loop of function 3 reads, one after the other, as fast
// as the line answers. line_speed.py runs it beside velkor-cli monitor on the same line.
//   libmodbus_loop DEVICE BAUD PARITY(N|E|O) DATA STOP ADDRESS SECONDS
// Prints "transactions N, errors E, seconds S".
#include <modbus.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr,
                 "usage: libmodbus_loop DEVICE BAUD PARITY(N|E|O) DATA STOP ADDRESS SECONDS\n");
    return 2;
  }
  const int baud = std::atoi(argv[2]);
  const char parity = argv[3][0];
  const int data = std::atoi(argv[4]);
  const int stop = std::atoi(argv[5]);
  const int address = std::atoi(argv[6]);
  const double seconds = std::atof(argv[7]);
  if (baud <= 0 || (parity != 'N' && parity != 'E' && parity != 'O') || address < 1 ||
      address > 247 || seconds <= 0) {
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
  // The same register block the monitor's status poll of a model code 6 controller reads.
  constexpr int kRegister = 0x4700;
  constexpr int kCount = 4;
  std::uint16_t words[kCount];
  long done = 0;
  long failed = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  while (elapsed < seconds) {
    if (modbus_read_registers(bus, kRegister, kCount, words) == kCount) {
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
