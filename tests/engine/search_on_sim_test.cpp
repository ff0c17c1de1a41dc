// The device search on the port setup link against simulated controllers hidden at different
// addresses and line settings, on virtual time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/port_owner.h"
#include "portsetup/device_search.h"
#include "support/sim_on_clock.h"

namespace velkor::portsetup {
namespace {

// Runs the device search against simulated controllers on virtual time and checks what it reports
// through its observer, its probe counters and the port owner word. Seen keeps every pass
// description, found row, find and ending in call order, so tests compare whole sequences.
// SearchOnSim builds the simulated line, places controllers at chosen addresses and line settings,
// and hands the search COM1. Each test starts the search and runs the clock until it stops or a
// condition holds. It then checks the finds, and checks that the port is closed and its owner word
// is back at None.
struct Seen : SearchObserver {
  void passStarted(std::string_view description) override { passes.emplace_back(description); }
  void found(int row, const Find& find) override {
    rows.push_back(row);
    finds.push_back(find);
  }
  void ended(SearchEnd how, std::string_view text) override {
    ends.push_back(how);
    endText = std::string(text);
  }
  std::vector<std::string> passes;
  std::vector<int> rows;
  std::vector<Find> finds;
  std::vector<SearchEnd> ends;
  std::string endText;
};

using testing::linkOf;

struct SearchOnSim : testing::SimOnClock {
  // search is declared after seen and owner, so both already exist when it is built with their
  // addresses.
  SearchOnSim() : SimOnClock(Options{}), search(port, clock, seen, &owner) {}
  void hide(int address, const sim::LinkSettings& settings) {
    // The rig's default device config for that address, with its link then replaced by the given
    // settings.
    sim::DeviceConfig config = device(address, 6);
    config.link = settings;
    addDevice(config);
  }
  comm::LineSettings com1() const {
    comm::LineSettings line = lineSettings();
    // The rig's own line settings with port number 1, which is why each pass description starts
    // with COM01.
    line.comNumber = 1;
    return line;
  }
  Seen seen;
  comm::PortOwner owner = comm::PortOwner::None;
  DeviceSearch search;
};

TEST(SearchOnSim, FindsControllersHiddenAtOtherAddressesAndSettings) {
  SearchOnSim s;
  s.hide(0x1A, linkOf(9600, 7, comm::Parity::Odd, 1, comm::Framing::Ascii));  // combination 0
  s.hide(200, linkOf(19200, 8, comm::Parity::None, 1, comm::Framing::Rtu));   // 86
  s.hide(5, linkOf(4800, 7, comm::Parity::Even, 2, comm::Framing::Ascii));    // 38
  std::string error;
  ASSERT_TRUE(s.search.start({}, s.com1(), error)) << error;
  EXPECT_EQ(s.owner, comm::PortOwner::PortSetup);
  const std::int64_t start = s.clock.nowMs();
  ASSERT_TRUE(s.runUntil([&] { return !s.search.searching(); }, 10'000'000));

  // Finds come in pass order, by combination index, not by address: 0x1A at 0, then 5 at 38, then
  // 200 at 86.
  EXPECT_EQ(s.seen.finds, (std::vector<Find>{{0x1A, 0}, {5, 38}, {200, 86}}));
  EXPECT_EQ(s.seen.rows, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.seen.ends, std::vector<SearchEnd>{SearchEnd::Completed});
  EXPECT_EQ(s.seen.endText, "Search Completed,Found 3 items");
  // 22230 probes over 90 passes is 247 per pass, and a completed search has made every probe it
  // planned.
  EXPECT_EQ(s.search.probeCount(), 22230);
  EXPECT_EQ(s.search.probeTotal(), 22230);
  EXPECT_EQ(s.seen.passes.size(), 90u);
  EXPECT_EQ(s.seen.passes.front(), "COM01, 9600,7,O,1,ASCII");
  EXPECT_EQ(s.seen.passes.back(), "COM01, 2400,8,N,2,  RTU");
  EXPECT_EQ(resultSettingsText(s.seen.finds[2].comboIndex), "19200,8,N,1,  RTU");
  EXPECT_FALSE(s.port.isOpen());
  EXPECT_EQ(s.owner, comm::PortOwner::None);
  // Every silent probe waits its 2 ticks of 55 ms, and no longer.
  const std::int64_t took = s.clock.nowMs() - start;
  // Only the three answered probes are left out, so 22227 silent probes at 110 ms each give the
  // lower bound.
  EXPECT_GE(took, (22230 - 3) * 110);
  RecordProperty("search_ms", static_cast<int>(took));
}

TEST(SearchOnSim, AbortKeepsTheFindsAndGivesTheLineBack) {
  SearchOnSim s;
  s.hide(3, linkOf(9600, 7, comm::Parity::Odd, 1, comm::Framing::Ascii));
  std::string error;
  ASSERT_TRUE(s.search.start({}, s.com1(), error)) << error;
  // The abort comes once the first find is in, so the search must still hold that find afterwards.
  ASSERT_TRUE(s.runUntil([&] { return !s.seen.finds.empty(); }));
  s.search.abort();
  EXPECT_EQ(s.seen.ends, std::vector<SearchEnd>{SearchEnd::Aborted});
  EXPECT_EQ(s.seen.endText, "Search abort,Found 1 items");
  EXPECT_EQ(s.search.finds(), (std::vector<Find>{{3, 0}}));
  EXPECT_FALSE(s.port.isOpen());
  EXPECT_EQ(s.owner, comm::PortOwner::None);
  // Nothing more goes out.
  const std::size_t sent = s.port.written().size();
  // Runs the simulation until nothing is pending, so a late timer or probe would show up as a new
  // write.
  s.runUntilQuiet();
  EXPECT_EQ(s.port.written().size(), sent);
}

TEST(SearchOnSim, ThePresetsNarrowItToOnePassAndTheListEndsAt29) {
  SearchOnSim s;
  for (int address = 1; address <= 31; ++address) {
    s.hide(address, linkOf(9600, 7, comm::Parity::Odd, 1, comm::Framing::Ascii));
  }
  std::string error;
  // These presets leave one pass of 247 probes; with controllers at 1 to 31, the search fills 29
  // rows and ends after 29 probes, still reporting Completed.
  ASSERT_TRUE(s.search.start({0, 1, 1, 1, 1, 1}, s.com1(), error)) << error;
  ASSERT_TRUE(s.runUntil([&] { return !s.search.searching(); }));
  EXPECT_EQ(s.search.probeTotal(), 247);
  EXPECT_EQ(s.seen.finds.size(), 29u);
  EXPECT_EQ(s.seen.finds.back(), (Find{29, 0}));
  EXPECT_EQ(s.seen.ends, std::vector<SearchEnd>{SearchEnd::Completed});
  EXPECT_EQ(s.seen.endText, "Search Completed,Found 29 items");
  EXPECT_EQ(s.search.probeCount(), 29);
}

TEST(SearchOnSim, APortThatCannotBeOpenedHoldsNothing) {
  SearchOnSim s;
  s.port.failNextOpen("COM1: no such device");
  std::string error;
  // A failed open returns false with the port's message, reports no end to the observer and leaves
  // the owner word at None.
  EXPECT_FALSE(s.search.start({}, s.com1(), error));
  EXPECT_EQ(error, "COM1: no such device");
  EXPECT_FALSE(s.search.searching());
  EXPECT_EQ(s.owner, comm::PortOwner::None);
  EXPECT_TRUE(s.seen.ends.empty());
}

}  // namespace
}  // namespace velkor::portsetup
