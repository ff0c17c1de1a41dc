// CPU time of one monitor transaction: engine, link, simulated port and four simulated controllers
// on virtual time, no windows.
#include <benchmark/benchmark.h>

#include "support/engine_on_sim.h"

namespace {

using velkor::monitor::scenario::EngineOnSim;

void monitorTransactions(benchmark::State& state, velkor::comm::Framing framing) {
  EngineOnSim e(framing);
  for (int address = 1; address <= 4; ++address) {
    e.addDevice(address, address == 1 ? 6 : address == 2 ? 1 : address == 3 ? 2 : 0);
  }
  e.connect({0, 1, 2, 3});
  e.runRequests(200);  // past identification
  for (auto _ : state) e.runRequests(1);
  state.SetItemsProcessed(state.iterations());
}

void BM_MonitorAscii(benchmark::State& state) {
  monitorTransactions(state, velkor::comm::Framing::Ascii);
}
void BM_MonitorRtu(benchmark::State& state) {
  monitorTransactions(state, velkor::comm::Framing::Rtu);
}

BENCHMARK(BM_MonitorAscii);
BENCHMARK(BM_MonitorRtu);

}  // namespace
