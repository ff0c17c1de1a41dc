// CPU time of one monitor transaction: engine, link, simulated port and four simulated controllers
// on virtual time, no windows; with the argument 1 every transaction also goes into a traffic ring,
// as in the program.
#include <benchmark/benchmark.h>

#include "support/engine_on_sim.h"
#include "traffic/traffic_ring.h"
#include "traffic/transaction_tap.h"

namespace {

using velkor::monitor::scenario::EngineOnSim;
namespace traffic = velkor::traffic;

void monitorTransactions(benchmark::State& state, velkor::comm::Framing framing) {
  EngineOnSim e(framing);
  traffic::TrafficRing ring;
  traffic::TransactionTap tap(ring, e.clock, traffic::Client::Monitor);
  const bool recorded = state.range(0) != 0;
  if (recorded) {
    e.binding.link().setTrace(&tap);
    e.engine.setTraffic(&tap);
  }
  for (int address = 1; address <= 4; ++address) {
    e.addDevice(address, address == 1 ? 6 : address == 2 ? 1 : address == 3 ? 2 : 0);
  }
  e.connect({0, 1, 2, 3});
  e.runRequests(200);  // past identification
  for (auto _ : state) e.runRequests(1);
  state.SetItemsProcessed(state.iterations());
  if (recorded) {
    state.counters["ring_bytes"] = static_cast<double>(ring.memoryBytes());
    state.counters["recorded"] = static_cast<double>(ring.total());
  }
}

void BM_MonitorAscii(benchmark::State& state) {
  monitorTransactions(state, velkor::comm::Framing::Ascii);
}
void BM_MonitorRtu(benchmark::State& state) {
  monitorTransactions(state, velkor::comm::Framing::Rtu);
}

// Argument 0: without the traffic ring; 1: with it.
BENCHMARK(BM_MonitorAscii)->Arg(0)->Arg(1);
BENCHMARK(BM_MonitorRtu)->Arg(0)->Arg(1);

}  // namespace
