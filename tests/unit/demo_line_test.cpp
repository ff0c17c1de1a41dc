// The demo line's controllers show what tells controllers apart from the moment they are
// connected: their own set values, and within seconds a process heating up, one cooling in
// alarm, a program running and one settled.
#include <gtest/gtest.h>

#include "demo/demo.h"
#include "sim_fixture.h"

namespace velkor::sim::testing {
namespace {

class DemoLine : public SimLineFixture {
 protected:
  void SetUp() override {
    LinkSettings link;  // the fixture's line, ASCII
    for (const DeviceConfig& device : demo::demoDevices(link)) add(device);
  }
};

TEST_F(DemoLine, ControllersDifferAndMoveWithinSeconds) {
  EXPECT_EQ(asSigned(word(2, 0x4701)), 2500);
  EXPECT_EQ(asSigned(word(3, 0x4701)), 1800);
  EXPECT_EQ(asSigned(word(4, 0x4701)), 1200);
  EXPECT_EQ(asSigned(word(5, 0x4701)), 650);
  const int heating = asSigned(word(2, 0x4700));
  const int cooling = asSigned(word(4, 0x4700));
  const int programSv = asSigned(word(1, 0x472C));
  wait(10000);

  EXPECT_GT(asSigned(word(2, 0x4700)), heating + 50) << "more than 5.0 up in 10 s";
  EXPECT_EQ(word(2, 0x4728) & 0x10, 0) << "no alarm while it heats";
  EXPECT_LT(asSigned(word(4, 0x4700)), cooling - 5) << "cooling towards 120.0";
  EXPECT_EQ(word(4, 0x471C) & 0x20, 0x20) << "alarm 1 lamp of the model code 0 controller";
  EXPECT_EQ(word(1, 0x472B), 1) << "the model code 6 controller runs its program";
  EXPECT_GT(asSigned(word(1, 0x472C)), programSv + 50) << "its program ramps up";
  EXPECT_NEAR(asSigned(word(3, 0x4700)), 1800, 2) << "settled at its set value";
  EXPECT_EQ(word(3, 0x4728) & 0x10, 0) << "and quiet";
}

}  // namespace
}  // namespace velkor::sim::testing
